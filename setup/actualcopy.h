// The file installation behind the copy page: runs on its own thread while the page shows
// its progress bar.
#ifndef ZOLAN_SETUP_ACTUALCOPY_H
#define ZOLAN_SETUP_ACTUALCOPY_H

#include <atomic>

#include "setup/setupdialog.h"
#include "ui/wincontrols.h"

namespace SETUP {

// How a copy pass ended.
enum COPYOUTCOME { COPY_RUNNING, COPY_DONE, COPY_FAILED, COPY_CANCELLED };

// What the copy page hands to the copy thread; none of it is owned by the thread. A quiet
// run has no windows: frame, progress and page are null, and the pass runs on its caller's
// thread.
struct COPYARGS {
  SETUPDIALOGBOX* frame;
  PROGRESSBAR* progress;
  DIALOG* page;
  // When set, the pass stops before the next member (the files so far stay, as after No to
  // the retry question); null: nothing cancels.
  const std::atomic<bool>* cancel = nullptr;
  int outcome = COPY_RUNNING;  // written by the pass as it ends
};

// Thread function (OSYS::CreateThread) taking a COPYARGS*: stops the product service,
// extracts setup.fil and custom.fil into gInstallDir, copies the CopyToDest files, registers
// the FileTypes, writes the uninstall entry, calls the hooks, restarts the service and
// unlocks the frame's buttons (Next and Cancel; Back and Cancel after an abort). Unattended
// runs leave the buttons alone, answer no question, schedule a file in use for replacement at
// the next restart (gRestartNeeded), and in an update remove the files the old version
// listed that this one no longer ships.
unsigned __stdcall ActualCopy(void* argument);

// One archive, member by member, into folder: a member that cannot be written is offered
// again until it extracts or the user declines (then false: the pass is aborted). Members
// are appended to files ("dummy.tmp" members are deleted again instead); with a progress bar
// its position follows the extracted share of the archive. A set cancel flag ends the pass
// (false) before the next member. Members are written on as many threads as the process has
// processors; the questions, the failure handling, the progress and files follow the
// archive's order all the same, and when the pass ends early, the members being written
// alongside the last one are completed but not listed.
bool ExtractArchive(const char* archive, const STRING& askOverwrite, const STRING& protectedFiles,
                    const STRING& folder, PROGRESSBAR* progress, STRING& files,
                    const std::atomic<bool>* cancel = nullptr);

}  // namespace SETUP

#endif
