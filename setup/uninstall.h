// The uninstaller: the REMOVE job of the setup program.
//
// Started from the installation folder, it asks once, copies the program and its language
// libraries into TEMP and starts that copy with -final, which runs the removal wizard
// (feedback, what to remove, the removal) and can therefore delete the installation folder
// with the program in it. Without a usable TEMP it runs the wizard itself.
#ifndef ZOLAN_UNINSTALL_H
#define ZOLAN_UNINSTALL_H

#include <atomic>

#include "foundation/strings.h"
#include "setup/setupdialog.h"

extern STRING gUninstallKey;      // the uninstall entry's key name (the REMOVE option)
extern STRING gUninstallPath;     // the installation folder
extern STRING gUninstallAppName;  // the product name, the key when the entry has none
extern STRING gUninstallMode;     // "0" the installed files only, "1" everything

namespace SETUP {

// Removes the product named on the command line; program is argv[0]. Returns the SETUPEXIT_*
// code of how it ended (an unattended first run hands on the final run's); AppMain makes
// that 0 for interactive runs.
int Uninstall(const char* program);

int FeedbackPage(SETUPDIALOGBOX* frame, DATADIALOG* page);
int RemoveModePage(SETUPDIALOGBOX* frame, DATADIALOG* page);
int RemovePage(SETUPDIALOGBOX* frame, DATADIALOG* page);

// The Send button of the feedback page: shows the comment as a mail in the send dialog.
STRING SendFeedback(UINT_PTR userValue, HWND page, STRING value);

// The removal thread's argument. A quiet removal has no frame, page or bar (all null); an
// unattended one may be cancelled through cancel, which the removal looks at between its
// steps and before each file.
struct REMOVEARGS {
  SETUPDIALOGBOX* frame;   // not owned
  DATADIALOG* page;        // not owned
  PROGRESSBAR* progress;   // not owned
  const std::atomic<bool>* cancel = nullptr;
  int outcome = 0;         // SETUPEXIT_* of the removal, set when it ends
};
unsigned __stdcall ActualRemove(void* argument);

}  // namespace SETUP

#endif
