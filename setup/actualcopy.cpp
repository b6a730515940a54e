// The file installation behind the copy page.
#include "setup/actualcopy.h"

namespace SETUP {

// Until the copy engine is in place the pass only unlocks the frame's buttons.
unsigned __stdcall ActualCopy(void* argument) {
  COPYARGS* args = static_cast<COPYARGS*>(argument);
  EnableWindow(GetDlgItem(args->frame->Hwnd(), SETUPDIALOG_BACK), TRUE);
  EnableWindow(GetDlgItem(args->frame->Hwnd(), SETUPDIALOG_NEXT), TRUE);
  EnableWindow(GetDlgItem(args->frame->Hwnd(), IDCANCEL), TRUE);
  return 0;
}

}  // namespace SETUP
