// SETUPDIALOGBOX: the wizard frame, its page loop and the walk over a step table.
#include "setup/setupdialog.h"

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "ui/winmisc.h"

namespace {

// Events of the new-style hook that the frame reports.
const int kHookPageEnter = 5;
const int kHookPageLeave = 6;

bool IsButtonClass(HWND window) {
  char name[16];
  return GetClassNameA(window, name, sizeof name) && lstrcmpiA(name, "Button") == 0;
}

// A button the user could press: shown and enabled. Keyboard commands (Enter, Escape,
// mnemonics) and the close box must not reach a button the user cannot press, or a page
// whose buttons are locked (the copy page while it copies) could be left anyway.
bool IsUsable(HWND button) {
  return button && (GetWindowLongPtrA(button, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(button);
}

void SetButton(HWND button, bool shown, bool isDefault) {
  ShowWindow(button, shown ? SW_SHOW : SW_HIDE);
  SendMessageA(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  InvalidateRect(button, nullptr, TRUE);
}

// Lines go above the header area, which clips its siblings, so it never paints over them.
void PlaceLine(HLINE3D& line, int y, int width) {
  SetWindowPos(line.Hwnd(), HWND_TOP, 0, y, width, 2, SWP_SHOWWINDOW);
}

}  // namespace

SETUPDIALOGBOX::SETUPDIALOGBOX(const STRING& caption, const STRING& cancelQuestion)
    : DATADIALOGBOX(SETUPDIALOG_TEMPLATE, nullptr, nullptr),
      hTitleFont(nullptr),
      hHeaderBrush(nullptr),
      pSubDlg(nullptr),
      cancelQuestion(cancelQuestion),
      fpHook(nullptr),
      upperLine(Hwnd(), SETUPDIALOG_UPPERLINE),
      lowerLine(Hwnd(), SETUPDIALOG_LOWERLINE) {
  Logit("SETUPDIALOGBOX::SETUPDIALOGBOX caption=%s\n", caption.c_str());
  cancelText = GetChild(SETUPDIALOG_CANCEL).GetText();
  Layout();
  SetWindowTextA(hWnd, caption.c_str());
}

SETUPDIALOGBOX::~SETUPDIALOGBOX() {
  ASSERTTEXT(pSubDlg == nullptr, "!this->pSubDlg", nullptr);
  DestroyPage();
  // Destroyed here, while WM_DESTROY still reaches this class and frees the header brush.
  Destroy();
  if (hHeaderBrush) DeleteObject(hHeaderBrush);
  if (hTitleFont) DeleteObject(hTitleFont);
}

void SETUPDIALOGBOX::Layout() {
  CONTROL subtitle(hWnd, SETUPDIALOG_SUBTITLE);
  RECT r = subtitle.GetRect();
  r.top++;
  r.bottom++;
  subtitle.Move(r);
  CONTROL(hWnd, SETUPDIALOG_HIDDEN).Show(0);

  RECT header = CONTROL(hWnd, SETUPDIALOG_HEADER).GetRect();
  RECT area = CONTROL(hWnd, SETUPDIALOG_PAGEAREA).GetRect();
  RECT back = CONTROL(hWnd, SETUPDIALOG_BACK).GetRect();
  PlaceLine(upperLine, header.bottom - 1, header.right);
  PlaceLine(lowerLine, area.bottom + (back.top - area.bottom) / 4, header.right);
}

DATADIALOG* SETUPDIALOGBOX::CreatePage(int iddialog, HMODULE hmodule, const STRING& title,
                                       const STRING& subtitle) {
  Logit("SETUPDIALOGBOX::CreatePage dialog=%d, title=%s\n", iddialog, title.c_str());
  // A page created over another would leave the first one orphaned on the frame.
  DestroyPage();
  SetDlgItemTextA(hWnd, SETUPDIALOG_TITLE, title.c_str());
  SetDlgItemTextA(hWnd, SETUPDIALOG_SUBTITLE, subtitle.c_str());
  if (!hTitleFont) {
    hTitleFont = WINDOWS::CreateFont("Arial", 9, 1, 0, DEFAULT_CHARSET);
    SendDlgItemMessageA(hWnd, SETUPDIALOG_TITLE, WM_SETFONT, (WPARAM)hTitleFont, TRUE);
  }
  CONTROL area(hWnd, SETUPDIALOG_PAGEAREA);
  area.Show(1);
  RECT r = area.GetRect();
  area.Show(0);

  DATADIALOG* page = new DATADIALOG(iddialog, hWnd, hmodule);
  if (!page->Hwnd()) {
    ASSERTTEXT(FALSE, "this->pSubDlg", STRING(iddialog).c_str());
    delete page;
    return nullptr;
  }
  page->RemoveStyle(WS_BORDER);
  page->AddExStyle(WS_EX_CONTROLPARENT);
  // First among the frame's children: Tab runs through the page, then Back, Next, Cancel.
  SetWindowPos(page->Hwnd(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  pSubDlg = page;
  return page;
}

void SETUPDIALOGBOX::DestroyPage() {
  delete pSubDlg;
  pSubDlg = nullptr;
}

int SETUPDIALOGBOX::RunPage() {
  if (!pSubDlg) {
    ASSERTTEXT(FALSE, "this->pSubDlg", nullptr);
    return 2;
  }
  pSubDlg->DataToControls();
  Show(1);
  FocusFirstPageControl();
  int result = 2;
  while (ModalStep(&result)) {
  }
  // A page that the system destroyed under the loop has no controls left to read.
  if (pSubDlg->Hwnd()) pSubDlg->ControlsToData();
  Logit("SETUPDIALOGBOX::RunPage dialog=%d, result=%d\n", pSubDlg->Id(), result);
  return result;
}

void SETUPDIALOGBOX::FocusFirstPageControl() {
  for (HWND c = GetWindow(pSubDlg->Hwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG_PTR style = GetWindowLongPtrA(c, GWL_STYLE);
    bool button = IsButtonClass(c);
    bool autoRadio = button && (style & 0xF) == BS_AUTORADIOBUTTON;
    bool tabStop = (style & WS_TABSTOP) && IsWindowEnabled(c) && !autoRadio;
    if (tabStop || (button && SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED)) {
      SetFocus(c);
      return;
    }
  }
}

void SETUPDIALOGBOX::SetStepButtons(int index, bool isLast) {
  HWND back = GetDlgItem(hWnd, SETUPDIALOG_BACK);
  HWND next = GetDlgItem(hWnd, SETUPDIALOG_NEXT);
  HWND cancel = GetDlgItem(hWnd, SETUPDIALOG_CANCEL);
  bool finishing = isLast && index > 0;
  // Cancel reads "Finish" only on the last step, also after going back from there.
  STRING cancelCaption =
      finishing ? OSYS::GetStringFromResource(SETUPDIALOG_LASTCANCELTEXT) : cancelText;
  SetWindowTextA(cancel, cancelCaption.c_str());
  // The dialog manager's default id decides what Enter presses.
  SendMessageA(hWnd, DM_SETDEFID, finishing ? SETUPDIALOG_CANCEL : SETUPDIALOG_NEXT, 0);
  SetButton(back, index > 0 && !finishing, false);
  SetButton(next, !finishing, !finishing);
  SetButton(cancel, true, finishing);
  SetFocus(finishing ? cancel : next);
}

void SETUPDIALOGBOX::CallHook(int event, int idstep, PAGEFUNC page, UINT_PTR obj) {
  if (!fpHook) return;
  fpHook(event, idstep, (UINT_PTR)hWnd, (UINT_PTR)(pSubDlg ? pSubDlg->Hwnd() : nullptr),
         (UINT_PTR)page, obj);
}

bool SETUPDIALOGBOX::AskToContinue() {
  return WINZOLAN::YesNoMsgBox(hWnd, GetText().c_str(), cancelQuestion.c_str()) == 1;
}

int SETUPDIALOGBOX::RunSteps(STEP* table, int lastStepId) {
  Logit("SETUPDIALOGBOX::RunSteps last=%d\n", lastStepId);
  int index = 0;
  // A skipped step repeats the last move. Only Next and Back are moves: a skip after a
  // page that stayed (closed, cancelled and resumed) must not stay itself, or the walk would
  // run the same skipping step for ever. Before any move the walk goes forward.
  int direction = SETUPDIALOG_NEXT;
  for (;;) {
    // Without its window (destroyed under a page, or never created) no page can be shown.
    if (!hWnd) {
      Logit("SETUPDIALOGBOX::RunSteps the frame has no window\n");
      return 0;
    }
    const STEP& step = table[index];
    // A free record or one without a page function ends the walk: nothing can run there.
    if (step.idstep == 0 || !step.pfnPage) {
      if (step.idstep == 0)
        ASSERTTEXT(FALSE, "steps[step].idstep!=0", STRING(index).c_str());
      else
        ASSERTTEXT(FALSE, "steps[step].pfnPage", STRING(index).c_str());
      return 0;
    }
    bool isLast = step.idstep == lastStepId;
    int idstep = step.idstep;
    PAGEFUNC pfnPage = step.pfnPage;
    UINT_PTR param = step.param;
    DATADIALOG* page =
        CreatePage(step.iddialog, step.hmodule, OSYS::GetStringFromResource(step.idtitle),
                   OSYS::GetStringFromResource(step.idsubtitle));
    if (!page) return 0;
    SetStepButtons(index, isLast);

    CallHook(kHookPageEnter, idstep, pfnPage, param);
    int result = pfnPage(this, page);
    CallHook(kHookPageLeave, idstep, pfnPage, (UINT_PTR)(INT_PTR)result);
    DestroyPage();
    Logit("SETUPDIALOGBOX::RunSteps index=%d, step=%d, result=%d\n", index, idstep, result);

    // The page loop hands a quit request on and ends as closed; staying on the step would
    // only meet the request again, for ever.
    MSG quit;
    if (result == 2 && PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
      Logit("SETUPDIALOGBOX::RunSteps quit requested\n");
      return 0;
    }
    if (result == -1) result = direction;
    if (result == SETUPDIALOG_NEXT || result == SETUPDIALOG_BACK) direction = result;
    if (result == SETUPDIALOG_BACK) {
      if (index == 0)
        ASSERT(FALSE, "back on the first step");
      else
        index--;
    } else if (result == SETUPDIALOG_NEXT) {
      index++;
    } else if (result == 0) {
      if (isLast) return 1;
      if (!AskToContinue()) return 0;
    }
  }
}

INT_PTR SETUPDIALOGBOX::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) return OnButton(LOWORD(wParam), wParam, lParam);
      break;
    case WM_CLOSE:
      closeAsked = true;
      if (!IsUsable(GetDlgItem(hWnd, SETUPDIALOG_CANCEL))) return 1;
      break;
    case WMU_SETFOCUSID:
      SetFocus(GetDlgItem(hWnd, (int)wParam));
      return 1;
    case WM_CTLCOLORSTATIC:
      if (INT_PTR brush = HeaderBrush((HDC)wParam, (HWND)lParam)) return brush;
      break;
    case WM_DESTROY:
      if (hHeaderBrush) DeleteObject(hHeaderBrush);
      hHeaderBrush = nullptr;
      break;
  }
  return DATADIALOGBOX::DlgProc(message, wParam, lParam);
}

INT_PTR SETUPDIALOGBOX::OnButton(int id, WPARAM wParam, LPARAM lParam) {
  // Enter without another default button arrives as command 1: it means Next.
  if (id == IDOK) id = SETUPDIALOG_NEXT;
  if (id != SETUPDIALOG_NEXT && id != SETUPDIALOG_BACK && id != SETUPDIALOG_CANCEL)
    return DATADIALOGBOX::DlgProc(WM_COMMAND, wParam, lParam);
  HWND button = GetDlgItem(hWnd, id);
  if (!IsUsable(button)) return 1;
  // Commands posted by other threads or made from keys may lack the button's handle.
  return DATADIALOGBOX::DlgProc(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
}

INT_PTR SETUPDIALOGBOX::HeaderBrush(HDC hDC, HWND control) {
  int id = GetDlgCtrlID(control);
  if (::GetParent(control) != hWnd ||
      (id != SETUPDIALOG_TITLE && id != SETUPDIALOG_SUBTITLE && id != SETUPDIALOG_ICON &&
       id != SETUPDIALOG_HEADER))
    return 0;
  if (!hHeaderBrush) hHeaderBrush = CreateSolidBrush(RGB(255, 255, 255));
  SetBkColor(hDC, RGB(255, 255, 255));
  SetTextColor(hDC, RGB(0, 0, 0));
  return (INT_PTR)hHeaderBrush;
}
