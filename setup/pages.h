// Page functions of the installer's wizard, one per default step.
//
// Each runs its page in the frame and returns the button that ended it, which
// SETUPDIALOGBOX::RunSteps reads to move through the table.
#ifndef ZOLAN_PAGES_H
#define ZOLAN_PAGES_H

#include "setup/setupdialog.h"

namespace SETUP {

int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageLicense(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageDir(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageCopy(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageLinks(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageAdvertise(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page);

}  // namespace SETUP

#endif
