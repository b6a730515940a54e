// The file installation behind the copy page: runs on its own thread while the page shows
// its progress bar.
#ifndef ZOLAN_SETUP_ACTUALCOPY_H
#define ZOLAN_SETUP_ACTUALCOPY_H

#include "setup/setupdialog.h"
#include "ui/wincontrols.h"

namespace SETUP {

// What the copy page hands to the copy thread; none of it is owned by the thread.
struct COPYARGS {
  SETUPDIALOGBOX* frame;
  PROGRESSBAR* progress;
  DIALOG* page;
};

// Thread function (OSYS::CreateThread) taking a COPYARGS*: stops the product service,
// extracts setup.fil and custom.fil into gInstallDir, copies the CopyToDest files, registers
// the FileTypes, writes the uninstall entry, calls the hooks, restarts the service and
// unlocks the frame's buttons (Next and Cancel; Back and Cancel after an abort).
unsigned __stdcall ActualCopy(void* argument);

// One archive, member by member, into folder: a member that cannot be written is offered
// again until it extracts or the user declines (then false: the pass is aborted). Members
// are appended to files ("dummy.tmp" members are deleted again instead); with a progress bar
// its position follows the extracted share of the archive.
bool ExtractArchive(const char* archive, const STRING& askOverwrite, const STRING& protectedFiles,
                    const STRING& folder, PROGRESSBAR* progress, STRING& files);

}  // namespace SETUP

#endif
