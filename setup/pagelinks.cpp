// The shortcuts step of the installer's wizard.
#include "setup/pages.h"

namespace SETUP {

int PageLinks(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }

}  // namespace SETUP
