// The uninstaller: the REMOVE job of the setup program.
//
// Started from the installation folder, it asks once, copies the program and its language
// libraries into TEMP and starts that copy with -final, which runs the removal wizard
// (feedback, what to remove, the removal) and can therefore delete the installation folder
// with the program in it. Without a usable TEMP it runs the wizard itself.
#ifndef ZOLAN_UNINSTALL_H
#define ZOLAN_UNINSTALL_H

#include "foundation/strings.h"
#include "setup/setupdialog.h"

extern STRING gUninstallKey;      // the uninstall entry's key name (the REMOVE option)
extern STRING gUninstallPath;     // the installation folder
extern STRING gUninstallAppName;  // the product name, the key when the entry has none
extern STRING gUninstallMode;     // "0" the installed files only, "1" everything

namespace SETUP {

// Removes the product named on the command line; program is argv[0]. Returns 0.
int Uninstall(const char* program);

int FeedbackPage(SETUPDIALOGBOX* frame, DATADIALOG* page);
int RemoveModePage(SETUPDIALOGBOX* frame, DATADIALOG* page);
int RemovePage(SETUPDIALOGBOX* frame, DATADIALOG* page);

// The Send button of the feedback page: shows the comment as a mail in the send dialog.
STRING SendFeedback(UINT_PTR userValue, HWND page, STRING value);

// The removal thread's argument.
struct REMOVEARGS {
  SETUPDIALOGBOX* frame;   // not owned
  DATADIALOG* page;        // not owned
  PROGRESSBAR* progress;   // not owned
};
unsigned __stdcall ActualRemove(void* argument);

}  // namespace SETUP

#endif
