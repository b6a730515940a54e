// The installer's pages (welcome, licence, folder, advertisement, finish) with the real
// language libraries and the program's own resources, run by the wizard frame on the test
// thread and driven as a user would drive them from a thread of its own; the text rules
// behind them tested directly.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/approot.h"
#include "ids/pages.h"
#include "setup/pagerules.h"
#include "setup/pages.h"
#include "setup/setupglobals.h"
#include "support/assertrecorder.h"
#include "support/languagelibrary.h"
#include "support/testfiles.h"
#include "support/testprinter.h"
#include "support/windriver.h"

namespace {

// The uninstall entry the tests write and remove; its last part equals the IniKey that Product
// sets, so entries written here are the ones the pages read.
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PagesTestProduct";
// Milliseconds after which each wait for a page, dialog or process gives up.
const DWORD kTimeout = 15000;

// --- The text rules ---

TEST(PageRules, WelcomeWarningShowsOnlyOnTheDaysItsConditionAllows) {
  // A first line "ShowOnly=<date" shows the rest on or before that date, ">date" only after it, so
  // 2000-01-01 counts for "<" but not for ">". The key ignores case and may end in CRLF; an
  // unknown operator still shows the text after the condition, and "ShowOnl" is no condition and
  // shows whole.
  struct {
    const char* warning;
    const char* today;
    const char* shown;
  } cases[] = {
      {"Plain warning", "2026-01-01", "Plain warning"},
      {"", "2026-01-01", ""},
      {"ShowOnly=<2000-01-01\nOld news", "2026-01-01", ""},
      {"ShowOnly=<2000-01-01\nOld news", "2000-01-01", "Old news"},
      {"ShowOnly=<2000-01-01\nOld news", "1999-12-31", "Old news"},
      {"ShowOnly=>2000-01-01\nNews", "2026-01-01", "News"},
      {"ShowOnly=>2000-01-01\nNews", "2000-01-01", ""},
      {"showonly=<2999-12-31\r\nTwo\nlines", "2026-01-01", "Two\nlines"},
      {"ShowOnly=<2000-01-01", "2026-01-01", ""},  // a condition without a warning
      {"ShowOnly=?2000-01-01\nUnknown operator", "2026-01-01", "Unknown operator"},
      {"ShowOnl", "2026-01-01", "ShowOnl"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(SETUP::WelcomeWarningToShow(STRING(c.warning), STRING(c.today)).c_str(), c.shown)
        << c.warning << " on " << c.today;
}

// The subtitle ends at the first line break, CRLF or a lone CR; an empty text gives an empty
// subtitle.
TEST(PageRules, WelcomeSubtitleIsTheFirstLine) {
  EXPECT_STREQ(SETUP::WelcomeSubtitle(STRING("One\r\nTwo")).c_str(), "One");
  EXPECT_STREQ(SETUP::WelcomeSubtitle(STRING("One\rTwo")).c_str(), "One");
  EXPECT_STREQ(SETUP::WelcomeSubtitle(STRING("Only")).c_str(), "Only");
  EXPECT_STREQ(SETUP::WelcomeSubtitle(STRING()).c_str(), "");
}

// A lone LF becomes CRLF, an existing CRLF is not doubled, a last line without a break stays so,
// and every $PROGRAM becomes the title passed in.
TEST(PageRules, LicenseTextEndsEveryLineWithCarriageReturnAndLineFeed) {
  struct {
    const char* raw;
    const char* shown;
  } cases[] = {
      {"Unix\nlines\n", "Unix\r\nlines\r\n"},
      {"Windows\r\nlines\r\n", "Windows\r\nlines\r\n"},
      {"Mixed\r\nends\nhere", "Mixed\r\nends\r\nhere"},
      {"$PROGRAM by $PROGRAM\n", "Demo 1.5 by Demo 1.5\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(SETUP::LicenseText(STRING(c.raw), STRING("Demo 1.5")).c_str(), c.shown) << c.raw;
  // The built-in agreements keep $PROGRAM for LicenseText to fill: 49 gives the German text, 9 and
  // 12 the English one.
  EXPECT_EQ(SETUP::BuiltinLicense(49).Pos("LIZENZVERTRAG F\xDCR $PROGRAM"), 0);
  EXPECT_EQ(SETUP::BuiltinLicense(9).Pos("LICENCE AGREEMENT FOR $PROGRAM"), 0);
  EXPECT_EQ(SETUP::BuiltinLicense(12).Pos("LICENCE AGREEMENT FOR $PROGRAM"), 0);
}

// One trailing backslash goes, so an entry ending in two keeps one; a bare drive, a drive root or
// an empty entry gets the product name appended, and so does "C:\A\", while "D:\Apps\" does not.
TEST(PageRules, InstallFolderLosesItsTrailingBackslashAndADriveRootGetsTheName) {
  struct {
    const char* entered;
    const char* folder;
  } cases[] = {
      {"D:\\", "D:\\Product"},     {"D:", "D:\\Product"},          {"D:\\Apps\\", "D:\\Apps"},
      {"D:\\Apps", "D:\\Apps"},    {"C:\\A\\", "C:\\A\\Product"},  {"", "\\Product"},
      {"D:\\Apps\\\\", "D:\\Apps\\"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(SETUP::FinalInstallDir(STRING(c.entered), STRING("Product")).c_str(), c.folder) << c.entered;
}

// --- The pages in the frame ---

// What the page functions returned, in walking order ("welcome=10781 licence=-1 ..."), and
// the page that runs now, for the driver to wait for.
std::string gTrace;
// Atomic because the frame thread writes it in Traced while the driver thread reads it in Await.
std::atomic<const char*> gRunning{nullptr};

// Marks the page as running for exactly as long as its page function runs, then appends
// "name=result", so a test compares the whole walk, forwards and back, as one string.
int Traced(const char* name, PAGEFUNC page, SETUPDIALOGBOX* frame, DATADIALOG* dialog) {
  gRunning = name;
  int result = page(frame, dialog);
  gRunning = nullptr;
  gTrace += (gTrace.empty() ? "" : " ") + std::string(name) + "=" + std::to_string(result);
  return result;
}
// Each wrapper gives a STEP a page function with a fixed trace name.
int Welcome(SETUPDIALOGBOX* f, DATADIALOG* p) { return Traced("welcome", SETUP::PageWelcome, f, p); }
int License(SETUPDIALOGBOX* f, DATADIALOG* p) { return Traced("licence", SETUP::PageLicense, f, p); }
int Dir(SETUPDIALOGBOX* f, DATADIALOG* p) { return Traced("dir", SETUP::PageDir, f, p); }
int Advertise(SETUPDIALOGBOX* f, DATADIALOG* p) { return Traced("adv", SETUP::PageAdvertise, f, p); }
int Finish(SETUPDIALOGBOX* f, DATADIALOG* p) { return Traced("finish", SETUP::PageFinish, f, p); }

// The installer's steps the tests walk, with their real templates and texts.
const STEP kWelcome = {STEPWELCOME, IDS_STEP_WELCOME_TITLE, IDS_STEP_WELCOME_SUBTITLE, IDD_PAGE_WELCOME, nullptr, Welcome, 0};
const STEP kLicense = {STEPLICENSE, IDS_STEP_LICENSE_TITLE, IDS_STEP_LICENSE_SUBTITLE, IDD_PAGE_LICENSE, nullptr, License, 0};
const STEP kDir = {STEPDIR, IDS_STEP_DIR_TITLE, IDS_STEP_DIR_SUBTITLE, IDD_PAGE_DIR, nullptr, Dir, 0};
const STEP kAdv = {STEPADV, IDS_STEP_ADV_TITLE, IDS_STEP_ADV_SUBTITLE, IDD_PAGE_ADV, nullptr, Advertise, 0};
const STEP kFinish = {STEPFINISH, IDS_STEP_FINISH_TITLE, IDS_STEP_FINISH_SUBTITLE, IDD_PAGE_FINISH, nullptr, Finish, 0};

// Read a control as a user sees it: enabled, and for buttons, checked.
bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != 0; }
bool Checked(HWND page, int id) { return SendDlgItemMessageA(page, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Makes setup.exe, loaded as a data file, the global instance so the pages find its icons and
// pictures, and gives each test or case a scratch working folder; both are restored when the
// fixture is destroyed.
class Pages : public ::testing::Test {
protected:
  // The program's own resources (icons, the finish picture) come from setup.exe.
  Pages()
      : program(LoadLibraryExA(ZOLAN_DIST_DIR "\\setup.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE)),
        savedApp(gAppInstance) {
    // Taken before any SetUp changes the folder, so SetUp and the destructor can return to it.
    GetCurrentDirectoryA(sizeof savedFolder, savedFolder);
    gAppInstance = program;
  }
  ~Pages() override {
    gAppInstance = savedApp;
    // LoadLibraryExA can fail and leave program null; only a loaded module is freed.
    if (program) FreeLibrary(program);
    SetCurrentDirectoryA(savedFolder);
  }
  // Also called by the tests that run several cases, once per case.
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Out of the folder before it is emptied.
    SetCurrentDirectoryA(savedFolder);
    // Named after the test, so each case of one test reuses the same emptied folder, where the
    // tests put the licence and advertisement files the pages read.
    folder = SCRATCH(std::string("pages\\") + test).Dir();
    SetCurrentDirectoryA(folder.c_str());
    // A case starts with no configuration, mode "0", no folder, no device manager path and an
    // empty trace.
    gSetupCfg = HASH();
    gInstallMode = "0";
    gInstallDir = "";
    gCEAppMgrPath = "";
    gTrace.clear();
    // Removes any entry left by an earlier case or run, so "nothing installed" really holds.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }

  void Config(const char* key, const std::string& value) { gSetupCfg[key] = value.c_str(); }
  // Sets the keys the pages need and the title, e.g. "Product 5.02" for "5.02", which the welcome
  // title and $PROGRAM show.
  void Product(const char* version) {
    Config("AppName", "Product");
    Config("AppVersion", version);
    Config("IniKey", "PagesTestProduct");
    gProductTitle = STRING("Product ") || version;
  }
  // Writes the entry an earlier installation would leave; a null version omits DisplayVersion, and
  // a failed key creation ends the helper at the ASSERT.
  void Installed(const char* version, const std::string& path) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    // REG_SZ sizes count the terminating zero.
    RegSetValueExA(key, "UninstallPath", 0, REG_SZ, (const BYTE*)path.c_str(), (DWORD)path.size() + 1);
    if (version) RegSetValueExA(key, "DisplayVersion", 0, REG_SZ, (const BYTE*)version, (DWORD)strlen(version) + 1);
    RegCloseKey(key);
  }

  // Runs the steps in a frame on this thread while the script drives it from another; the
  // wizard's result. A script that fails (or ends early) leaves the wizard to be cancelled.
  int Walk(std::vector<STEP> steps, const std::function<void()>& script) {
    // RunSteps blocks this thread until the wizard ends, so the script must drive it from another
    // thread.
    frame = new SETUPDIALOGBOX(STRING("Product Setup"), STRING("Go on?"));
    std::atomic<bool> walking{true};
    // The lambda captures frame, walking and script by reference; they stay valid because the
    // driver is joined before Walk returns.
    std::thread driver([&] {
      script();
      // Whatever the script left: the frame is cancelled, a cancel question answered No.
      while (walking) {
        // Each round waits up to 200 ms for a dialog of the test thread other than the frame, such
        // as the cancel question, and answers No; with none, it asks the frame to cancel. walking
        // is checked again before posting, as RunSteps may have returned during the wait.
        HWND box = windriver::FindTopWindow(windriver::Query::Dialog().Thread(testThread).Except(frame->Hwnd()), 200);
        if (box) windriver::Click(box, IDNO);
        else if (walking) PostMessageA(frame->Hwnd(), WM_COMMAND, SETUPDIALOG_CANCEL, 0);
      }
    });
    // The last step's id goes with the array; the frame's result is what Walk returns.
    int result = frame->RunSteps(steps.data(), steps.back().idstep);
    // Cleared only after RunSteps returns, which ends the driver's loop; the frame is deleted
    // after the join because the driver uses its window handle until then.
    walking = false;
    driver.join();
    delete frame;
    frame = nullptr;
    return result;
  }

  // Waits until the named page runs in the frame (its page function has reached the page
  // loop and the header stays put) and returns the page window; 0 when it did not come.
  HWND Await(const char* name) {
    // seen holds the last "running|title" snapshot; steady counts polls in a row that found the
    // named page running, the same snapshot, a page and a visible frame.
    std::string seen;
    int steady = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(40)) {
      const char* running = gRunning;
      // "#32770" is the class of a standard dialog, so the first such child of the frame is taken
      // as the current page.
      std::vector<HWND> pages = windriver::FindControls(frame->Hwnd(), "#32770");
      HWND page = pages.empty() ? nullptr : pages.front();
      std::string now = (running ? running : "") + std::string("|") + Title();
      // Any change resets the count: while Next moves from welcome to dir, the title and gRunning
      // change, so counting restarts until the new page has stayed put.
      steady = running && std::string(running) == name && now == seen && page && IsWindowVisible(frame->Hwnd()) ? steady + 1 : 0;
      seen = now;
      // Four steady polls, about 160 ms at the 40 ms interval, count as settled.
      if (steady >= 4) return page;
    }
    // After kTimeout the failure names the page and the trace so far, and the null result tells
    // the script to stop.
    ADD_FAILURE() << "page " << name << " did not come; trace " << gTrace;
    return nullptr;
  }
  std::string Title() const { return windriver::GetText(frame->Hwnd(), SETUPDIALOG_TITLE); }
  std::string Subtitle() const { return windriver::GetText(frame->Hwnd(), SETUPDIALOG_SUBTITLE); }
  bool NextEnabled() const { return IsWindowEnabled(GetDlgItem(frame->Hwnd(), SETUPDIALOG_NEXT)) != 0; }
  void Press(int button) { windriver::Click(frame->Hwnd(), button); }

  // The English library, id 9, for the whole fixture; tests that need another language load it
  // alongside for a case.
  LanguageLibrary library{"setupenglish.dll", 9};
  ASSERTRECORDER asserts;
  HMODULE program;
  HINSTANCE savedApp;
  char savedFolder[MAX_PATH] = "";
  std::string folder;
  SETUPDIALOGBOX* frame = nullptr;
  // Read in the constructor, on the test thread that later runs RunSteps, so dialog searches can
  // be limited to that thread's windows.
  DWORD testThread = GetCurrentThreadId();
};

// The radio buttons as a user sees them: "221*+ 222- 223+" (checked *, enabled + / -).
std::string Options(HWND page) {
  std::string text;
  // In the order new, again, update, e.g. "221+ 222*+ 223-" for a same-version install.
  for (int id : {IDC_WELCOME_NEW, IDC_WELCOME_AGAIN, IDC_WELCOME_UPDATE})
    text += (text.empty() ? "" : " ") + std::to_string(id) + (Checked(page, id) ? "*" : "") +
            (Enabled(page, id) ? "+" : "-");
  return text;
}

// "-" skips the uninstall entry and null writes one without DisplayVersion. The mode follows the
// checked option in every case: 221 gives "0", 222 "1", 223 "2". Versions compare as texts
// ignoring case, and only an equal or older installed version moves the check away from 221.
TEST_F(Pages, WelcomeOffersTheOptionsThatTheInstalledVersionAllows) {
  struct {
    const char* what;
    const char* installed;  // DisplayVersion; "-" no uninstall entry, null no version value
    const char* version;
    const char* options;
    const char* mode;
  } cases[] = {
      {"nothing installed", "-", "5.02", "221*+ 222- 223-", "0"},
      {"same version", "5.02", "5.02", "221+ 222*+ 223-", "1"},
      {"same version, other case", "5.02b", "5.02B", "221+ 222*+ 223-", "1"},
      {"older version", "5.01", "5.02", "221+ 222- 223*+", "2"},
      // Compared as texts: 9.0 is not less than 10.0, so nothing is decided for the user.
      {"9.0 under 10.0", "9.0", "10.0", "221*+ 222+ 223+", "0"},
      {"newer version", "6.0", "5.02", "221*+ 222+ 223+", "0"},
      {"entry without version", nullptr, "5.02", "221*+ 222+ 223+", "0"},
  };
  for (const auto& c : cases) {
    // Each case calls SetUp itself so the registry, globals and scratch folder start afresh.
    SetUp();
    Product(c.version);
    // The entry's path is the scratch folder.
    if (!c.installed || std::string(c.installed) != "-") Installed(c.installed, folder);
    std::string options, title;
    // The script reads the page and returns; Walk then cancels the wizard.
    Walk({kWelcome, kFinish}, [&] {
      HWND page = Await("welcome");
      if (!page) return;
      options = Options(page);
      title = Title();
    });
    EXPECT_EQ(options, c.options) << c.what;
    EXPECT_STREQ(gInstallMode.c_str(), c.mode) << c.what;
    EXPECT_EQ(title, std::string("Welcome to the setup of Product ") + c.version) << c.what;
  }
}

TEST_F(Pages, SameVersionSkipsTheLicenceBothWaysAndKeepsTheFolder) {
  Product("5.02");
  Installed("5.02", folder);
  // The preset folder should be shown unchanged and locked on the folder page.
  gInstallDir = folder.c_str();
  std::string shownFolder;
  bool entryEnabled = true, browseEnabled = true;
  std::string options;
  Walk({kWelcome, kLicense, kDir, kFinish}, [&] {
    if (!Await("welcome")) return;
    Press(SETUPDIALOG_NEXT);
    HWND page = Await("dir");
    if (!page) return;
    shownFolder = windriver::GetText(page, IDC_PAGE_EDIT);
    entryEnabled = Enabled(page, IDC_PAGE_EDIT);
    browseEnabled = Enabled(page, IDC_PAGE_PUSH);
    Press(SETUPDIALOG_BACK);
    page = Await("welcome");
    if (page) options = Options(page);
  });
  // The licence step is in the trace twice, once each way, without its page ever being awaited.
  EXPECT_EQ(gTrace, "welcome=10781 licence=-1 dir=10780 licence=-1 welcome=0");
  EXPECT_EQ(shownFolder, folder);
  EXPECT_FALSE(entryEnabled);
  EXPECT_FALSE(browseEnabled);
  EXPECT_EQ(options, "221+ 222*+ 223-");  // the mode is derived again
}

TEST_F(Pages, WelcomeWarningComesBeforeThePageOnTheDaysItIsMeantFor) {
  struct {
    const char* warning;
    const char* box;  // null: none
  } cases[] = {
      {"ShowOnly=<2000-01-01\nOld news", nullptr},
      {"ShowOnly=>2000-01-01\nNews since 2000", "Product|News since 2000"},
      {"ShowOnly=<2999-12-31\nUntil 2999", "Product|Until 2999"},
      {"Always", "Product|Always"},
  };
  for (const auto& c : cases) {
    SetUp();
    Product("1.0");
    Config("WelcomeWarning", c.warning);
    Config("WelcomeMsg", "First line\r\nsecond line");
    std::string box, subtitle;
    Walk({kWelcome, kFinish}, [&] {
      // The box is modal: the page cannot run before it is answered.
      HWND found = windriver::FindTopWindow(windriver::Query::Dialog().Thread(testThread).Except(frame->Hwnd()),
                                            c.box ? kTimeout : 1500);
      // The box is recorded as "caption|text" and answered OK so the page can run; an expected box
      // is waited for up to kTimeout, an unexpected one only 1500 ms, so those cases do not stall.
      if (found) {
        box = windriver::GetText(found) + "|" + windriver::BoxText(found);
        windriver::Click(found, IDOK);
      }
      if (Await("welcome")) subtitle = Subtitle();
    });
    EXPECT_EQ(box, c.box ? c.box : "") << c.warning;
    // The subtitle is the welcome message's first line in every case, box or not.
    EXPECT_EQ(subtitle, "First line") << c.warning;
  }
}

TEST_F(Pages, LicenceComesFromTheLanguagesFileAndGatesNext) {
  struct {
    const char* library;
    int languageId;
    const char* shown;  // start of the text in the edit
  } cases[] = {
      {"setupenglish.dll", 9, "English terms of Product 2.0\r\nline two\r\n"},
      {"setupgerman.dll", 7, "Deutsche Bedingungen\r\n"},
      {"setupfrench.dll", 12, "Conditions\r\nfran\xE7" "aises\r\n"},
      {"setuphungarian.dll", 14, "English terms of Product 2.0\r\nline two\r\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    // The case's library, loaded for this case only, decides which file the page reads.
    LanguageLibrary language(c.library, c.languageId);
    Product("2.0");
    // All three files are written in each case; the German library picks LIZENZ.TXT, the French
    // LICENSEFR.TXT, and the English and Hungarian ones LICENSE.TXT, with $PROGRAM filled and
    // lines ending in CRLF.
    ASSERT_TRUE(WriteFileBytes(folder + "\\LICENSE.TXT", "English terms of $PROGRAM\nline two\n"));
    ASSERT_TRUE(WriteFileBytes(folder + "\\LIZENZ.TXT", "Deutsche Bedingungen\r\n"));
    ASSERT_TRUE(WriteFileBytes(folder + "\\LICENSEFR.TXT", "Conditions\nfran\xE7" "aises\n"));
    std::string text;
    std::vector<bool> next;  // Next enabled: at first, checked, unchecked, checked again
    Walk({kWelcome, kLicense, kDir, kFinish}, [&] {
      if (!Await("welcome")) return;
      Press(SETUPDIALOG_NEXT);
      HWND page = Await("licence");
      if (!page) return;
      text = windriver::GetText(page, IDC_PAGE_EDIT);
      next.push_back(NextEnabled());
      for (int i = 0; i < 3; i++) {
        windriver::Click(page, IDC_LICENSE_ACCEPT);
        next.push_back(NextEnabled());
      }
      Press(SETUPDIALOG_NEXT);
      Await("dir");
    });
    EXPECT_EQ(text, c.shown) << c.library;
    // Next stays disabled until the accept box is checked and follows each click after: off, on,
    // off, on.
    EXPECT_EQ(next, std::vector<bool>({false, true, false, true})) << c.library;
    // The licence page's result is followed by the folder page, so acceptance let the walk go on.
    EXPECT_NE(gTrace.find("licence=10781 dir="), std::string::npos) << gTrace;
  }
}

TEST_F(Pages, LicenceWithoutFileShowsTheBuiltInAgreement) {
  struct {
    const char* library;
    int languageId;
    const char* start;
  } cases[] = {
      {"setupenglish.dll", 9, "LICENCE AGREEMENT FOR Product 3.1\r\n\r\n"},
      {"setupgerman.dll", 7, "LIZENZVERTRAG F\xDCR Product 3.1\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SetUp();
    LanguageLibrary language(c.library, c.languageId);
    Product("3.1");
    std::string text;
    // No licence file is written, so the built-in agreement shows with the title filled; only its
    // start is compared.
    Walk({kLicense, kFinish}, [&] {
      HWND page = Await("licence");
      if (page) text = windriver::GetText(page, IDC_PAGE_EDIT);
    });
    EXPECT_EQ(text.substr(0, strlen(c.start)), c.start) << c.library;
  }
}

// The print button prints the licence shown on the default printer through the print
// dialog; a cancelled dialog prints nothing.
TEST_F(Pages, LicencePrintsOnTheChosenPrinter) {
  std::string output = folder + "\\printed.ps";
  // An empty result means the test printer is installed and prints into output.
  ASSERT_EQ(InstallTestPrinter(output), "");
  Product("3.1");
  for (int button : {IDCANCEL, IDOK}) {
    DeleteFileA(output.c_str());
    std::string dialogCaption;
    Walk({kLicense, kFinish}, [&] {
      HWND page = Await("licence");
      if (!page) return;
      // Posted, not sent, so the driver is not held while the print dialog runs modally on the
      // frame's thread.
      PostMessageA(GetDlgItem(page, IDC_PAGE_PUSH), BM_CLICK, 0, 0);
      HWND dialog = windriver::FindTopWindow(
          windriver::Query::Dialog().Thread(testThread).Except(frame->Hwnd()), kTimeout);
      if (!dialog) return;
      dialogCaption = windriver::GetText(dialog);
      windriver::Click(dialog, button);
      // The page is awaited again after the dialog closes, so the wizard is cancelled only after
      // printing has been started or dropped.
      windriver::WaitGone(dialog);
      Await("licence");
    });
    EXPECT_FALSE(dialogCaption.empty()) << "no print dialog";
    std::string document;
    // The file is polled for up to 20 s after OK until it holds "%%EOF"; after Cancel, 2 s of
    // polling confirm that nothing arrives.
    for (DWORD start = GetTickCount(); GetTickCount() - start < (button == IDOK ? 20000u : 2000u); Sleep(100)) {
      document = ReadFileBytes(output);
      if (document.find("%%EOF") != std::string::npos) break;
    }
    if (button == IDOK) {
      EXPECT_EQ(document.find("%!PS"), 0u) << document.substr(0, 100);
      EXPECT_GE(PostScriptPages(document), 1);
    } else {
      // ReadFileBytes yields "(missing)" when no file exists, which is what Cancel must leave.
      EXPECT_EQ(document, "(missing)");
    }
  }
}

TEST_F(Pages, FolderEntryIsFixedAfterThePageWhicheverWayItWasLeft) {
  struct {
    const char* entered;
    int button;
    const char* folder;
  } cases[] = {
      {"D:\\", SETUPDIALOG_NEXT, "D:\\Product"},
      {"D:\\Apps\\", SETUPDIALOG_NEXT, "D:\\Apps"},
      {"E:\\", SETUPDIALOG_BACK, "E:\\Product"},
  };
  for (const auto& c : cases) {
    SetUp();
    Product("1.0");
    gInstallDir = "C:\\Program Files\\Product";
    int limit = 0;
    Walk({kWelcome, kDir, kFinish}, [&] {
      if (!Await("welcome")) return;
      Press(SETUPDIALOG_NEXT);
      HWND page = Await("dir");
      if (!page) return;
      limit = (int)SendDlgItemMessageA(page, IDC_PAGE_EDIT, EM_GETLIMITTEXT, 0, 0);
      windriver::SetText(page, IDC_PAGE_EDIT, c.entered);
      Press(c.button);
      // Leaving by Back fixes the entry as Next does; the awaited page shows the frame has moved
      // on.
      Await(c.button == SETUPDIALOG_NEXT ? "finish" : "welcome");
    });
    EXPECT_STREQ(gInstallDir.c_str(), c.folder) << c.entered;
    // The entry accepts at most 64 characters.
    EXPECT_EQ(limit, 64);
  }
}

TEST_F(Pages, DeviceInstallationPassesTheFolderPageWithTheManagersFolder) {
  Product("1.0");
  Config("ActiveSyncInstall", "1");
  gCEAppMgrPath = "C:\\Program Files\\Device Manager\\CEAppMgr.exe";
  Walk({kWelcome, kDir, kFinish}, [&] {
    if (!Await("welcome")) return;
    Press(SETUPDIALOG_NEXT);
    Await("finish");
  });
  // Next is pressed once, on welcome, yet finish runs: the folder page passed itself, and the
  // folder is the manager's with the product name.
  EXPECT_EQ(gTrace, "welcome=10781 dir=10781 finish=0");
  EXPECT_STREQ(gInstallDir.c_str(), "C:\\Program Files\\Device Manager\\Product");
}

// Back from the page after it must get past it, or the walk would turn round there for good.
TEST_F(Pages, AdvertisementWithoutFileIsSkippedBothWays) {
  // Both a named file that does not exist and no Advertise key at all.
  const char* const advertised[] = {"missing.adv", nullptr};
  for (const char* advertise : advertised) {
    SetUp();
    Product("1.0");
    gInstallDir = "C:\\Product";
    if (advertise) Config("Advertise", advertise);
    Walk({kWelcome, kAdv, kDir, kFinish}, [&] {
      if (!Await("welcome")) return;
      Press(SETUPDIALOG_NEXT);
      if (!Await("dir")) return;
      Press(SETUPDIALOG_BACK);
      if (!Await("welcome")) return;
      Press(SETUPDIALOG_NEXT);
      if (!Await("dir")) return;
      Press(SETUPDIALOG_NEXT);
      if (Await("finish")) Press(SETUPDIALOG_CANCEL);
    });
    // The advertisement step is passed each time it is reached, forwards and back, so Back from
    // dir lands on welcome rather than on the step.
    EXPECT_EQ(gTrace, "welcome=10781 adv=-1 dir=10780 adv=-1 welcome=10781 adv=-1 dir=10781 finish=0")
        << (advertise ? advertise : "no Advertise key");
  }
}

TEST_F(Pages, AdvertisementShowsTheFilesTextsInTheUsersLanguage) {
  Product("1.0");
  Config("Advertise", "news.adv");
  // With the English library the .en variant of Teaser1 wins; Teaser2 has no line in the file and
  // comes from the template.
  ASSERT_TRUE(WriteFileBytes(folder + "\\news.adv",
                             "Product=Other Tool\r\nTeaser1=Plain teaser\r\nTeaser1.en=English teaser\r\n"
                             "Teaser1.de=Deutscher Text\r\nDescription=What it does\r\n"
                             "Url=http://localhost/other\r\n"));
  std::string title, subtitle, teaser1, teaser2, description, button;
  LOGFONTA font1 = {}, font2 = {};
  Walk({kWelcome, kAdv, kFinish}, [&] {
    if (!Await("welcome")) return;
    Press(SETUPDIALOG_NEXT);
    HWND page = Await("adv");
    if (!page) return;
    title = Title();
    subtitle = Subtitle();
    teaser1 = windriver::GetText(page, IDC_ADV_TEASER1);
    teaser2 = windriver::GetText(page, IDC_ADV_TEASER2);
    description = windriver::GetText(page, IDC_PAGE_EDIT);
    button = windriver::GetText(page, IDC_PAGE_PUSH);
    // Each teaser's font is read through its control's WM_GETFONT.
    GetObjectA((HFONT)SendDlgItemMessageA(page, IDC_ADV_TEASER1, WM_GETFONT, 0, 0), sizeof font1, &font1);
    GetObjectA((HFONT)SendDlgItemMessageA(page, IDC_ADV_TEASER2, WM_GETFONT, 0, 0), sizeof font2, &font2);
  });
  EXPECT_EQ(title, "News from the makers of Product");
  EXPECT_EQ(subtitle, "Our recommendation: Other Tool");
  EXPECT_EQ(teaser1, "English teaser");
  EXPECT_EQ(teaser2, "Have you met Other Tool yet?");  // the template's, with the product
  EXPECT_EQ(description, "What it does");
  EXPECT_EQ(button, "http://localhost/other");
  EXPECT_STREQ(font1.lfFaceName, "Arial");
  EXPECT_EQ(font1.lfWeight, FW_BOLD);
  EXPECT_STREQ(font2.lfFaceName, "Arial");
  // Both heights are negative character heights; negated, the second teaser's is smaller.
  EXPECT_LT(-font2.lfHeight, -font1.lfHeight);
}

TEST_F(Pages, FinishShowsThePictureOnTheButtonFace) {
  Product("1.0");
  Config("FinishMsg", "Enjoy the product.");
  std::string subtitle, text;
  BITMAP shape = {};
  COLORREF corner = CLR_INVALID, centre = CLR_INVALID;
  Walk({kWelcome, kFinish}, [&] {
    if (!Await("welcome")) return;
    Press(SETUPDIALOG_NEXT);
    HWND page = Await("finish");
    if (!page) return;
    subtitle = Subtitle();
    text = windriver::GetText(page, IDC_FINISH_TEXT);
    HBITMAP picture = (HBITMAP)SendDlgItemMessageA(page, IDC_FINISH_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0);
    // Without a bitmap on the control the checks below fail on the untouched shape and colours.
    if (!picture || !GetObjectA(picture, sizeof shape, &shape)) return;
    // GetPixel reads through a device context, so the bitmap is selected into a memory context and
    // the old object put back before the context is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    corner = GetPixel(dc, 0, 0);
    // A third of the way in lies inside the picture rather than its background.
    centre = GetPixel(dc, shape.bmWidth / 3, shape.bmHeight / 3);
    SelectObject(dc, old);
    DeleteDC(dc);
  });
  EXPECT_EQ(subtitle, "Product has been installed on your computer.");
  EXPECT_EQ(text, "Enjoy the product.");
  EXPECT_EQ(shape.bmWidth, 96);
  EXPECT_EQ(shape.bmHeight, 96);
  EXPECT_EQ(corner, GetSysColor(COLOR_BTNFACE));  // the red background, mapped
  EXPECT_NE(centre, RGB(255, 0, 0));
  EXPECT_NE(centre, GetSysColor(COLOR_BTNFACE));  // the picture itself is there
}

TEST_F(Pages, WelcomeShowsTheProgramsIconNamedByIdIcon) {
  // Only "2" is expected to give an icon from setup.exe's resources; "77" leaves the icon control
  // empty.
  const char* const ids[] = {"2", "77"};
  for (const char* id : ids) {
    SetUp();
    Product("1.0");
    Config("IdIcon", id);
    HICON shown = nullptr;
    Walk({kWelcome, kFinish}, [&] {
      if (Await("welcome"))
        shown = (HICON)SendDlgItemMessageA(frame->Hwnd(), SETUPDIALOG_ICON, STM_GETICON, 0, 0);
    });
    EXPECT_EQ(shown != nullptr, std::string(id) == "2") << id;
  }
}

}  // namespace

namespace {

// The same edge through setup.exe as a user starts it: the uninstall entry of an earlier
// installation of this version, written by the test, steers the real program's pages.
TEST(PagesInSetup, SameVersionInstalledKeepsTheInstalledFolderAndSkipsTheLicence) {
  const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string base = SCRATCH(std::string("pages\\") + test).Dir();
  // Separate empty folders for the program and for the earlier installation.
  std::string dist = EmptyFolder(base + "\\dist"), installed = EmptyFolder(base + "\\installed");
  for (const char* file : {"setup.exe", "setupenglish.dll"})
    ASSERT_TRUE(CopyFileA((std::string(ZOLAN_DIST_DIR) + "\\" + file).c_str(), (dist + "\\" + file).c_str(), FALSE));
  // The file names another folder as InstallPath, yet the folder page is expected to show the
  // installed one.
  ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg",
                             "AppName=Product\r\nAppVersion=5.02\r\nIniKey=PagesTestProduct\r\nInstallPath=*C:\\\\Elsewhere\r\n"));
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  RegSetValueExA(key, "UninstallPath", 0, REG_SZ, (const BYTE*)installed.c_str(), (DWORD)installed.size() + 1);
  // Five bytes: "5.02" and its terminator.
  RegSetValueExA(key, "DisplayVersion", 0, REG_SZ, (const BYTE*)"5.02", 5);
  RegCloseKey(key);

  windriver::Process setup;
  // Started in dist, where setup.cfg and the language library lie, with the English language asked
  // for.
  ASSERT_TRUE(setup.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL", dist.c_str()));
  HWND frame = setup.FindTopWindow(windriver::Query::Dialog().Title("Product Setup", true), kTimeout);
  ASSERT_TRUE(frame);
  // A page is there once the frame's title names its step and the page holds the focus.
  auto page = [&](const char* title) -> HWND {
    for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(40)) {
      // The focused control's parent is the page dialog; focus on the frame itself does not count.
      HWND focus = windriver::FocusOf(frame);
      HWND dialog = focus ? GetParent(focus) : nullptr;
      if (windriver::GetText(frame, SETUPDIALOG_TITLE) == title && dialog && dialog != frame) return dialog;
    }
    return nullptr;
  };
  HWND welcome = page("Welcome to the setup of Product 5.02");
  ASSERT_TRUE(welcome);
  EXPECT_EQ(Options(welcome), "221+ 222*+ 223-");
  windriver::Click(frame, SETUPDIALOG_NEXT);
  // The folder page follows at once; with its controls disabled the focus stays on Next.
  std::string folder, title;
  bool entryEnabled = true;
  // Polls until the edit exists and the title is the folder page's, then reads the entry.
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(40)) {
    HWND entry = windriver::FindControl(frame, IDC_PAGE_EDIT, "Edit");
    title = windriver::GetText(frame, SETUPDIALOG_TITLE);
    if (entry && title == "Installation folder") {
      folder = windriver::GetText(entry);
      entryEnabled = IsWindowEnabled(entry) != 0;
      break;
    }
  }
  EXPECT_EQ(title, "Installation folder");
  EXPECT_EQ(folder, installed);
  EXPECT_FALSE(entryEnabled);
  windriver::Click(frame, SETUPDIALOG_BACK);
  EXPECT_TRUE(page("Welcome to the setup of Product 5.02"));
  windriver::Click(frame, SETUPDIALOG_CANCEL);
  // The cancel question, not the frame: both are dialogs of the program.
  HWND question = setup.FindTopWindow(windriver::Query::Dialog().Except(frame), kTimeout);
  ASSERT_TRUE(question);
  EXPECT_EQ(windriver::GetText(question), "Product Setup");
  windriver::Click(question, IDNO);
  // Preset to 1 so that 0 shows Wait filled in the program's own exit code.
  DWORD code = 1;
  EXPECT_TRUE(setup.Wait(kTimeout, &code));
  EXPECT_EQ(code, 0u);
  // This test has no fixture, so it removes the entry itself.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
}

}  // namespace
