// setup.exe's jobs and its installation driver, started as a user would start them from a
// copy of the distribution folder, with the real registry and files, the test hook library
// (tools/testhook) recording every hook call, and every box and wizard page answered by the
// window driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ids/copy.h"
#include "ids/pages.h"
#include "setup/setupdialog.h"
#include "support/testfiles.h"
#include "support/testprogram.h"
#include "support/testzip.h"
#include "support/windriver.h"

namespace {

typedef std::vector<std::string> Strings;

const DWORD kTimeout = 30000;
const char kAppKey[] = "Software\\Zolan\\DriverTest";
const char kSharedTools[] = "Software\\Microsoft\\Shared Tools";
const char kDeviceManagerKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DriverTestProduct";

// The English texts the program shows.
const char kTitle[] = "Zolan Setup";
const char kNoConfig[] = "The configuration file setup.cfg cannot be read.\n\nThe installation stops.";
const char kNoDao[] =
    "The program needs the database engine DAO 3.6, which cannot be loaded on this computer.\n\n"
    "The installation stops.";
const char kNoDeviceManager[] =
    "The installation for a mobile device needs the device application manager (CEAppMgr.exe), "
    "which is not installed on this computer.\n\nThe installation stops.";
const char kCancelQuestion[] = "The installation is not complete yet. Do you want to go on with it?";

// Texts of the default pages that a product without an advertisement file shows, in walking
// order (the advertisement step skips itself).
const Strings kDefaultPages = {
    "Choose how Setup installs the program, then click Next to continue.",
    "Read the agreement below. To install the program, you must accept its terms.",
    "Setup installs the program in the folder below. To install it in another folder, click Browse and choose the folder.",
    "copy page", "Click Next to create the shortcuts.", "Click Finish to close the wizard."};
const char kLicensePage[] = "Read the agreement below. To install the program, you must accept its terms.";

Strings Lines(const std::string& text) {
  Strings lines;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    size_t stop = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

// A value as setup.cfg writes it: a backslash is escaped.
std::string Escaped(const std::string& value) {
  std::string text;
  for (char c : value) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return text;
}

bool HasLine(const std::string& text, const std::string& part) {
  for (const std::string& line : Lines(text))
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// --- Registry, read and written directly ---

void DeleteKey(const char* path) {
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, path);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, path);
}

bool SetValue(const char* path, const char* name, const std::string& text) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr))
    return false;
  LONG rc = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Type and bytes of a value; type 0 when it is absent.
std::string ReadValue(const char* path, const char* name, DWORD* type) {
  *type = 0;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key)) return "(no key)";
  BYTE data[1024];
  DWORD size = sizeof data;
  LONG rc = RegQueryValueExA(key, name, nullptr, type, data, &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string((const char*)data, size) : "(absent)";
}

bool KeyExists(const char* path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key)) return false;
  RegCloseKey(key);
  return true;
}

// The registry keys the driver reads are put back as they were after each test.
class SAVEDVALUE {
public:
  SAVEDVALUE(const char* path, const char* name) : path(path), name(name) {
    value = ReadValue(path, name, &type);
  }
  ~SAVEDVALUE() {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)) return;
    if (type)
      RegSetValueExA(key, name, 0, type, (const BYTE*)value.data(), (DWORD)value.size());
    else
      RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
  SAVEDVALUE(const SAVEDVALUE&) = delete;
  SAVEDVALUE& operator=(const SAVEDVALUE&) = delete;

private:
  const char* path;
  const char* name;
  std::string value;
  DWORD type;
};

// --- The program in a private distribution folder ---

class Driver : public ::testing::Test {
protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = SCRATCH(std::string("driver\\") + test).Dir();
    dist = EmptyFolder(base + "\\dist");
    log = base + "\\run.log";
    hookLog = base + "\\hook.log";
    ASSERT_TRUE(CopyProgram(dist));
    // A wizard walked to its end installs this.
    ASSERT_TRUE(WriteTestZip(dist + "\\setup.fil", {{"driver.txt", "driver test"}}));
    DeleteKey(kAppKey);
    DeleteKey(kUninstallKey);
    DeleteKey((std::string(kSharedTools) + "\\dao360.dll").c_str());
    DeleteKey((std::string(kSharedTools) + "\\dao350.dll").c_str());
    DeleteKey((std::string(kSharedTools) + "\\DAO350").c_str());
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kSharedTools, "SharedFilesDir");
    DeleteKey(kDeviceManagerKey);
  }
  void TearDown() override {
    DeleteKey(kAppKey);
    DeleteKey(kUninstallKey);
    DeleteKey((std::string(kSharedTools) + "\\dao360.dll").c_str());
    DeleteKey((std::string(kSharedTools) + "\\dao350.dll").c_str());
    DeleteKey((std::string(kSharedTools) + "\\DAO350").c_str());
    DeleteKey(kDeviceManagerKey);
  }

  // The test hook beside the program, recording into hookLog; settings are lines of its
  // [hook] section.
  void UseHook(const std::string& settings = "") {
    ASSERT_TRUE(CopyInto("SETUPHOOK.dll", ZOLAN_TOOLS_DIR, dist));
    ASSERT_TRUE(WriteFileBytes(dist + "\\testhook.ini", "[hook]\r\nRecord=" + hookLog + "\r\n" + settings));
  }
  std::string HookCalls() const { return PathExists(hookLog) ? ReadFileBytes(hookLog) : ""; }
  void Config(const std::string& text) { ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg", text)); }

  bool Start(const std::string& arguments, const std::string& folder = "", const std::string& exe = "") {
    std::string program = exe.empty() ? dist + "\\setup.exe" : exe;
    process.Terminate();  // closes the handles of the run before
    return process.Start("\"" + program + "\" /LANG:ENGL /LOGIT:" + log + " " + arguments,
                         (folder.empty() ? dist : folder).c_str());
  }
  // Waits for the end; the exit code, or -1 when the program did not end in time.
  int Finish() {
    DWORD code = 0;
    int result = process.Wait(kTimeout, &code) ? (int)code : -1;
    CloseProgramGroup();
    return result;
  }
  // A completed wizard makes the program group and opens it in the shell; that window's
  // process would outlive the test and hold its output open.
  void CloseProgramGroup() {
    if (!PathExists(log) || !HasLine(Log(), "SETUP::Install open ")) return;
    HWND shell = windriver::FindTopWindow(windriver::Query().Title("Product", true), 10000);
    if (shell) {
      windriver::Close(shell);
      windriver::WaitGone(shell);
    }
  }
  std::string Log() const { return ReadFileBytes(log); }

  // The next message box ("caption|text"), answered with the button; empty when none came.
  // The wizard frame, when there is one, is no box even while it is still visible.
  std::string AnswerBox(int button) {
    windriver::Query query = windriver::Query::Dialog();
    if (frame) query.Except(frame);
    HWND box = process.FindTopWindow(query, kTimeout);
    if (!box) return "";
    std::string seen = windriver::GetText(box) + "|" + windriver::BoxText(box);
    windriver::PressButton(button)(box);
    windriver::WaitGone(box, 5000);
    return seen;
  }

  // The wizard frame, once it shows its first page.
  HWND Frame(const char* caption) {
    frame = process.FindTopWindow(windriver::Query::Dialog().Title(caption, true), kTimeout);
    page = nullptr;
    return frame;
  }
  // Waits for the next page and returns its text; the copy page, once its copy is done, is
  // "copy page".
  std::string NextPage() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeout) {
      HWND bar = windriver::FindControl(frame, IDC_COPY_PROGRESS, "msctls_progress32");
      if (bar && bar != page) {
        page = bar;
        windriver::WaitControl(frame, SETUPDIALOG_NEXT, "Button", kTimeout);
        return "copy page";
      }
      HWND text = windriver::FindControl(frame, IDC_PAGE_TEXT);
      if (text && text != page) {
        page = text;
        std::string shown = windriver::GetText(text);
        // The test hook's page names the product once its page function runs.
        return shown.rfind("Hook page for", 0) == 0 ? "hook page" : shown;
      }
      Sleep(30);
    }
    return "(no page)";
  }
  // Waits for the button (a frame button, or one of the page) to be enabled and presses it.
  bool Press(int button) { return windriver::Click(windriver::WaitControl(frame, button, "Button", kTimeout)); }
  // Checks the licence page's acceptance box once the page holds Next back, so that the
  // check is not made before the page starts to watch it.
  void AcceptLicense() {
    HWND next = windriver::FindControl(frame, SETUPDIALOG_NEXT, "Button");
    for (DWORD start = GetTickCount(); IsWindowEnabled(next) && GetTickCount() - start < kTimeout;) Sleep(30);
    Press(IDC_LICENSE_ACCEPT);
  }
  // Walks every page with Next (accepting the licence on its way) and leaves the last one with
  // its relabelled Cancel; the texts of the pages seen.
  Strings WalkToTheEnd() {
    Strings seen;
    for (;;) {
      std::string shown = NextPage();
      seen.push_back(shown);
      if (shown == kDefaultPages.back() || shown == "(no page)") {
        Press(SETUPDIALOG_CANCEL);
        return seen;
      }
      if (shown == kLicensePage) AcceptLicense();
      Press(SETUPDIALOG_NEXT);
    }
  }
  // Cancels on the current page and answers the question whether to go on with No.
  std::string CancelWizard() {
    Press(SETUPDIALOG_CANCEL);
    return AnswerBox(IDNO);
  }

  // Installs "Product" as far as its checks go: when they pass, the wizard comes and is
  // cancelled after the hook's first call; otherwise the box with stopText ends the run
  // before any hook call.
  void RunChecks(bool pass, const char* stopText, const char* what) {
    ASSERT_TRUE(Start("")) << what;
    if (pass) {
      ASSERT_TRUE(Frame("Product Setup")) << what;
      NextPage();
      CancelWizard();
      EXPECT_TRUE(HasLine(HookCalls(), "SetupHook code=1 text=(null)")) << what;
    } else {
      EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|" + stopText) << what;
      EXPECT_EQ(HookCalls(), "") << what;
    }
    EXPECT_EQ(Finish(), 0) << what;
  }

  SAVEDVALUE sharedFiles{kSharedTools, "SharedFilesDir"};
  std::string base, dist, log, hookLog;
  windriver::Process process;
  HWND frame = nullptr;
  HWND page = nullptr;
};

// --- WRITEREG and DELETEREG ---

TEST_F(Driver, WriteRegWritesTheDataAndAZeroByte) {
  struct {
    const char* arguments;
    const char* name;
    std::string bytes;
  } cases[] = {
      {"/WRITEREG:DriverTest|Color|blue", "Color", std::string("blue\0", 5)},
      {"/WRITEREG:DriverTest|Name", "Name", std::string("\0", 1)},
      {"-WRITEREG DriverTest|Mixed|a;b\xE4", "Mixed", std::string("a;b\xE4\0", 5)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(c.arguments));
    EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|The setting has been written to the registry.") << c.arguments;
    EXPECT_EQ(Finish(), 0);
    DWORD type;
    EXPECT_EQ(ReadValue(kAppKey, c.name, &type), c.bytes) << c.arguments;
    EXPECT_EQ(type, (DWORD)REG_BINARY) << c.arguments;
  }
}

TEST_F(Driver, WriteRegWithoutKeyNameFails) {
  ASSERT_TRUE(Start("/WRITEREG:|Color|blue"));
  EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|The setting could not be written to the registry.");
  EXPECT_EQ(Finish(), 0);
  DWORD type;
  ReadValue("Software\\Zolan", "Color", &type);
  EXPECT_EQ(type, 0u);
}

TEST_F(Driver, DeleteRegDeletesOneValueWithoutAMessage) {
  ASSERT_TRUE(SetValue(kAppKey, "Color", "blue"));
  ASSERT_TRUE(SetValue(kAppKey, "Keep", "x"));
  ASSERT_TRUE(Start("/DELETEREG:DriverTest|Color"));
  EXPECT_EQ(Finish(), 0);  // a box would keep the program from ending
  DWORD type;
  ReadValue(kAppKey, "Color", &type);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(ReadValue(kAppKey, "Keep", &type), std::string("x\0", 2));
  // A missing value: still no message.
  ASSERT_TRUE(Start("/DELETEREG:DriverTest|Color"));
  EXPECT_EQ(Finish(), 0);
}

// --- Job precedence ---

TEST_F(Driver, OneJobRunsByPrecedence) {
  struct {
    const char* arguments;
    const char* ran;
    const char* notRan;
  } cases[] = {
      {"/ORDER /REMOVE", "ORDER::Run", "SETUP::Uninstall"},
      {"/REMOVE /ORDERFORM", "ORDER::Run", "SETUP::Uninstall"},
      {"/REMOVE /DELETEREG:DriverTest|X", "AppMain DELETEREG DriverTest|X", "SETUP::Uninstall"},
      {"/REMOVE", "SETUP::Uninstall", "SETUP::Install"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Start(c.arguments));
    if (std::string(c.ran) == "ORDER::Run") {
      // The order form reports the missing order.cfg, goes on without it and is cancelled.
      EXPECT_NE(AnswerBox(IDYES), "") << c.arguments;
      ASSERT_TRUE(Frame("Order form - ")) << c.arguments;
      EXPECT_EQ(CancelWizard(), "Order form - |Do you want to continue with your order?") << c.arguments;
      frame = nullptr;
    }
    if (std::string(c.ran) == "SETUP::Uninstall") {
      // No key: nothing to remove.
      EXPECT_EQ(AnswerBox(IDOK), "Zolan Uninstall|Files missing or this software has already been uninstalled!")
          << c.arguments;
    }
    EXPECT_EQ(Finish(), 0) << c.arguments;
    std::string text = Log();
    EXPECT_TRUE(HasLine(text, c.ran)) << c.arguments;
    EXPECT_FALSE(HasLine(text, c.notRan)) << c.arguments;
  }
}

// --- ADMIN ---

TEST_F(Driver, AdminWithoutHookLibraryAsksTheDefaultHook) {
  ASSERT_TRUE(Start("/ADMIN:X"));
  EXPECT_EQ(Finish(), 0);  // neither printer command: no box
  EXPECT_TRUE(HasLine(Log(), "AppMain ADMIN X returned 1"));

  ASSERT_TRUE(Start("/ADMIN:ADDPRINTER"));
  EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|The printer has been added.");
  EXPECT_EQ(Finish(), 0);
}

TEST_F(Driver, AdminCallsTheHookLibraryOnce) {
  struct {
    const char* result;
    const char* arguments;
    const char* box;
    const char* value;
  } cases[] = {
      {"1", "/ADMIN:addprinter", "The printer has been added.", "addprinter"},
      {"7", "-ADMIN REMOVEPRINTER", "The printer has been removed.", "REMOVEPRINTER"},
      {"0", "/ADMIN:ADDPRINTER", nullptr, "ADDPRINTER"},
      {"1", "/ADMIN:OTHER", nullptr, "OTHER"},
  };
  for (const auto& c : cases) {
    DeleteFileA(hookLog.c_str());
    UseHook(std::string("AdminResult=") + c.result + "\r\n");
    ASSERT_TRUE(Start(c.arguments));
    if (c.box) {
      EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|" + c.box) << c.arguments;
    }
    EXPECT_EQ(Finish(), 0) << c.arguments;
    EXPECT_EQ(HookCalls(), std::string("SetupHook code=256 text=") + c.value + "\n") << c.arguments;
  }
}

// --- Start of an installation ---

TEST_F(Driver, MissingSetupCfgStopsBeforeAnyHookCall) {
  UseHook();
  ASSERT_TRUE(Start(""));
  EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|" + kNoConfig);
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(HookCalls(), "");
}

TEST_F(Driver, AutodirReadsSetupCfgBesideTheProgram) {
  // Inside a source tree the program starts in the tree, not in its build folder.
  std::string tree = base + "\\tree";
  std::string release = EmptyFolder(tree + "\\Release");
  ASSERT_TRUE(WriteFileBytes(tree + "\\main.cpp", ""));
  ASSERT_TRUE(CopyInto("setup.exe", dist, release));
  ASSERT_TRUE(CopyInto("setupenglish.dll", dist, tree));
  ASSERT_TRUE(WriteFileBytes(release + "\\setup.cfg", "AppName=Product\r\n"));

  ASSERT_TRUE(Start("", "", release + "\\setup.exe"));
  EXPECT_EQ(AnswerBox(IDOK), std::string(kTitle) + "|" + kNoConfig);
  EXPECT_EQ(Finish(), 0);

  ASSERT_TRUE(Start("/AUTODIR", "", release + "\\setup.exe"));
  ASSERT_TRUE(Frame("Product Setup")) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(NextPage(), kDefaultPages[0]);
  EXPECT_EQ(CancelWizard(), std::string("Product Setup|") + kCancelQuestion);
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(HasLine(Log(), "AppMain AUTODIR " + release + ", ok=1"));
}

// The DAO 3.6 engine, registered in each of the ways the check knows; the stand-in library
// is tools\dao\dao360.dll.
TEST_F(Driver, DaoCheckLoadsTheRegisteredEngine) {
  std::string engine = std::string(ZOLAN_TOOLS_DIR) + "\\dao\\dao360.dll";
  std::string sharedFiles = base + "\\shared\\";
  std::string dao350 = std::string(ZOLAN_TOOLS_DIR) + "\\dao\\dao350.dll";
  struct {
    const char* what;
    const char* subkey;  // below Shared Tools; null: SharedFilesDir itself
    std::string path;
    bool present;
  } cases[] = {
      {"nothing registered", nullptr, "", false},
      {"shared files folder", nullptr, sharedFiles, true},
      {"shared files folder without the engine", nullptr, base + "\\", false},
      {"dao360.dll path", "dao360.dll", engine, true},
      {"dao350.dll path, 350 made 360", "dao350.dll", dao350, true},
      {"DAO350 path, 350 made 360", "DAO350", dao350, true},
      {"dao360.dll path to a missing file", "dao360.dll", base + "\\dao360.dll", false},
  };
  for (const auto& c : cases) {
    SetUp();
    EmptyFolder(sharedFiles + "DAO");
    ASSERT_TRUE(CopyInto("dao360.dll", std::string(ZOLAN_TOOLS_DIR) + "\\dao", sharedFiles + "DAO"));
    UseHook();
    Config("AppName=Product\r\nCheckDll=odbc|dao360\r\n");
    if (!c.path.empty()) {
      if (c.subkey)
        ASSERT_TRUE(SetValue((std::string(kSharedTools) + "\\" + c.subkey).c_str(), "Path", c.path));
      else
        ASSERT_TRUE(SetValue(kSharedTools, "SharedFilesDir", c.path));
    }
    RunChecks(c.present, kNoDao, c.what);
  }
}

TEST_F(Driver, DeviceInstallationNeedsTheRegisteredManager) {
  std::string manager = std::string(ZOLAN_TOOLS_DIR) + "\\progrecorder.exe";
  struct {
    const char* what;
    const char* activeSync;
    std::string registered;  // empty: no registration
    bool passes;
  } cases[] = {
      {"not asked for", "0", "", true},
      {"not registered", "1", "", false},
      {"registered file missing", "2", base + "\\CEAppMgr.exe", false},
      {"registered", "1", manager, true},
  };
  for (const auto& c : cases) {
    SetUp();
    UseHook();
    Config(std::string("AppName=Product\r\nActiveSyncInstall=") + c.activeSync + "\r\n");
    if (!c.registered.empty()) {
      ASSERT_TRUE(SetValue(kDeviceManagerKey, "", c.registered));
    }
    RunChecks(c.passes, kNoDeviceManager, c.what);
  }
  EXPECT_TRUE(HasLine(Log(), "SETUP::CheckDeviceManager " + manager + ", found=1"));
}

// --- The wizard and what follows it ---

TEST_F(Driver, CompletedInstallationCallsTheHookInOrderAndShowsTheClosingMessage) {
  UseHook("Get=AppName|Missing\r\n");
  Config("AppName=Product\r\nAppVersion=2.5\r\nInstallPath=*C:\\\\Tools\\\\Product\r\n");
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(Frame("Product Setup")) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(WalkToTheEnd(), kDefaultPages);
  EXPECT_EQ(AnswerBox(IDOK), "Zolan Setup Product|Product has been installed successfully.");
  EXPECT_EQ(Finish(), 0);

  std::string expected =
      "SetupHook code=1 text=(null)\n"
      "NewSetupHook event=0 param=0 s1=0 s2=0 n=0 obj=steps:1,2,3,4,5,6,7,0,0,0,0,0,0,0,9\n"
      "NewSetupHook event=1 param=9 s1=0 s2=0 n=0 obj=config:v1\n"
      "Get AppName=Product\n"
      "Get Missing=<absent>\n";
  // The shortcuts step reports the program group it chose and the end of its links.
  char programs[MAX_PATH] = "";
  DWORD size = sizeof programs;
  RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
               "Programs", RRF_RT_REG_SZ, nullptr, programs, &size);
  for (int step = 1; step <= 7; step++) {
    std::string id = std::to_string(step);
    // Without an advertisement file its step skips itself (-1).
    expected += "NewSetupHook event=5 param=" + id + " s1=window s2=window n=page obj=0\n";
    // The copy thread's calls come while its page runs.
    if (step == 4)
      expected +=
          "NewSetupHook event=7 param=0 s1=window s2=window n=0 obj=0\n"
          "SetupHook code=8 text=C:\\Tools\\Product\n"
          "NewSetupHook event=8 param=0 s1=window s2=window n=0 obj=0\n";
    if (step == 5)
      expected += "NewSetupHook event=9 param=0 s1=0 s2=0 n=0 obj=" + std::string(programs) +
                  "\\Product\nNewSetupHook event=10 param=0 s1=0 s2=0 n=0 obj=0\n";
    expected += "NewSetupHook event=6 param=" + id + " s1=window s2=window n=page obj=" +
                (step == 7 ? "0" : step == 6 ? "-1" : "10781") + "\n";
  }
  expected +=
      "SetupHook code=2 text=C:\\Tools\\Product\n"
      "NewSetupHook event=2 param=1 s1=0 s2=0 n=0 obj=0\n";
  EXPECT_EQ(HookCalls(), expected);
  EXPECT_TRUE(HasLine(Log(), "SETUP::Install Product 2.5 into C:\\Tools\\Product"));
}

TEST_F(Driver, HookInsertsStepsAndChangesKeys) {
  // The hook's keys: a language variant that only the overlay after event 1 can apply, a
  // deleted key, and the closing message switched off.
  UseHook(
      "InsertSteps=1\r\nSet1=InstallPath.en=*C:\\From\\Hook\r\nSet2=NoFinalPopup=1\r\n"
      "Delete1=DeleteAfterExtract\r\n");
  std::string folder = EmptyFolder(base + "\\folder");
  ASSERT_TRUE(WriteFileBytes(folder + "\\keep.txt", "x"));
  Config("AppName=Product\r\nInstallPath=*" + Escaped(folder) + "\r\nDeleteAfterExtract=keep.txt\r\n");
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(Frame("Product Setup"));
  Strings pages = kDefaultPages;
  pages.insert(pages.begin() + 5, {"hook page", "hook page"});
  EXPECT_EQ(WalkToTheEnd(), pages);
  EXPECT_EQ(Finish(), 0);  // no closing message

  Strings calls = Lines(HookCalls());
  Strings enter;
  for (const std::string& call : calls)
    if (call.rfind("NewSetupHook event=5 ", 0) == 0 || call.rfind("Page ", 0) == 0) enter.push_back(call);
  Strings expected;
  for (int step : {1, 2, 3, 4, 5})
    expected.push_back("NewSetupHook event=5 param=" + std::to_string(step) + " s1=window s2=window n=page obj=0");
  for (int step : {101, 102}) {
    expected.push_back("NewSetupHook event=5 param=" + std::to_string(step) + " s1=window s2=window n=hookpage obj=" +
                       std::to_string(step + 900));
    expected.push_back("Page Hook page for Product");
  }
  for (int step : {6, 7})
    expected.push_back("NewSetupHook event=5 param=" + std::to_string(step) + " s1=window s2=window n=page obj=0");
  EXPECT_EQ(enter, expected);
  EXPECT_TRUE(HasLine(HookCalls(), "Set InstallPath.en=*C:\\From\\Hook -> 1"));
  EXPECT_TRUE(HasLine(HookCalls(), "Delete DeleteAfterExtract -> 1"));
  EXPECT_TRUE(HasLine(HookCalls(), "SetupHook code=2 text=C:\\From\\Hook"));
  EXPECT_TRUE(PathExists(folder + "\\keep.txt"));
}

TEST_F(Driver, NoFinalPopupSuppressesTheClosingMessage) {
  Config("AppName=Product\r\nNoFinalPopup=1\r\nInstallPath=*C:\\\\Tools\\\\Product\r\n");
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(Frame("Product Setup"));
  EXPECT_EQ(WalkToTheEnd().size(), kDefaultPages.size());
  EXPECT_EQ(Finish(), 0);
}

TEST_F(Driver, CancelledWizardStillDeletesTheExtractedFiles) {
  UseHook();
  std::string folder = EmptyFolder(base + "\\installed");
  EmptyFolder(folder + "\\sub");
  for (const char* name : {"a.txt", "sub\\b.txt", "c.txt"}) ASSERT_TRUE(WriteFileBytes(folder + "\\" + name, "x"));
  Config("AppName=Product\r\nInstallPath=*" + Escaped(folder) + "\r\nDeleteAfterExtract=a.txt||sub\\\\b.txt|missing.txt\r\n");
  ASSERT_TRUE(Start(""));
  ASSERT_TRUE(Frame("Product Setup"));
  EXPECT_EQ(NextPage(), kDefaultPages[0]);
  Press(SETUPDIALOG_NEXT);
  EXPECT_EQ(NextPage(), kDefaultPages[1]);
  EXPECT_EQ(CancelWizard(), std::string("Product Setup|") + kCancelQuestion);
  EXPECT_EQ(Finish(), 0);  // no closing message
  EXPECT_FALSE(PathExists(folder + "\\a.txt"));
  EXPECT_FALSE(PathExists(folder + "\\sub\\b.txt"));
  EXPECT_TRUE(PathExists(folder + "\\c.txt"));
  Strings calls = Lines(HookCalls());
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "NewSetupHook event=2 param=0 s1=0 s2=0 n=0 obj=0");
  EXPECT_FALSE(HasLine(HookCalls(), "SetupHook code=2"));
}

// The installation folder: an existing folder of an earlier installation wins; a stale one
// is passed over for InstallPath, absolute with "*" or below the program-files folder.
TEST_F(Driver, InstallationFolderFromTheUninstallEntryOrInstallPath) {
  DWORD type;
  std::string programFiles = ReadValue("Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", &type);
  programFiles = programFiles.c_str();  // without the terminator
  std::string earlier = base + "\\earlier";
  struct {
    const char* what;
    std::string uninstallPath;  // empty: none recorded
    const char* installPath;
    std::string folder;
  } cases[] = {
      {"absolute", "", "*D:\\Tools", "D:\\Tools"},
      {"below program files", "", "Product", programFiles + "\\Product"},
      {"earlier installation", earlier, "*D:\\Tools", earlier},
      {"stale earlier installation", base + "\\gone", "*D:\\Tools", "D:\\Tools"},
  };
  for (const auto& c : cases) {
    SetUp();
    EmptyFolder(earlier);
    if (!c.uninstallPath.empty()) {
      ASSERT_TRUE(SetValue(kUninstallKey, "UninstallPath", c.uninstallPath));
    }
    Config(std::string("AppName=Product\r\nIniKey=DriverTestProduct\r\nNoFinalPopup=1\r\nInstallPath=") +
           Escaped(c.installPath) + "\r\n");
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(Frame("Product Setup")) << c.what;
    NextPage();
    CancelWizard();
    EXPECT_EQ(Finish(), 0) << c.what;
    EXPECT_TRUE(HasLine(Log(), "SETUP::Install Product  into " + c.folder)) << c.what << "\n" << Log();
    // Looking up the earlier installation creates no uninstall key: a wizard cancelled
    // before the copy leaves the registry as it was.
    EXPECT_EQ(KeyExists(kUninstallKey), !c.uninstallPath.empty()) << c.what;
  }
}

// The built-in hook is asked for only while the new-style hook is still the dummy: a hook
// library keeps it out, also one without NewSetupHook (here a library without either entry
// point, which is reported and then runs without hooks).
TEST_F(Driver, BuiltinHookIsAskedForOnlyInPlaceOfTheDummy) {
  struct {
    const char* what;
    const char* library;  // copied as SETUPHOOK.dll; null: none
    const char* appName;
    const char* version;  // null: no AppVersion key
    const char* asked;    // the log line of the selection, null: not asked
  } cases[] = {
      {"Orq below 4.8", nullptr, "orq", "4.75", "version 4.75"},
      {"Orq from 4.8", nullptr, "ORQ", "4.8", "version 4.80"},
      {"Orq without version", nullptr, "Orq", nullptr, "version 4.00"},
      {"another product", nullptr, "Orquestra", "4.75", nullptr},
      {"hook library", "SETUPHOOK.dll", "Orq", "4.75", nullptr},
      {"library without entry points", "dao\\dao360.dll", "Orq", "4.75", nullptr},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.library) {
      ASSERT_TRUE(CopyFileA((std::string(ZOLAN_TOOLS_DIR) + "\\" + c.library).c_str(),
                            (dist + "\\SETUPHOOK.dll").c_str(), FALSE));
      ASSERT_TRUE(WriteFileBytes(dist + "\\testhook.ini", "[hook]\r\nRecord=" + hookLog + "\r\n"));
    }
    Config(std::string("AppName=") + c.appName + "\r\n" + (c.version ? std::string("AppVersion=") + c.version : ""));
    ASSERT_TRUE(Start(""));
    frame = nullptr;
    bool withoutEntryPoints = c.library && std::string(c.library) != "SETUPHOOK.dll";
    if (withoutEntryPoints) {
      std::string box = AnswerBox(IDYES);  // go on after the assertion
      EXPECT_NE(box.find("fpSetupHook"), std::string::npos) << box;
    }
    ASSERT_TRUE(Frame((std::string(c.appName) + " Setup").c_str())) << c.what << "\n" << windriver::DescribeWindows(0, process.Id());
    NextPage();
    CancelWizard();
    EXPECT_EQ(Finish(), 0) << c.what;
    std::string text = Log();
    if (c.asked) {
      EXPECT_TRUE(HasLine(text, std::string("SETUP::SelectBuiltinHook ") + c.asked)) << c.what;
    } else {
      EXPECT_FALSE(HasLine(text, "SETUP::SelectBuiltinHook")) << c.what;
    }
    // Without a library the built-in hook answers the events of Orq and the dummy those of
    // any other product; with a library, neither does.
    EXPECT_EQ(HasLine(text, "SETUP::NewSetupHookDummy 0 0 "), c.library == nullptr && !c.asked) << c.what;
    EXPECT_EQ(HasLine(text, "SETUP::NewSetupHookORQ 0 0 "), c.asked != nullptr) << c.what;
  }
}

}  // namespace
