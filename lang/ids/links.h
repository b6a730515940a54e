// Resource ids of the shortcuts step.
#pragma once
