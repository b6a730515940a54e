// Where the installer finds its built-in product hook.
#include "foundation/zolan.h"
#include "setup/setupdriver.h"

namespace SETUP {

NEWSETUPHOOKFN SelectBuiltinHook(double version) {
  Logit("SETUP::SelectBuiltinHook version %.2f: no built-in hook in this build\n", version);
  return nullptr;
}

}  // namespace SETUP
