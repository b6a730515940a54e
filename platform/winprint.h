// PRINTER: plain text on a Windows printer, as a line printer would print it.
//
// The user picks the printer in the standard print dialog; the text runs in one fixed-pitch
// font between margins given in millimetres, wraps at the right margin and breaks pages at
// the bottom margin or at a form feed (layout rules in printlayout.h). Calling order:
//
//   PRINTER printer;
//   if (printer.PrinterDialog(owner)) {
//     printer.SetFont("Courier New", 12, 0, 0);
//     printer.SetMargins(25, 25, 15, 20);
//     printer.StartDoc("ORDER", 0);
//     printer.NewPage();
//     printer.WriteText(text);
//     printer.EndDoc();
//   }
//
// Calls out of order raise assertions. Results of the system's printing calls are not
// checked: a printer that fails simply prints nothing.
#ifndef ZOLAN_PLATFORM_WINPRINT_H
#define ZOLAN_PLATFORM_WINPRINT_H

#include <windows.h>

#include "platform/printlayout.h"

class PRINTER : private PRINTSINK {
public:
  PRINTER();
  ~PRINTER();
  PRINTER(const PRINTER&) = delete;
  PRINTER& operator=(const PRINTER&) = delete;

  // Shows the print dialog (with useDefault none: the default printer; with setup the
  // printer setup dialog) and opens the chosen printer; 1 when one was chosen, 0 when the
  // user cancelled. fromPage and toPage, when given, offer that page range and receive the
  // chosen one (the current page for a selection); copies, when given, offers and receives
  // the copy count. The printer settings are kept for the next dialog.
  int PrinterDialog(HWND owner, int* fromPage = nullptr, int* toPage = nullptr, int currentPage = -1,
                    int* copies = nullptr, int useDefault = 0, int setup = 0);
  // Prints on a device context of the caller's instead of a chosen printer (a metafile for a
  // preview). It stays the caller's: EndDoc puts its settings back and leaves it open.
  void UseDC(HDC dc);

  // Margins in millimetres from the page's edges.
  void SetMargins(int left, int top, int right, int bottom);
  // Creates and selects a fixed-pitch font; size in points.
  void SetFont(const char* faceName, int points, int bold, int italic);
  // Starts the print job; with rawLineFeed a line feed only moves down.
  void StartDoc(const char* documentName, int rawLineFeed);
  // Ends the current page, if one was started, and starts a new one.
  void NewPage();
  // Prints length bytes of text (-1: up to the zero byte) from where the last text ended.
  void WriteText(const char* text, int length = -1);
  // Ends the page and the job, closes the printer and deletes the font; the object may then
  // print again, from PrinterDialog on.
  void EndDoc();

  // The printable area in device units: left and top margin, right and bottom edge.
  const RECT& GetMargins() const { return Margins; }
  // Width and height of one character of the font, known from the first page on.
  SIZE GetCell() const { return Cell; }

private:
  void PrintRun(int x, int y, const char* run, int length) override;
  void BreakPage() override;
  void CloseDC();

  HGLOBAL hDevMode;  // owned: the settings of the last dialog
  RECT Margins;
  HFONT hFont;  // owned
  POINT Position;
  SIZE Cell;
  HDC hDC;  // owned when OwnDC
  bool FirstPage;
  bool RawLineFeed;
  int TabWidth;
  bool OwnDC;      // hDC came from the dialog and is deleted at the end
  int SavedState;  // of a caller's device context (UseDC), restored at the end
};

#endif
