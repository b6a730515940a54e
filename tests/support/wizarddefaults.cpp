/*
 * Walks a running setup program's wizard with default answers until the program exits or timeoutMs
 * passes, logging page titles and answered boxes. Each pass looks for a top-level dialog other
 * than the known wizard frame. One without a Next control is a message box and gets its default
 * button; otherwise it becomes the frame. A newly visible dialog-class child of the frame marks a
 * new page: its title is logged, then Next is clicked, or Cancel when Next is hidden.
 */
#include "support/wizarddefaults.h"

#include "ids/setupdialog.h"

std::string WalkWithDefaults(windriver::Process& setup, DWORD timeoutMs, int* exitCode) {
  std::string seen;
  HWND frame = nullptr, page = nullptr;
  DWORD start = GetTickCount(), code = 0;
  bool ended = false;
  // Wait(0) only polls; the unsigned tick difference stays correct even when GetTickCount wraps
  // around.
  while (!(ended = setup.Wait(0, &code)) && GetTickCount() - start < timeoutMs) {
    HWND box = setup.FindTopWindow(windriver::Query::Dialog().Except(frame), 0);
    if (box && !windriver::FindControl(box, SETUPDIALOG_NEXT)) {
      seen += "box " + windriver::GetText(box) + "\n";
      LRESULT def = SendMessageA(box, DM_GETDEFID, 0, 0);
      // DM_GETDEFID puts DC_HASDEFID in the high word when the box has a default button, whose id
      // is in the low word; otherwise IDOK is pressed.
      windriver::PressButton(HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK)(box);
      windriver::WaitGone(box, 5000);
      continue;
    }
    if (box) frame = box;
    HWND shown = nullptr;
    for (HWND c = frame ? GetWindow(frame, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
      if (IsWindowVisible(c) && windriver::ClassOf(c) == windriver::kDialogClass) shown = c;
    // shown is the last visible dialog child; if it is still the page handled before, Next has not
    // taken effect yet, so poll again.
    if (!shown || shown == page) {
      Sleep(50);
      continue;
    }
    page = shown;
    std::string title = windriver::GetText(frame, SETUPDIALOG_TITLE);
    seen += title + "\n";
    HWND next = windriver::FindControl(frame, SETUPDIALOG_NEXT, "Button");
    if (!IsWindowVisible(next)) {
      windriver::Click(windriver::WaitControl(frame, SETUPDIALOG_CANCEL, "Button"));
      continue;
    }
    HWND accept = windriver::FindControl(page, 241, "Button");
    if (accept && title.find("Licence") == 0 && SendMessageA(accept, BM_GETCHECK, 0, 0) != BST_CHECKED)
      windriver::Click(accept);
    windriver::Click(windriver::WaitControl(frame, SETUPDIALOG_NEXT, "Button", timeoutMs));
  }
  int result = ended ? static_cast<int>(code) : -1;
  if (exitCode) *exitCode = result;
  seen += "exit " + std::to_string(result) + "\n";
  return seen;
}
