// PRINTER: plain text on a Windows printer.
#include "platform/winprint.h"

#include <commdlg.h>

#include <cstring>

#include "foundation/zolan.h"

namespace {

// Millimetres to device units at dpi dots per inch.
int DeviceUnits(int millimetres, int dpi) { return millimetres * dpi * 10 / 254; }

}  // namespace

PRINTER::PRINTER()
    : hDevMode(nullptr), Margins{0, 0, 0, 0}, hFont(nullptr), Position{0, 0}, Cell{0, 0}, hDC(nullptr),
      FirstPage(false), RawLineFeed(false), TabWidth(8), OwnDC(false), SavedState(0) {}

PRINTER::~PRINTER() {
  if (hDC) CloseDC();
  if (hFont) DeleteObject(hFont);
  if (hDevMode) GlobalFree(hDevMode);
}

int PRINTER::PrinterDialog(HWND owner, int* fromPage, int* toPage, int currentPage, int* copies,
                           int useDefault, int setup) {
  ASSERT(!this->hDC, "");
  ASSERT(!this->hFont, "");
  Logit("PRINTER::PrinterDialog\n");
  RawLineFeed = false;
  Margins = RECT{0, 0, 0, 0};

  PRINTDLGA pd;
  memset(&pd, 0, sizeof pd);
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_RETURNDC | (useDefault ? PD_RETURNDEFAULT : 0) | (setup ? PD_PRINTSETUP : 0);
  // Without a page range or a current page the dialog offers no choice that means nothing.
  if (fromPage && toPage) {
    pd.nFromPage = pd.nMinPage = (WORD)*fromPage;
    pd.nToPage = pd.nMaxPage = (WORD)*toPage;
  } else {
    pd.Flags |= PD_NOPAGENUMS;
  }
  if (currentPage == -1) pd.Flags |= PD_NOSELECTION;
  pd.nCopies = copies ? (WORD)*copies : 1;
  // The default printer is asked for without settings; the dialog refuses any.
  pd.hDevMode = useDefault ? nullptr : hDevMode;

  PrintDlgA(&pd);
  if (pd.hDevMode && pd.hDevMode != hDevMode) {
    // The dialog replaces the settings it was given itself; only ours held back are freed.
    if (useDefault && hDevMode) GlobalFree(hDevMode);
    hDevMode = pd.hDevMode;
  }
  if (pd.hDevNames) GlobalFree(pd.hDevNames);

  if (pd.hDC) {
    if (hDC) CloseDC();
    hDC = pd.hDC;
    OwnDC = true;
    FirstPage = true;
    if (pd.Flags & PD_SELECTION) {
      ASSERTTEXT(currentPage != -1, "current != -1", "");
      if (fromPage) *fromPage = currentPage;
      if (toPage) *toPage = currentPage;
    } else if (fromPage && toPage) {
      *fromPage = pd.nFromPage;
      *toPage = pd.nToPage;
    }
    if (copies) *copies = pd.nCopies;
  }
  int chosen = pd.hDC ? 1 : 0;
  Logit("PRINTER::PrinterDialog returns %d\n", chosen);
  return chosen;
}

void PRINTER::UseDC(HDC dc) {
  ASSERT(!this->hDC, "");
  if (hDC || !dc) return;
  hDC = dc;
  OwnDC = false;
  SavedState = SaveDC(dc);
  FirstPage = true;
}

void PRINTER::SetMargins(int left, int top, int right, int bottom) {
  ASSERT(this->hDC, "");
  if (!hDC) return;
  int dpiX = GetDeviceCaps(hDC, LOGPIXELSX), dpiY = GetDeviceCaps(hDC, LOGPIXELSY);
  Margins.left = DeviceUnits(left, dpiX);
  Margins.top = DeviceUnits(top, dpiY);
  Margins.right = GetDeviceCaps(hDC, HORZRES) - DeviceUnits(right, dpiX);
  Margins.bottom = GetDeviceCaps(hDC, VERTRES) - DeviceUnits(bottom, dpiY);
}

void PRINTER::SetFont(const char* faceName, int points, int bold, int italic) {
  ASSERT(this->hDC, "");
  if (!hDC) return;
  LOGFONTA lf;
  memset(&lf, 0, sizeof lf);
  lf.lfHeight = points * GetDeviceCaps(hDC, LOGPIXELSY) / 72;  // positive: the cell height
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynA(lf.lfFaceName, faceName ? faceName : "", sizeof lf.lfFaceName);
  HFONT font = CreateFontIndirectA(&lf);
  ASSERTTEXT(font != nullptr, "this->hFont", faceName);
  if (!font) return;
  SelectObject(hDC, font);
  if (hFont) DeleteObject(hFont);
  hFont = font;
}

void PRINTER::StartDoc(const char* documentName, int rawLineFeed) {
  ASSERT(this->hDC, "");
  Logit("PRINTER::StartDoc %s\n", documentName ? documentName : "(null)");
  if (!hDC) return;
  DOCINFOA doc;
  memset(&doc, 0, sizeof doc);
  doc.cbSize = sizeof doc;
  doc.lpszDocName = documentName;
  ::StartDocA(hDC, &doc);
  RawLineFeed = rawLineFeed != 0;
  Logit("PRINTER::StartDoc done\n");
}

void PRINTER::NewPage() {
  ASSERT(this->hDC, "");
  Logit("PRINTER::NewPage\n");
  if (!hDC) return;
  if (!FirstPage) ::EndPage(hDC);
  ::StartPage(hDC);
  // Some drivers reset the device context with each page: set everything again.
  SetMapMode(hDC, MM_TEXT);
  SetTextColor(hDC, RGB(0, 0, 0));
  SetBkMode(hDC, TRANSPARENT);
  SetTextAlign(hDC, TA_BASELINE | TA_UPDATECP);
  if (hFont) SelectObject(hDC, hFont);
  GetTextExtentPoint32A(hDC, "X", 1, &Cell);
  Position.x = Margins.left;
  Position.y = Margins.top;
  Logit("PRINTER::NewPage done\n");
  FirstPage = false;
}

void PRINTER::WriteText(const char* text, int length) {
  ASSERT(this->hDC, "");
  ASSERT(this->Margins.bottom>0, "");
  Logit("PRINTER::WriteText %d bytes\n", length);
  // Without margins every line would start a page of its own.
  if (!hDC || Margins.bottom <= 0 || !text) return;
  PRINTLAYOUT layout{Margins, Cell, TabWidth, RawLineFeed};
  POINT position = Position;
  LayoutText(layout, position, text, length < 0 ? (int)strlen(text) : length, *this);
  Position = position;
  Logit("PRINTER::WriteText %d bytes done\n", length);
}

void PRINTER::PrintRun(int x, int y, const char* run, int length) {
  // The text is aligned to the current position, which the text then moves on.
  MoveToEx(hDC, x, y, nullptr);
  TextOutA(hDC, x, y, run, length);
}

void PRINTER::BreakPage() { NewPage(); }

void PRINTER::EndDoc() {
  ASSERT(this->hDC, "");
  Logit("PRINTER::EndDoc\n");
  if (!hDC) return;
  if (!FirstPage) ::EndPage(hDC);
  ::EndDoc(hDC);
  CloseDC();
  // The font was made for this printer's resolution; the next document, perhaps on another
  // printer, gets its own.
  DeleteObject(hFont);
  hFont = nullptr;
  Logit("PRINTER::EndDoc done\n");
}

void PRINTER::CloseDC() {
  if (OwnDC)
    DeleteDC(hDC);
  else if (SavedState)
    RestoreDC(hDC, SavedState);  // the caller's: its settings and font come back
  hDC = nullptr;
  SavedState = 0;
}
