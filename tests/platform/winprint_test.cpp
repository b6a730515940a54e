/*
 * Tests PRINTER, which puts a fixed-pitch font and millimetre margins on a device context and
 * writes text laid out by LayoutText. It is run first on enhanced metafiles, then on an installed
 * test printer. Expected replays LayoutText with the printer's own margins and cell to get the
 * runs and the page count, and TextRuns reads the text records back out of a metafile, so what was
 * drawn can be compared with what the layout predicts. The tests call UseDC or PrinterDialog, then
 * SetFont, SetMargins, StartDoc, NewPage, WriteText and EndDoc, in that order.
 */
#include "platform/winprint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platformtest.h"
#include "support/testprinter.h"
#include "support/windriver.h"

namespace {

// A licence text of several pages: long paragraphs that wrap, tabs, a form feed.
std::string LicenceText() {
  std::string text = "SOFTWARE LICENCE AGREEMENT\r\n\r\n";
  // Forty numbered paragraphs, each longer than a printed line so that it wraps, with a form feed
  // after the fifth.
  for (int i = 1; i <= 40; i++) {
    text += std::to_string(i) + ".\tThe licensee may install the software on one computer and make one "
            "copy for backup purposes; every other use needs the written consent of the maker.\r\n";
    if (i == 5) text += "\f";
  }
  return text + "\r\nEnd of the agreement.\r\n";
}

struct RUN {
  int x, y;
  std::string text;
  // Lets EXPECT_EQ compare whole vectors of runs, with the operator<< below printing any that
  // differ.
  bool operator==(const RUN& o) const { return x == o.x && y == o.y && text == o.text; }
};

std::ostream& operator<<(std::ostream& os, const RUN& r) { return os << r.x << "," << r.y << ":" << r.text; }

// The runs the layout places, and the pages it makes.
class EXPECTED : public PRINTSINK {
public:
  void PrintRun(int x, int y, const char* run, int length) override { runs.push_back({x, y, std::string(run, length)}); }
  void BreakPage() override { pages++; }
  std::vector<RUN> runs;
  // Starts at 1 and counts page breaks, so it holds the number of pages.
  int pages = 1;
};

EXPECTED Expected(const PRINTER& printer, const std::string& text, bool rawLineFeed) {
  EXPECTED expected;
  // The third field, 8, is the tab stop width; DrawsEachRunWhereTheLayoutPutsIt requires the
  // printer's runs to match this layout exactly.
  PRINTLAYOUT layout = {printer.GetMargins(), printer.GetCell(), 8, rawLineFeed};
  POINT position = {layout.margins.left, layout.margins.top};
  LayoutText(layout, position, text.data(), (int)text.size(), expected);
  return expected;
}

// The text drawn into an enhanced metafile, record by record, at its reference points.
std::vector<RUN> TextRuns(HENHMETAFILE metafile) {
  std::vector<RUN> runs;
  // A first call with a null buffer returns the size; the second call copies the records.
  UINT size = GetEnhMetaFileBits(metafile, 0, nullptr);
  std::vector<BYTE> bits(size);
  GetEnhMetaFileBits(metafile, size, bits.data());
  for (UINT at = 0; at + sizeof(EMR) <= size;) {
    const EMR* record = (const EMR*)&bits[at];
    // A record claiming to be smaller than its header would stop the offset from advancing, so
    // reading ends there.
    if (record->nSize < sizeof(EMR)) break;
    if (record->iType == EMR_EXTTEXTOUTW) {
      const EMREXTTEXTOUTW* text = (const EMREXTTEXTOUTW*)record;
      const WCHAR* chars = (const WCHAR*)((const BYTE*)record + text->emrtext.offString);
      char ansi[1024] = "";
      // The text is converted back through the ANSI code page so the runs compare with the byte
      // text that was written.
      int n = WideCharToMultiByte(CP_ACP, 0, chars, (int)text->emrtext.nChars, ansi, sizeof ansi, nullptr, nullptr);
      runs.push_back({(int)text->emrtext.ptlReference.x, (int)text->emrtext.ptlReference.y, std::string(ansi, n)});
    }
    at += record->nSize;
  }
  return runs;
}

// A PRINTER on a metafile, set up as the wizard and the order form set it up.
class PrinterOnMetafile : public ::testing::Test {
protected:
  void SetUp() override {
    // With a null reference DC the metafile takes the display's resolution.
    dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(dc);
    printer.UseDC(dc);
    printer.SetFont("Courier New", 12, 0, 0);
    printer.SetMargins(25, 25, 15, 20);
  }
  void TearDown() override {
    // Close sets dc to null, so the metafile is closed here only if the test did not close it.
    if (dc) DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  }
  // Ends the drawing and returns its text.
  std::vector<RUN> Close() {
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    dc = nullptr;
    std::vector<RUN> runs = TextRuns(metafile);
    DeleteEnhMetaFile(metafile);
    return runs;
  }

  HDC dc = nullptr;
  PRINTER printer;
};

TEST_F(PrinterOnMetafile, MarginsAreMillimetresFromThePageEdges) {
  const RECT& m = printer.GetMargins();
  // Dots per millimetre: at 96 dots per inch this is 3.78, so a 25 mm margin is about 94 dots.
  double dotsX = GetDeviceCaps(dc, LOGPIXELSX) / 25.4, dotsY = GetDeviceCaps(dc, LOGPIXELSY) / 25.4;
  EXPECT_NEAR(25, m.left / dotsX, 0.5);
  EXPECT_NEAR(25, m.top / dotsY, 0.5);
  // HORZRES and VERTRES give the page size, so right and bottom are the far edges of the printable
  // area, measured in from the page edges.
  EXPECT_NEAR(15, (GetDeviceCaps(dc, HORZRES) - m.right) / dotsX, 0.5);
  EXPECT_NEAR(20, (GetDeviceCaps(dc, VERTRES) - m.bottom) / dotsY, 0.5);
}

TEST_F(PrinterOnMetafile, DrawsEachRunWhereTheLayoutPutsIt) {
  for (bool raw : {false, true}) {
    SCOPED_TRACE(raw ? "raw line feed" : "line feed returns");
    // The first round's Close set dc to null, so the second round sets up a new metafile.
    if (!dc) SetUp();
    std::string text = LicenceText() + "staircase\nstep\nstep\n";
    printer.StartDoc("ORDER", raw);
    printer.NewPage();
    SIZE cell = printer.GetCell();
    ASSERT_GT(cell.cx, 0);
    // The font is the one asked for: 12 points high, every character as wide as "X".
    EXPECT_NEAR(12 * GetDeviceCaps(dc, LOGPIXELSY) / 72, cell.cy, 1);
    SIZE wide, narrow;
    GetTextExtentPoint32A(dc, "WWWW", 4, &wide);
    GetTextExtentPoint32A(dc, "iiii", 4, &narrow);
    // Equal widths for W and i show that the selected font is fixed pitch.
    EXPECT_EQ(wide.cx, narrow.cx);

    printer.WriteText(text.c_str());
    EXPECTED expected = Expected(printer, text, raw);
    // The device draws at its current position (text aligned to it): after the last run.
    POINT current;
    GetCurrentPositionEx(dc, &current);
    const RUN& last = expected.runs.back();
    // The current position sits just past the last run: its x plus one cell per character.
    EXPECT_EQ(last.x + cell.cx * (int)last.text.size(), current.x);
    EXPECT_EQ(last.y, current.y);
    printer.EndDoc();
    EXPECT_GE(expected.pages, 3);
    std::vector<RUN> runs = Close();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(RUN({(int)printer.GetMargins().left, (int)printer.GetMargins().top, "SOFTWARE LICENCE AGREEMENT"}),
              runs[0]);
    EXPECT_EQ(expected.runs, runs);
  }
}

TEST(Printer, TheCallersDeviceContextStaysUsable) {
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
  UINT align = GetTextAlign(dc);
  {
    PRINTER printer;
    printer.UseDC(dc);
    printer.SetFont("Courier New", 10, 1, 1);
    printer.SetMargins(25, 25, 15, 20);
    printer.StartDoc("ORDER", 0);
    printer.NewPage();
    // Only the first five bytes count, so the run is "print".
    printer.WriteText("printed", 5);
    printer.EndDoc();
  }
  // Its own font and settings are back, and it still draws.
  EXPECT_EQ(font, GetCurrentObject(dc, OBJ_FONT));
  EXPECT_EQ(align, GetTextAlign(dc));
  EXPECT_TRUE(TextOutA(dc, 1, 2, "after", 5));
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  std::vector<RUN> runs = TextRuns(metafile);
  DeleteEnhMetaFile(metafile);
  ASSERT_EQ(2u, runs.size());
  EXPECT_EQ("print", runs[0].text);
  EXPECT_EQ(RUN({1, 2, "after"}), runs[1]);
}

TEST(Printer, CallsOutOfOrderRaiseAssertions) {
  ASSERTRECORDER asserts;
  PRINTER printer;
  printer.SetMargins(25, 25, 15, 20);
  printer.SetFont("Courier New", 12, 0, 0);
  printer.StartDoc("ORDER", 0);
  printer.NewPage();
  printer.WriteText("text");
  printer.EndDoc();
  // Without a device context each call raises an assertion; Take returns the recorded texts, and
  // the next Take starts empty.
  EXPECT_EQ("this->hDC|this->hDC|this->hDC|this->hDC|this->hDC|this->Margins.bottom>0|this->hDC", asserts.Take());

  // Without margins nothing is printed: every line would be a page of its own.
  HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  // The margins set before any DC existed do not leave Margins.bottom above 0, so nothing is drawn
  // on this DC.
  printer.UseDC(dc);
  printer.StartDoc("ORDER", 0);
  printer.NewPage();
  printer.WriteText("text");
  printer.EndDoc();
  EXPECT_EQ("this->Margins.bottom>0", asserts.Take());
  HENHMETAFILE metafile = CloseEnhMetaFile(dc);
  EXPECT_TRUE(TextRuns(metafile).empty());
  DeleteEnhMetaFile(metafile);
}

// The real thing: the default printer, Wine's PostScript driver and its spooler.
class PrinterOnPaper : public ::testing::Test {
protected:
  void SetUp() override {
    output = CurrentFolder() + "\\printed.ps";
    // An old output file could already hold the end marker the wait below looks for, so it is
    // removed first.
    DeleteFileA(output.c_str());
    std::string failed = InstallTestPrinter(output);
    // InstallTestPrinter returns an empty string on success and an error text otherwise.
    ASSERT_EQ("", failed);
  }
  std::string output;
};

TEST_F(PrinterOnPaper, PrintsTheLicenceOnTheDefaultPrinter) {
  LOGCAPTURE log("printer.log");
  std::string text = LicenceText();
  int pages = 0;
  {
    PRINTER printer;
    // No button is pressed here, unlike in TheDialogReturnsTheUsersChoice; with these arguments
    // the call returns 1 on its own.
    ASSERT_EQ(1, printer.PrinterDialog(nullptr, nullptr, nullptr, -1, nullptr, 1, 0));
    printer.SetFont("Courier New", 12, 0, 0);
    printer.SetMargins(25, 25, 15, 20);
    printer.StartDoc("ORDER", 0);
    printer.NewPage();
    printer.WriteText(text.c_str());
    printer.EndDoc();
    // A4 at the printer's resolution: the margins leave most of the page.
    EXPECT_GT(printer.GetMargins().bottom, 2 * printer.GetMargins().top);
    pages = Expected(printer, text, false).pages;
  }
  EXPECT_GE(pages, 2);
  std::string document;
  // Polls every 100 ms, for up to 20000 ms, until the end marker %%EOF appears, because the file
  // may be incomplete when EndDoc returns.
  for (int waited = 0; waited < 20000; waited += 100) {
    document = ReadFileBytes(output);
    if (document.find("%%EOF") != std::string::npos) break;
    Sleep(100);
  }
  EXPECT_EQ(0u, document.find("%!PS")) << document.substr(0, 200);
  // The page count in the PostScript must equal the number of pages the layout made.
  EXPECT_EQ(pages, PostScriptPages(document));
  std::string lines = log.Text();
  // WriteText called without a length logs -1 as its byte count.
  for (const char* line : {"PRINTER::PrinterDialog returns 1\r\n", "PRINTER::StartDoc ORDER\r\n",
                           "PRINTER::NewPage done\r\n", "PRINTER::WriteText -1 bytes done\r\n",
                           "PRINTER::EndDoc done\r\n"})
    EXPECT_NE(std::string::npos, lines.find(line)) << line;
}

TEST_F(PrinterOnPaper, APrinterPrintsAgainAfterItsDocument) {
  ASSERTRECORDER asserts;
  PRINTER printer;
  // The same PRINTER object goes through the dialog and a whole document twice without raising any
  // assertion.
  for (int round = 1; round <= 2; round++) {
    ASSERT_EQ(1, printer.PrinterDialog(nullptr, nullptr, nullptr, -1, nullptr, 1, 0)) << round;
    printer.SetFont("Courier New", 12, 0, 0);
    printer.SetMargins(25, 25, 15, 20);
    printer.StartDoc("ORDER", 0);
    printer.NewPage();
    printer.WriteText("again");
    printer.EndDoc();
  }
  EXPECT_EQ("", asserts.Take());
}

TEST_F(PrinterOnPaper, TheDialogReturnsTheUsersChoice) {
  struct CASE {
    int button;
    int result;
    int from, to;  // after the dialog
  } cases[] = {{IDOK, 1, 2, 5}, {IDCANCEL, 0, 2, 5}};
  for (const CASE& c : cases) {
    PRINTER printer;
    int from = 2, to = 5, copies = 1;
    // PrinterDialog blocks this thread, so a separate task finds the dialog owned by this thread
    // and presses the button, giving up after 30000.
    windriver::AsyncWindowTask dialog(windriver::Query::Dialog().Thread(GetCurrentThreadId()),
                                      windriver::PressButton(c.button), 30000);
    EXPECT_EQ(c.result, printer.PrinterDialog(nullptr, &from, &to, -1, &copies));
    dialog.Join();
    EXPECT_TRUE(dialog.Found()) << dialog.Seen();
    EXPECT_EQ(c.from, from);
    EXPECT_EQ(c.to, to);
    // Cancel and OK alike leave from, to and copies as they were.
    EXPECT_EQ(1, copies);
  }
}

}  // namespace
