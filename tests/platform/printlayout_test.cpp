/*
 * Tests LayoutText, which walks a byte string like a line printer. It hands each run of printable
 * bytes, with its position, to a PRINTSINK; it acts on tab, CR, LF, backspace and form feed, wraps
 * at the right margin and breaks pages at the bottom one. The next position is left in the
 * caller's POINT. RECORDER writes the sink calls into one string, and Layout appends the final
 * position, so each case is a single comparison.
 */
#include "platform/printlayout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes what the layout does as "x,y:run" and "|" for a page break, blank-separated,
// followed by "@x,y", where the next text would go.
class RECORDER : public PRINTSINK {
public:
  void PrintRun(int x, int y, const char* run, int length) override {
    // Each run is followed by a blank, which the expected strings include.
    out += std::to_string(x) + "," + std::to_string(y) + ":" + std::string(run, length) + " ";
  }
  void BreakPage() override { out += "| "; }
  std::string out;
};

std::string Layout(const PRINTLAYOUT& layout, const std::string& text) {
  RECORDER recorder;
  POINT position = {layout.margins.left, layout.margins.top};
  LayoutText(layout, position, text.data(), (int)text.size(), recorder);
  return recorder.out + "@" + std::to_string(position.x) + "," + std::to_string(position.y);
}

// Cells of 10 by 20; the printable area holds 20 characters a line (x 10 to 210) and three
// lines a page (baselines 20, 40, 60; 80 is the bottom edge).
const PRINTLAYOUT kPage = {{10, 20, 210, 80}, {10, 20}, 8, false};

// A tab goes to the next multiple of 8 cells. After "abc" (cell 3) the stop is cell 8, so x = 10 +
// 8*10 = 90. After "abcdefgh" (cell 8) it is cell 16, x = 170. After 17 characters, cell 24 would
// be x 250, past 210, so X starts the next line.
TEST(PrintLayout, PlacesTextLikeALinePrinter) {
  struct CASE {
    const char* what;
    std::string text;
    const char* expect;
  } cases[] = {
      {"plain run", "abc", "10,20:abc @40,20"},
      {"bytes above 127 print", "caf\xe9", "10,20:caf\xe9 @50,20"},
      {"long line continues on the next", "abcdefghijklmnopqrstuvwxy",
       "10,20:abcdefghijklmnopqrst 10,40:uvwxy @60,40"},
      {"a line that ends at the edge breaks there", "abcdefghijklmnopqrst",
       "10,20:abcdefghijklmnopqrst @10,40"},
      {"tab after three characters goes to the 9th cell", "abc\tX", "10,20:abc 90,20:X @100,20"},
      {"tab on a stop goes to the next", "abcdefgh\tX", "10,20:abcdefgh 170,20:X @180,20"},
      {"tab at the margin", "\tX", "90,20:X @100,20"},
      {"text behind a tab past the edge goes to the next line", "abcdefghijklmnopq\tX",
       "10,20:abcdefghijklmnopq 10,40:X @20,40"},
      {"line feed", "ab\ncd", "10,20:ab 10,40:cd @30,40"},
      {"carriage return", "abc\rX", "10,20:abc 10,20:X @20,20"},
      {"CR LF", "ab\r\ncd", "10,20:ab 10,40:cd @30,40"},
      {"backspace", "ab\bX", "10,20:ab 20,20:X @30,20"},
      {"backspace to the margin", "a\bX", "10,20:a 10,20:X @20,20"},
      {"backspace at the margin stays", "\bX", "10,20:X @20,20"},
      {"other control bytes are ignored", "ab\x01\x1b" "cd", "10,20:ab 30,20:cd @50,20"},
      {"form feed on an empty page", "\fX", "| 10,20:X @20,20"},
      {"form feed", "ab\fcd", "10,20:ab | 10,20:cd @30,20"},
      {"page breaks at the bottom edge", "1\n2\n3\n4", "10,20:1 10,40:2 10,60:3 | 10,20:4 @20,20"},
      {"text that ends at the bottom edge ends its page", "1\n2\n3\n", "10,20:1 10,40:2 10,60:3 | @10,20"},
      {"a wrapped line continues on the next page", "1\n2\nabcdefghijklmnopqrstuvw",
       "10,20:1 10,40:2 10,60:abcdefghijklmnopqrst | 10,20:uvw @40,20"},
  };
  for (const CASE& c : cases) EXPECT_EQ(c.expect, Layout(kPage, c.text)) << c.what;
}

TEST(PrintLayout, RawLineFeedOnlyMovesDown) {
  PRINTLAYOUT raw = kPage;
  raw.rawLineFeed = true;
  // A bare line feed keeps x, so "cd" starts at 30, where "ab" ended.
  EXPECT_EQ("10,20:ab 30,40:cd 50,60:ef @70,60", Layout(raw, "ab\ncd\nef"));
  EXPECT_EQ("10,20:ab 10,40:cd @30,40", Layout(raw, "ab\r\ncd"));
}

TEST(PrintLayout, StopsOnPagesTooSmallForOneCell) {
  PRINTLAYOUT narrow = kPage;
  narrow.margins.right = 15;
  // Only 5 pixels wide, less than one cell, so each character gets its own line and the third line
  // ends the page.
  EXPECT_EQ("10,20:a 10,40:b 10,60:c | @10,20", Layout(narrow, "abc"));
  PRINTLAYOUT noWidth = kPage;
  noWidth.cell.cx = 0;
  // A zero cell width moves x by one per character: 10 + 3 = 13.
  EXPECT_EQ("10,20:abc @13,20", Layout(noWidth, "abc"));
}

TEST(PrintLayout, GoesOnWhereTheLastTextEnded) {
  RECORDER recorder;
  POINT position = {10, 20};
  LayoutText(kPage, position, "ab", 2, recorder);
  LayoutText(kPage, position, "cd\nX", 4, recorder);
  // Only the given length counts.
  LayoutText(kPage, position, "YZ", 1, recorder);
  // position carries over between calls, so "cd" follows "ab" at 30 and the line feed returns to
  // the margin.
  EXPECT_EQ("10,20:ab 30,20:cd 10,40:X 20,40:Y ", recorder.out);
}

}  // namespace
