// The program's side of the published hook interface (setup/hooksdk/zolansetuphook.h).
#ifndef ZOLAN_HOOKABI_H
#define ZOLAN_HOOKABI_H

#include "setup/hooksdk/zolansetuphook.h"

namespace SETUP {

// The configuration and service table handed over with HOOKEV_CONFIG; it lives as long as
// the process, so a hook may keep the pointer until it is unloaded.
const ZSH_CONFIG* HookConfigTable();

}  // namespace SETUP

#endif
