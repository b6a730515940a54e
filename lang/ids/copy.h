// Resource ids of the file installation: the copy page and its texts.
#pragma once
