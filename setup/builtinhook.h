// Where the setup program finds its built-in product hook.
//
// The installer asks SelectBuiltinHook (setupdriver.h) while the default new-style hook is in
// place and the product is Orq. The uninstaller asks SelectUninstallHook with the uninstall
// key named on its command line, before its wizard starts, and puts a non-null answer into
// fpNewSetupHook even when a hook library is loaded.
#ifndef ZOLAN_BUILTINHOOK_H
#define ZOLAN_BUILTINHOOK_H

#include "setup/setupdialog.h"

namespace SETUP {

// The version-5 variant of the Orq hook for the uninstall key "ORQ5" (any case), else null.
NEWSETUPHOOKFN SelectUninstallHook(const char* uninstallKey);

}  // namespace SETUP

#endif
