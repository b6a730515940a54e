// Page functions of the installer's wizard, one per default step.
//
// Each runs its page in the frame and returns the button that ended it, which
// SETUPDIALOGBOX::RunSteps reads to move through the table.
#ifndef ZOLAN_PAGES_H
#define ZOLAN_PAGES_H

#include "setup/setupdialog.h"
#include "setup/unattended.h"

namespace SETUP {

int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageLicense(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageDir(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageCopy(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageLinks(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageAdvertise(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page);

// --- The same work without the pages, for unattended runs ---
// The mode the welcome page derives from the installed version (it sets gInstallMode).
int DeriveInstallMode();
// The copy step in the frame, its buttons hidden and locked, until the copy thread ends; the
// pass's COPYOUTCOME. Closing the frame cancels the copy before its next member.
int PassiveCopy(SETUPDIALOGBOX* frame, const STEP& step);
// A device installation (ActiveSyncInstall) takes its folder beside the device manager:
// true when it did (gInstallDir set), false for an installation on this computer.
bool UseDeviceInstallDir();
// The shortcuts step with the page's proposals or the options' choices.
void UnattendedShortcuts(const UNATTENDED& options);

}  // namespace SETUP

#endif
