// Resource ids of the file installation: its texts.
#pragma once
