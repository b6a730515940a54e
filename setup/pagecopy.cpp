// The copy step of the installer's wizard: a progress bar while the copy thread works.
#include <windows.h>

#include <initializer_list>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "resids.h"
#include "setup/actualcopy.h"
#include "setup/pages.h"
#include "setup/setupglobals.h"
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

int PassiveCopy(SETUPDIALOGBOX* frame, const STEP& step) {
  DATADIALOG* page = frame->CreatePage(step.iddialog, step.hmodule, Text(step.idtitle), Text(step.idsubtitle));
  if (!page)
    return COPY_FAILED;
  for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT})
    ShowWindow(GetDlgItem(frame->Hwnd(), id), SW_HIDE);
  EnableButtons(frame->Hwnd(), FALSE);
  RECT rect = TakePlaceholder(page->Hwnd());
  PROGRESSBAR progress(page->Hwnd(), IDC_COPY_PROGRESS);
  progress.Move(rect);
  ShowWindow(frame->Hwnd(), SW_SHOW);
  UpdateWindow(frame->Hwnd());

  // The frame's close command is the one way to stop: the pass looks at it before each member.
  std::atomic<bool> cancel{false};
  COPYARGS args{frame, &progress, page};
  args.cancel = &cancel;
  HANDLE thread = OSYS::CreateThread(ActualCopy, &args);
  if (!thread) {
    ASSERT(thread!=nullptr, "copy thread");
    frame->DestroyPage();
    return COPY_FAILED;
  }
  // The pass's window calls are messages to this thread: serve them until it ends.
  while (!WINDOWS::WinWaitForSingleObject(thread, 100))
    if (frame->CloseAsked())
      cancel = true;
  CloseHandle(thread);
  progress.Destroy();
  frame->DestroyPage();
  Logit("SETUP::PassiveCopy outcome=%d\n", args.outcome);
  return args.outcome;
}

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
