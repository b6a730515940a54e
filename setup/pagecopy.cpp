// The copy step of the installer's wizard.
#include "setup/actualcopy.h"
#include "setup/pages.h"

namespace SETUP {

int PageCopy(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }

}  // namespace SETUP
