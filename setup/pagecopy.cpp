// The copy step of the installer's wizard: a progress bar while the copy thread works.
#include <windows.h>

#include <initializer_list>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "resids.h"
#include "setup/actualcopy.h"
#include "setup/pages.h"
#include "ui/windows.h"

namespace SETUP {

namespace {

void EnableButtons(HWND frame, BOOL enable) {
  for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT, SETUPDIALOG_CANCEL})
    EnableWindow(GetDlgItem(frame, id), enable);
}

// The rectangle of the template's placeholder, which goes so that the bar takes its place.
RECT TakePlaceholder(HWND page) {
  CONTROL placeholder(page, IDC_COPY_PROGRESS);
  RECT rect = placeholder.GetRect();
  DestroyWindow(placeholder.Hwnd());
  return rect;
}

}  // namespace

int PageCopy(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  RECT rect = TakePlaceholder(page->Hwnd());
  PROGRESSBAR progress(page->Hwnd(), IDC_COPY_PROGRESS);
  progress.Move(rect);
  // The focus leaves Next before the buttons lock, so no key reaches a disabled button.
  SetFocus(GetDlgItem(frame->Hwnd(), SETUPDIALOG_CANCEL));
  EnableButtons(frame->Hwnd(), FALSE);

  COPYARGS args{frame, &progress, page};
  HANDLE thread = OSYS::CreateThread(ActualCopy, &args);
  if (!thread) {
    ASSERT(thread!=nullptr, "copy thread");
    // Without a copy nothing can go on, but the user must be able to leave.
    EnableWindow(GetDlgItem(frame->Hwnd(), SETUPDIALOG_BACK), TRUE);
    EnableWindow(GetDlgItem(frame->Hwnd(), SETUPDIALOG_CANCEL), TRUE);
  }
  int result = frame->RunPage();
  if (thread) {
    // The thread's last calls are messages to this thread: keep serving them while waiting.
    WINDOWS::WinWaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  SetFocus(frame->Hwnd());
  progress.Destroy();
  Logit("SETUP::PageCopy result=%d\n", result);
  return result;
}

}  // namespace SETUP
