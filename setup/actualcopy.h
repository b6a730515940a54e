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

// Thread function (OSYS::CreateThread) taking a COPYARGS*: installs the archives and
// registers the product, then unlocks the frame's buttons.
unsigned __stdcall ActualCopy(void* argument);

}  // namespace SETUP

#endif
