// The wizard frame from the real language library, its pages from this suite's own templates
// (setupdialogtest.rc), driven as a user would drive it: the window driver presses the
// frame's buttons, closes it and types keys on a thread of its own while the test thread
// walks the step table.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/approot.h"
#include "platform/osys.h"
#include "setup/setupdialog.h"
#include "setupdialogtest.h"
#include "support/assertrecorder.h"
#include "support/languagelibrary.h"
#include "support/windriver.h"

namespace {

const char* const kCaption = "Zolan Setup Test";
const char* const kQuestion = "The installation is not complete. Continue it?";

char PageLetter(int templateId) { return (char)('A' + templateId - IDD_TESTPAGE_A); }
int PageTemplate(char letter) { return IDD_TESTPAGE_A + (letter - 'A'); }

HWND FrameButton(SETUPDIALOGBOX* frame, int id) { return GetDlgItem(frame->Hwnd(), id); }

bool Shown(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

bool IsDefault(HWND button) {
  return (GetWindowLongPtrA(button, GWL_STYLE) & 0xF) == BS_DEFPUSHBUTTON;
}

// The frame's buttons as the user sees them when a page starts: "<" Back and ">" Next when
// shown, "x" Cancel with its own caption or "F" with the last step's caption, "*" after the
// default button. A middle page reads "[<>*x]", the last one "[F*]".
std::string ButtonState(SETUPDIALOGBOX* frame) {
  HWND back = FrameButton(frame, SETUPDIALOG_BACK), next = FrameButton(frame, SETUPDIALOG_NEXT),
       cancel = FrameButton(frame, SETUPDIALOG_CANCEL);
  std::string state = "[";
  if (Shown(back)) state += IsDefault(back) ? "<*" : "<";
  if (Shown(next)) state += IsDefault(next) ? ">*" : ">";
  std::string finish = OSYS::GetStringFromResource(SETUPDIALOG_LASTCANCELTEXT).c_str();
  state += windriver::GetText(cancel) == finish ? "F" : "x";
  if (IsDefault(cancel)) state += "*";
  return state + "]";
}

// The frame of these tests: it records what its page functions saw and returned, and holds
// the value bound to every walk page's edit.
class TESTFRAME : public SETUPDIALOGBOX {
public:
  TESTFRAME() : SETUPDIALOGBOX(STRING(kCaption), STRING(kQuestion)) {}

  // "A[>*x]=10781 B[F*]=0": the page's letter, the buttons it started with, its result.
  std::string visits;
  STRING entry;
  STRING choice;  // bound to the radio buttons by PageFocus unless null
  std::atomic<bool> abandoned{false};  // the driver gave up: every page moves on by itself
  int backsLeft = 0;                   // PageBackFirst returns Back this many times

  int Record(DATADIALOG* page, int result) {
    // A walk that goes round in circles is given up like one whose driver gave up.
    if (++pages > 100) abandoned = true;
    visits += (visits.empty() ? "" : " ") + std::string(1, PageLetter(page->Id())) + state +
              "=" + std::to_string(result);
    return result;
  }
  void Enter(DATADIALOG* page) {
    state = ButtonState(this);
    page->AddItem(new ENTRYDATADIALOGITEM(IDC_TESTPAGE_EDIT, &entry, 64));
  }
  int Run(DATADIALOG* page) { return abandoned ? MoveOn() : Record(page, RunPage()); }
  // Towards the end of the walk without showing the page.
  int MoveOn() { return Shown(FrameButton(this, SETUPDIALOG_NEXT)) ? SETUPDIALOG_NEXT : 0; }

private:
  std::string state;
  int pages = 0;
};

TESTFRAME* Frame(SETUPDIALOGBOX* frame) { return static_cast<TESTFRAME*>(frame); }

// Page functions of the step tables.
int PageRun(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  return Frame(frame)->Run(page);
}

int PageSkip(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  return Frame(frame)->abandoned ? Frame(frame)->MoveOn() : Frame(frame)->Record(page, -1);
}

// Runs the page the first time, then skips.
int PageRunThenSkip(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  TESTFRAME* f = Frame(frame);
  return f->visits.find("B") == std::string::npos ? PageRun(frame, page) : PageSkip(frame, page);
}

int PageNext(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  return Frame(frame)->Record(page, SETUPDIALOG_NEXT);
}

int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  return Frame(frame)->Record(page, 0);
}

// Returns Back without showing the page while backsLeft lasts, then runs it.
int PageBackFirst(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  TESTFRAME* f = Frame(frame);
  f->Enter(page);
  if (f->backsLeft > 0) {
    f->backsLeft--;
    return f->Record(page, SETUPDIALOG_BACK);
  }
  return f->Run(page);
}

// Runs the page with Next and Cancel disabled, as the copy page does while it copies.
int PageLocked(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  EnableWindow(FrameButton(frame, SETUPDIALOG_NEXT), FALSE);
  EnableWindow(FrameButton(frame, SETUPDIALOG_CANCEL), FALSE);
  int result = Frame(frame)->Run(page);
  EnableWindow(FrameButton(frame, SETUPDIALOG_NEXT), TRUE);
  EnableWindow(FrameButton(frame, SETUPDIALOG_CANCEL), TRUE);
  return result;
}

// Destroys the frame's window under the walk, as a faulty page or hook might.
int PageDestroyFrame(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  DestroyWindow(frame->Hwnd());
  return Frame(frame)->Record(page, 2);
}

// Asks the thread to quit, as a hook library might, and runs the page.
int PageQuit(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  Frame(frame)->Enter(page);
  PostQuitMessage(0);
  return Frame(frame)->Run(page);
}

// What the driver does on one page.
enum DRIVE {
  CLICK_NEXT,
  CLICK_BACK,
  CLICK_CANCEL,
  CLOSE,        // the system's close command
  TYPE_ENTER,   // types "typed" into the page's edit, then Enter
  ENTER,
  // Enter, Escape and the close command, then Back: only Back may end a locked page.
  LOCKED_KEYS,
};

struct ACTION {
  char page;
  DRIVE drive;
  int answer;  // IDYES or IDNO for the cancel question the action brings up; 0: none
};

// Drives the frame on a thread of its own, one action per page that comes up. Each action
// waits for a new page of its letter (a page re-created for the same step is a new window).
// When a page or a box does not come, it abandons the walk: every page then moves on by
// itself and every box is answered No, so the test fails instead of hanging.
class WIZARDDRIVER {
public:
  WIZARDDRIVER(TESTFRAME* frame, std::vector<ACTION> actions)
      : frame(frame), testThread(GetCurrentThreadId()),
        worker(&WIZARDDRIVER::Run, this, std::move(actions)) {}
  ~WIZARDDRIVER() { Join(); }

  void Join() {
    done = true;
    if (worker.joinable()) worker.join();
  }
  std::string failure;
  std::vector<std::string> boxes;  // "caption|text" of every box answered

private:
  void Run(std::vector<ACTION> actions) {
    HWND lastPage = nullptr;
    for (const ACTION& a : actions) {
      HWND marker = WaitPage(PageTemplate(a.page), lastPage);
      if (!marker) return Abandon(std::string("page ") + a.page + " did not come");
      lastPage = GetParent(marker);
      Drive(lastPage, a.drive);
      if (a.answer && !Answer(a.answer)) return Abandon(std::string("no box on page ") + a.page);
    }
  }

  HWND WaitPage(int templateId, HWND notPage) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000; Sleep(20)) {
      HWND marker = windriver::FindControl(frame->Hwnd(), templateId);
      // Visible once RunPage shows the frame; keys need the focus that RunPage gives.
      if (marker && GetParent(marker) != notPage && IsWindowVisible(marker) &&
          IsChild(GetParent(marker), windriver::FocusOf(frame->Hwnd())))
        return marker;
    }
    return nullptr;
  }

  void Drive(HWND page, DRIVE drive) {
    HWND f = frame->Hwnd();
    switch (drive) {
      case CLICK_NEXT: windriver::Click(f, SETUPDIALOG_NEXT); break;
      case CLICK_BACK: windriver::Click(f, SETUPDIALOG_BACK); break;
      case CLICK_CANCEL: windriver::Click(f, SETUPDIALOG_CANCEL); break;
      case CLOSE: windriver::Close(f); break;
      case TYPE_ENTER:
        windriver::SetText(page, IDC_TESTPAGE_EDIT, "typed");
        windriver::PostKey(f, VK_RETURN);
        break;
      case ENTER: windriver::PostKey(f, VK_RETURN); break;
      case LOCKED_KEYS:
        // Posted one after the other, so the page handles them in this order.
        windriver::PostKey(f, VK_RETURN);
        windriver::PostKey(f, VK_ESCAPE);
        windriver::Close(f);
        PostMessageA(FrameButton(frame, SETUPDIALOG_BACK), BM_CLICK, 0, 0);
        break;
    }
  }

  bool Answer(int button) {
    HWND box = windriver::FindTopWindow(
        windriver::Query::Dialog().Thread(testThread).Except(frame->Hwnd()), 20000);
    if (!box) return false;
    boxes.push_back(windriver::GetText(box) + "|" + windriver::BoxText(box) +
                    (GetWindow(box, GW_OWNER) == frame->Hwnd() ? "" : " (not owned by the frame)"));
    return windriver::Click(box, button);
  }

  void Abandon(const std::string& why) {
    failure = why + "; windows:\n" + windriver::DescribeWindows(testThread);
    frame->abandoned = true;
    while (!done) {
      PostMessageA(frame->Hwnd(), WMU_ENDMODAL, (WPARAM)-99, 0);
      HWND box = windriver::FindTopWindow(
          windriver::Query::Dialog().Thread(testThread).Except(frame->Hwnd()), 100);
      if (box) windriver::Click(box, IDNO);
    }
  }

  TESTFRAME* frame;
  DWORD testThread;
  std::atomic<bool> done{false};
  std::thread worker;
};

struct STEPDEF {
  char page;
  PAGEFUNC function;
};

// A table of the given steps, ids 1, 2, ... in order, pages from this program.
std::vector<STEP> Table(const std::vector<STEPDEF>& steps) {
  std::vector<STEP> table;
  int id = 0;
  for (const STEPDEF& s : steps)
    table.push_back({++id, 0, 0, PageTemplate(s.page), GetModuleHandleA(nullptr), s.function, 0});
  return table;
}

class WizardFrame : public ::testing::Test {
protected:
  LanguageLibrary library{"setupenglish.dll", 9};
  ASSERTRECORDER asserts;
};

struct WALKCASE {
  const char* name;
  std::vector<STEPDEF> steps;  // the last one is the last step
  std::vector<ACTION> actions;
  int backsLeft;
  int result;
  const char* visits;
  const char* assertions;
  int boxes;  // cancel questions asked, each with the frame's caption and the question
};

TEST_F(WizardFrame, WalksTheTableByTheButtonThatEndedEachPage) {
  const WALKCASE cases[] = {
      {"next, then the relabelled Cancel of the last step completes",
       {{'A', PageRun}, {'B', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'B', CLICK_CANCEL, 0}},
       0, 1, "A[>*x]=10781 B[F*]=0", "", 0},
      {"a skipping step repeats the last move, backward and forward",
       {{'A', PageRun}, {'B', PageSkip}, {'C', PageRun}, {'D', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'C', CLICK_BACK, 0}, {'A', CLICK_NEXT, 0}, {'C', CLICK_NEXT, 0},
        {'D', CLICK_CANCEL, 0}},
       0, 1,
       "A[>*x]=10781 B[<>*x]=-1 C[<>*x]=10780 B[<>*x]=-1 A[>*x]=10781 B[<>*x]=-1 "
       "C[<>*x]=10781 D[F*]=0",
       "", 0},
      {"cancel: Yes shows the page again, No ends the wizard",
       {{'A', PageRun}, {'B', PageRun}, {'C', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'B', CLICK_CANCEL, IDYES}, {'B', CLICK_CANCEL, IDNO}},
       0, 0, "A[>*x]=10781 B[<>*x]=0 B[<>*x]=0", "", 2},
      {"the close command creates the page anew",
       {{'A', PageRun}, {'B', PageRun}},
       {{'A', CLOSE, 0}, {'A', CLICK_NEXT, 0}, {'B', CLICK_CANCEL, 0}},
       0, 1, "A[>*x]=2 A[>*x]=10781 B[F*]=0", "", 0},
      {"Enter acts as Next, and as the relabelled Cancel on the last step",
       {{'A', PageRun}, {'B', PageRun}},
       {{'A', TYPE_ENTER, 0}, {'B', ENTER, 0}},
       0, 1, "A[>*x]=10781 B[F*]=0", "", 0},
      {"keys and the close command do not leave a page whose Next and Cancel are disabled",
       {{'A', PageRun}, {'B', PageLocked}, {'C', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'B', LOCKED_KEYS, 0}, {'A', CLICK_CANCEL, IDNO}},
       0, 0, "A[>*x]=10781 B[<>*x]=10780 A[>*x]=0", "", 1},
      {"a skip after a page that stayed repeats the last move, not the stay",
       {{'A', PageRun}, {'B', PageRunThenSkip}, {'C', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'B', CLOSE, 0}, {'C', CLICK_CANCEL, 0}},
       0, 1, "A[>*x]=10781 B[<>*x]=2 B[<>*x]=-1 C[F*]=0", "", 0},
      {"back from the last step gives Cancel its own caption again",
       {{'A', PageRun}, {'B', PageBackFirst}},
       {{'A', CLICK_NEXT, 0}, {'A', CLICK_NEXT, 0}, {'B', CLICK_CANCEL, 0}},
       1, 1, "A[>*x]=10781 B[F*]=10780 A[>*x]=10781 B[F*]=0", "", 0},
      {"back on the first step is an assertion and runs the step again",
       {{'A', PageBackFirst}, {'B', PageRun}},
       {{'A', CLICK_NEXT, 0}, {'B', CLICK_CANCEL, 0}},
       1, 1, "A[>*x]=10780 A[>*x]=10781 B[F*]=0", "FALSE", 0},
  };
  for (const WALKCASE& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<STEP> table = Table(c.steps);
    TESTFRAME frame;
    frame.backsLeft = c.backsLeft;
    WIZARDDRIVER driver(&frame, c.actions);
    int result = frame.RunSteps(table.data(), table.back().idstep);
    driver.Join();
    EXPECT_EQ(driver.failure, "");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(frame.visits, c.visits);
    EXPECT_EQ(asserts.Take(), c.assertions);
    EXPECT_EQ(frame.Page(), nullptr);
    ASSERT_EQ((int)driver.boxes.size(), c.boxes);
    for (const std::string& box : driver.boxes)
      EXPECT_EQ(box, std::string(kCaption) + "|" + kQuestion);
    if (c.actions.front().drive == TYPE_ENTER) {
      EXPECT_STREQ(frame.entry.c_str(), "typed");
    }
  }
}

TEST_F(WizardFrame, EndsWithoutRunningARecordItCannotRun) {
  const struct {
    const char* name;
    std::vector<STEP> table;
    const char* visits;
    const char* assertions;
  } cases[] = {
      {"a free record",
       {{1, 0, 0, IDD_TESTPAGE_A, GetModuleHandleA(nullptr), PageNext, 0}, {0, 0, 0, 0, 0, 0, 0}},
       "A[>*x]=10781", "steps[step].idstep!=0"},
      {"a record without page function",
       {{1, 0, 0, IDD_TESTPAGE_A, GetModuleHandleA(nullptr), PageNext, 0}, {9, 0, 0, 0, 0, 0, 0}},
       "A[>*x]=10781", "steps[step].pfnPage"},
      {"a frame whose window is gone",
       {{1, 0, 0, IDD_TESTPAGE_A, GetModuleHandleA(nullptr), PageDestroyFrame, 0}},
       "A[>*x]=2", ""},
      {"a quit request while a page runs",
       {{1, 0, 0, IDD_TESTPAGE_A, GetModuleHandleA(nullptr), PageQuit, 0}},
       "A[>*x]=2", ""},
      {"a page template that does not exist",
       {{1, 0, 0, IDD_TESTPAGE_MISSING, GetModuleHandleA(nullptr), PageNext, 0}},
       "", "this->hWnd|this->pSubDlg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<STEP> table = c.table;
    TESTFRAME frame;
    EXPECT_EQ(frame.RunSteps(table.data(), 99), 0);
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);  // handed on by the page loop
    EXPECT_EQ(frame.visits, c.visits);
    EXPECT_EQ(asserts.Take(), c.assertions);
    EXPECT_EQ(frame.Page(), nullptr);
  }
}

// Hook events 5 and 6 as "event/step s1 s2 n obj", with s1 "frame" for the frame's window,
// s2 "page" for a live child window of it and n the name of the page function.
std::vector<std::string>* gHookEvents = nullptr;

const STEP kInserted[2] = {
    {20, 0, 0, IDD_TESTPAGE_A + 6, GetModuleHandleA(nullptr), PageNext, 0x5A5A},
    {21, 0, 0, IDD_TESTPAGE_A + 7, GetModuleHandleA(nullptr), PageNext, 0x5A5B},
};

// A product hook: event 0 inserts two steps before STEPADV by moving the rest of the table
// down into its free records; events 5 and 6 are recorded.
int __cdecl TestHook(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n, UINT_PTR obj) {
  if (event == 0) {
    STEP* steps = (STEP*)obj;
    int adv = 0, end = 0;
    while (steps[adv].idstep != STEPADV) adv++;
    while (steps[end].idstep != 0) end++;
    for (int i = end - 1; i >= adv; i--) steps[i + 2] = steps[i];
    steps[adv] = kInserted[0];
    steps[adv + 1] = kInserted[1];
    return 1;
  }
  HWND frame = (HWND)s1, page = (HWND)s2;
  std::string function = n == (UINT_PTR)PageNext ? "next" : n == (UINT_PTR)PageFinish ? "finish" : "?";
  gHookEvents->push_back(std::to_string(event) + "/" + std::to_string(param) + " " +
                         (IsWindow(frame) && GetDlgItem(frame, SETUPDIALOG_NEXT) ? "frame" : "?") +
                         " " + (IsWindow(page) && GetParent(page) == frame ? "page" : "?") + " " +
                         function + " " + std::to_string((INT_PTR)obj));
  return 1;
}

TEST_F(WizardFrame, ReportsEveryPageToTheHookIncludingStepsTheHookInserted) {
  HMODULE self = GetModuleHandleA(nullptr);
  STEP table[15] = {
      {STEPWELCOME, 0, 0, IDD_TESTPAGE_A + 0, self, PageNext, 0},
      {STEPLICENSE, 0, 0, IDD_TESTPAGE_A + 1, self, PageNext, 0},
      {STEPDIR, 0, 0, IDD_TESTPAGE_A + 2, self, PageNext, 0},
      {STEPCOPY, 0, 0, IDD_TESTPAGE_A + 3, self, PageNext, 0},
      {STEPLINKS, 0, 0, IDD_TESTPAGE_A + 4, self, PageNext, 0},
      {STEPADV, 0, 0, IDD_TESTPAGE_A + 5, self, PageNext, 7},
      {STEPFINISH, 0, 0, IDD_TESTPAGE_A + 0, self, PageFinish, 0},
  };
  table[14].idstep = 9;
  std::vector<std::string> events;
  gHookEvents = &events;
  TestHook(0, 0, 0, 0, 0, (UINT_PTR)table);  // as the installer calls it before the wizard

  TESTFRAME frame;
  frame.SetHook(TestHook);
  EXPECT_EQ(frame.RunSteps(table, STEPFINISH), 1);
  gHookEvents = nullptr;

  EXPECT_EQ(frame.visits,
            "A[>*x]=10781 B[<>*x]=10781 C[<>*x]=10781 D[<>*x]=10781 E[<>*x]=10781 "
            "G[<>*x]=10781 H[<>*x]=10781 F[<>*x]=10781 A[F*]=0");
  const std::vector<std::string> expected = {
      "5/1 frame page next 0",      "6/1 frame page next 10781",  "5/2 frame page next 0",
      "6/2 frame page next 10781",  "5/3 frame page next 0",      "6/3 frame page next 10781",
      "5/4 frame page next 0",      "6/4 frame page next 10781",  "5/5 frame page next 0",
      "6/5 frame page next 10781",  "5/20 frame page next 23130", "6/20 frame page next 10781",
      "5/21 frame page next 23131", "6/21 frame page next 10781", "5/6 frame page next 7",
      "6/6 frame page next 10781",  "5/7 frame page finish 0",    "6/7 frame page finish 0",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(asserts.Take(), "");
}

TEST_F(WizardFrame, LaysOutHeaderLinesAndPageArea) {
  TESTFRAME frame;
  DIALOG plain(SETUPDIALOG_TEMPLATE, nullptr, nullptr);  // the template as it comes
  HWND f = frame.Hwnd();
  auto rect = [](HWND parent, int id) { return CONTROL(parent, id).GetRect(); };
  EXPECT_STREQ(frame.GetText().c_str(), kCaption);

  RECT subtitle = rect(f, SETUPDIALOG_SUBTITLE), original = rect(plain.Hwnd(), SETUPDIALOG_SUBTITLE);
  EXPECT_EQ(subtitle.top, original.top + 1);
  EXPECT_EQ(subtitle.bottom, original.bottom + 1);
  EXPECT_EQ(subtitle.left, original.left);
  EXPECT_TRUE(Shown(GetDlgItem(plain.Hwnd(), SETUPDIALOG_HIDDEN)));
  EXPECT_FALSE(Shown(GetDlgItem(f, SETUPDIALOG_HIDDEN)));

  RECT header = rect(f, SETUPDIALOG_HEADER), area = rect(f, SETUPDIALOG_PAGEAREA),
       back = rect(f, SETUPDIALOG_BACK);
  RECT upper = rect(f, SETUPDIALOG_UPPERLINE), lower = rect(f, SETUPDIALOG_LOWERLINE);
  int lowerY = area.bottom + (back.top - area.bottom) / 4;
  EXPECT_EQ(std::vector<LONG>({upper.left, upper.top, upper.right, upper.bottom}),
            std::vector<LONG>({0, header.bottom - 1, header.right, header.bottom + 1}));
  EXPECT_EQ(std::vector<LONG>({lower.left, lower.top, lower.right, lower.bottom}),
            std::vector<LONG>({0, lowerY, header.right, lowerY + 2}));
  EXPECT_TRUE(Shown(GetDlgItem(f, SETUPDIALOG_UPPERLINE)));
  EXPECT_TRUE(Shown(GetDlgItem(f, SETUPDIALOG_LOWERLINE)));
  // The lower line lies between the page area and the buttons.
  EXPECT_GT(lowerY, area.bottom);
  EXPECT_LT(lowerY + 2, back.top);

  DATADIALOG* page = frame.CreatePage(IDD_TESTPAGE_A, GetModuleHandleA(nullptr), STRING("Title"),
                                      STRING("Subtitle"));
  ASSERT_NE(page, nullptr);
  RECT placed = page->GetRect();
  EXPECT_EQ(std::vector<LONG>({placed.left, placed.top, placed.right, placed.bottom}),
            std::vector<LONG>({area.left, area.top, area.right, area.bottom}));
  EXPECT_EQ(GetWindowLongPtrA(page->Hwnd(), GWL_STYLE) & WS_BORDER, 0);
  EXPECT_NE(GetWindowLongPtrA(page->Hwnd(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
  EXPECT_TRUE(Shown(page->Hwnd()));
  // First in the frame's tab order: Tab runs through the page before the frame's buttons.
  EXPECT_EQ(GetWindow(f, GW_CHILD), page->Hwnd());
  EXPECT_FALSE(Shown(GetDlgItem(f, SETUPDIALOG_PAGEAREA)));
  EXPECT_EQ(windriver::GetText(f, SETUPDIALOG_TITLE), "Title");
  EXPECT_EQ(windriver::GetText(f, SETUPDIALOG_SUBTITLE), "Subtitle");

  HFONT font = (HFONT)SendDlgItemMessageA(f, SETUPDIALOG_TITLE, WM_GETFONT, 0, 0);
  LOGFONTA lf = {};
  ASSERT_TRUE(GetObjectA(font, sizeof lf, &lf));
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(lf.lfHeight, -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Arial");

  // A second page takes the place of the first and keeps the title font.
  HWND first = page->Hwnd();
  page = frame.CreatePage(IDD_TESTPAGE_A + 1, GetModuleHandleA(nullptr), STRING("Two"), STRING(""));
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ((HFONT)SendDlgItemMessageA(f, SETUPDIALOG_TITLE, WM_GETFONT, 0, 0), font);
  frame.DestroyPage();
  EXPECT_EQ(asserts.Take(), "");
}

TEST_F(WizardFrame, PaintsTheHeaderWhite) {
  TESTFRAME frame;
  DATADIALOG* page = frame.CreatePage(IDD_TESTPAGE_A, GetModuleHandleA(nullptr), STRING("T"), STRING("S"));
  ASSERT_NE(page, nullptr);
  const struct {
    HWND control;
    bool white;
  } cases[] = {
      {GetDlgItem(frame.Hwnd(), SETUPDIALOG_TITLE), true},
      {GetDlgItem(frame.Hwnd(), SETUPDIALOG_SUBTITLE), true},
      {GetDlgItem(frame.Hwnd(), SETUPDIALOG_ICON), true},
      {GetDlgItem(frame.Hwnd(), SETUPDIALOG_HEADER), true},
      {GetDlgItem(frame.Hwnd(), SETUPDIALOG_HIDDEN), false},
      {GetDlgItem(page->Hwnd(), IDD_TESTPAGE_A), false},  // a text of the page
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(GetDlgCtrlID(c.control));
    SetBkColor(dc, RGB(1, 2, 3));
    HBRUSH brush = (HBRUSH)SendMessageA(frame.Hwnd(), WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)c.control);
    LOGBRUSH lb = {};
    bool white = brush && GetObjectA(brush, sizeof lb, &lb) && lb.lbStyle == BS_SOLID &&
                 lb.lbColor == RGB(255, 255, 255) && GetBkColor(dc) == RGB(255, 255, 255);
    EXPECT_EQ(white, c.white);
  }
  DeleteDC(dc);
  frame.DestroyPage();
}

// Focus on a page that comes up: the first control in z-order with a tab stop that is
// enabled and not an automatic radio button, or a checked button.
void CALLBACK EndStuckPage(HWND frame, UINT, UINT_PTR, DWORD) {
  PostMessageA(frame, WMU_ENDMODAL, (WPARAM)-99, 0);
}

int PageFocus(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  STRING* choice = &Frame(frame)->choice;
  if (choice->NotNull()) {
    page->AddItem(new RADIODATADIALOGITEM(IDC_TESTPAGE_RADIO0, choice, 0));
    page->AddItem(new RADIODATADIALOGITEM(IDC_TESTPAGE_RADIO1, choice, 1));
  }
  // Command 1, Enter's command where no button is the default, ends the page as Next; a
  // page that it does not end is ended with -99 after a while.
  PostMessageA(frame->Hwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  SetTimer(frame->Hwnd(), 1, 5000, EndStuckPage);
  Frame(frame)->Record(page, frame->RunPage());
  KillTimer(frame->Hwnd(), 1);
  return GetDlgCtrlID(GetFocus());
}

TEST_F(WizardFrame, StartsAPageOnItsFirstControlAndTakesCommandOneAsNext) {
  const struct {
    const char* choice;  // null: the radio buttons are not bound
    int focus;
  } cases[] = {{nullptr, IDC_TESTPAGE_EDIT}, {"1", IDC_TESTPAGE_RADIO1}, {"0", IDC_TESTPAGE_RADIO0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice ? c.choice : "unbound");
    TESTFRAME frame;
    if (c.choice) frame.choice = c.choice;
    DATADIALOG* page = frame.CreatePage(IDD_TESTPAGE_A, GetModuleHandleA(nullptr), STRING(""), STRING(""));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(PageFocus(&frame, page), c.focus);
    EXPECT_EQ(frame.visits, "A=10781");
    frame.DestroyPage();
  }
}

TEST_F(WizardFrame, FocusesTheControlAFocusRequestNames) {
  TESTFRAME frame;
  frame.Show(1);
  for (int id : {SETUPDIALOG_CANCEL, SETUPDIALOG_NEXT}) {
    SendMessageA(frame.Hwnd(), WMU_SETFOCUSID, id, 0);
    EXPECT_EQ(GetFocus(), GetDlgItem(frame.Hwnd(), id));
  }
}

TEST_F(WizardFrame, DestroyedWithAPageRaisesTheAssertionAndRemovesThePage) {
  HWND pageWindow;
  {
    TESTFRAME frame;
    DATADIALOG* page = frame.CreatePage(IDD_TESTPAGE_A, GetModuleHandleA(nullptr), STRING(""), STRING(""));
    ASSERT_NE(page, nullptr);
    pageWindow = page->Hwnd();
  }
  EXPECT_EQ(asserts.Take(), "!this->pSubDlg");
  EXPECT_FALSE(IsWindow(pageWindow));
}

// Width of a control's text in its own font, without the mnemonic marks.
int TextWidth(HWND control) {
  wchar_t text[256];
  int n = GetWindowTextW(control, text, 256);
  std::wstring shown;
  for (int i = 0; i < n; i++)
    if (text[i] != L'&') shown += text[i];
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
  SIZE size = {};
  GetTextExtentPoint32W(dc, shown.c_str(), (int)shown.size(), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size.cx;
}

TEST(WizardFrameTexts, FitTheButtonsInEveryLanguage) {
  const struct {
    const char* library;
    int languageId;
    const char* finish;
  } cases[] = {{"setupenglish.dll", 9, "Finish"},
               {"setupgerman.dll", 7, "Fertig stellen"},
               {"setupfrench.dll", 12, "Terminer"},
               {"setuphungarian.dll", 14, "Befejez\xE9s"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    LanguageLibrary library(c.library, c.languageId);
    ASSERT_TRUE(library.Loaded());
    SETUPDIALOGBOX frame{STRING(kCaption), STRING(kQuestion)};
    ASSERT_NE(frame.Hwnd(), nullptr);
    EXPECT_STREQ(OSYS::GetStringFromResource(SETUPDIALOG_LASTCANCELTEXT).c_str(), c.finish);
    for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT, SETUPDIALOG_CANCEL, -SETUPDIALOG_CANCEL}) {
      HWND button = GetDlgItem(frame.Hwnd(), id < 0 ? -id : id);
      if (id < 0) SetWindowTextA(button, c.finish);  // the last step's caption
      RECT r;
      GetClientRect(button, &r);
      SCOPED_TRACE(windriver::GetText(button));
      EXPECT_GT(windriver::GetText(button).size(), 3u);
      // Room for the button's edges and focus rectangle on both sides.
      EXPECT_LE(TextWidth(button), r.right - 12);
    }
  }
}

}  // namespace
