// Line-printer layout of plain text on pages.
#include "platform/printlayout.h"

namespace {

class LAYOUTRUN {
public:
  LAYOUTRUN(const PRINTLAYOUT& layout, POINT& position, PRINTSINK& sink)
      : m(layout.margins), p(position), sink(sink), layout(layout),
        // A cell without width would make every line endless.
        cw(layout.cell.cx > 0 ? layout.cell.cx : 1) {}

  void Printable(const char* run, int n) {
    while (n > 0) {
      // The test is strict, so a run that would end exactly at the right edge takes the wrapping
      // path: it prints there and moves on. Example: with left 0, right 100 and cell 10, ten bytes
      // at x 0 give fit 10, all ten are printed, then x is 0 on the next line.
      if (p.x + cw * n < m.right) {
        sink.PrintRun(p.x, p.y, run, n);
        p.x += cw * n;
        return;
      }
      // A position already past the right edge fits nothing, so the whole run goes to the next
      // line.
      int fit = p.x < m.right ? (m.right - p.x) / cw : 0;
      // On a page narrower than one cell each line still takes one character, so that the
      // text comes to an end.
      if (fit == 0 && p.x <= m.left) fit = 1;
      if (fit > 0) sink.PrintRun(p.x, p.y, run, fit);
      run += fit;
      n -= fit;
      p.x = m.left;
      p.y += layout.cell.cy;
      BreakAtBottom();
    }
  }

  void Control(unsigned char c) {
    switch (c) {
      case 8:
        if (p.x - cw >= m.left) p.x -= cw;
        break;
      case 9: {
        int stop = layout.tabWidth > 0 ? layout.tabWidth * cw : cw;
        int offset = p.x > m.left ? p.x - m.left : 0;
        // Example: with tab width 8 and cell 10, stops fall every 80 units. At offset 80 the
        // position goes to 160, so a tab never stays on the stop it starts from.
        p.x = m.left + (offset / stop + 1) * stop;
        break;
      }
      case 10:
        p.y += layout.cell.cy;
        if (!layout.rawLineFeed) p.x = m.left;
        break;
      case 12:
        NewPage();
        break;
      case 13:
        p.x = m.left;
        break;
      default:
        break;
    }
    BreakAtBottom();
  }

  void BreakAtBottom() {
    if (p.y >= m.bottom) NewPage();
  }

private:
  void NewPage() {
    sink.BreakPage();
    p.x = m.left;
    p.y = m.top;
  }

  const RECT& m;
  POINT& p;
  PRINTSINK& sink;
  const PRINTLAYOUT& layout;
  const int cw;
};

}  // namespace

void LayoutText(const PRINTLAYOUT& layout, POINT& position, const char* text, int length, PRINTSINK& sink) {
  LAYOUTRUN run(layout, position, sink);
  int i = 0;
  while (i < length) {
    int start = i;
    while (i < length && (unsigned char)text[i] >= 32) i++;
    if (i > start) run.Printable(text + start, i - start);
    if (i < length) run.Control((unsigned char)text[i++]);
  }
  run.BreakAtBottom();
}
