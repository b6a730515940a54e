// Page functions of the installer's wizard. Each page shows its template and lets the user
// move on; the pages' own content comes with the page implementations.
#include "setup/pages.h"

namespace SETUP {

int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }
int PageLicense(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }
int PageDir(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }
int PageAdvertise(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }
int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* /*page*/) { return frame->RunPage(); }

}  // namespace SETUP
