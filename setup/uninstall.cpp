// The uninstaller is not part of this build yet: the job reports that and ends.
#include "setup/uninstall.h"

#include "foundation/zolan.h"

namespace SETUP {

int Uninstall(const char* program) {
  Logit("SETUP::Uninstall %s: the uninstaller is not available in this build\n", program);
  return 0;
}

}  // namespace SETUP
