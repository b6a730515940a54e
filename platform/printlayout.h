// Line-printer layout of plain text on pages: where each run of printable bytes goes and
// where pages break. Pure: the printer (winprint.h) turns its output into GDI calls, tests
// feed it memory.
//
// Positions are baselines in device units. Every character is one cell wide (a fixed-pitch
// font). Lines wrap at the right edge; a line feed moves one cell down (and, unless raw, back
// to the left margin); a carriage return moves to the left margin; a tab moves to the next
// stop, at least one stop further; a backspace moves one cell left, never past the left
// margin; a form feed breaks the page; other control bytes are ignored. After each control
// byte, each wrap and at the end of the text, a position at or below the bottom edge breaks
// the page.
#ifndef ZOLAN_PLATFORM_PRINTLAYOUT_H
#define ZOLAN_PLATFORM_PRINTLAYOUT_H

#include <windows.h>

// The page and font a text is laid out for.
struct PRINTLAYOUT {
  RECT margins;      // left and top margin; right and bottom edge of the printable area
  SIZE cell;         // width and height of one character
  int tabWidth;      // characters between tab stops
  bool rawLineFeed;  // a line feed only moves down
};

// Where the layout goes: runs of printable bytes and page breaks.
class PRINTSINK {
public:
  virtual void PrintRun(int x, int y, const char* run, int length) = 0;
  // Ends the page and starts the next; the layout goes on at the top left margin.
  virtual void BreakPage() = 0;

protected:
  ~PRINTSINK() = default;
};

// Lays out length bytes of text from position on; position is where the next text goes.
void LayoutText(const PRINTLAYOUT& layout, POINT& position, const char* text, int length, PRINTSINK& sink);

#endif
