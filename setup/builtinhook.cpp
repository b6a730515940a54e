// Where the setup program finds its built-in product hook: the Orq hook's two variants.
#include "setup/builtinhook.h"

#include <cstring>

#include "foundation/zolan.h"
#include "producthook/orqsetuphook5.h"
#include "setup/setupdriver.h"

namespace SETUP {

// Orq's major version 5 began with the release 4.8.
NEWSETUPHOOKFN SelectBuiltinHook(double version) {
  NEWSETUPHOOKFN hook = version < 4.8 ? NewSetupHookORQ4 : NewSetupHookORQ;
  Logit("SETUP::SelectBuiltinHook version %.2f: the Orq hook for version %d\n", version, version < 4.8 ? 4 : 5);
  return hook;
}

NEWSETUPHOOKFN SelectUninstallHook(const char* uninstallKey) {
  bool orq5 = uninstallKey && _stricmp(uninstallKey, "ORQ5") == 0;
  Logit("SETUP::SelectUninstallHook %s: %s\n", uninstallKey ? uninstallKey : "(none)",
        orq5 ? "the Orq hook for version 5" : "none");
  return orq5 ? NewSetupHookORQ : nullptr;
}

}  // namespace SETUP
