// The file installation, through setup.exe in a distribution folder made by each test: the
// wizard is walked by the window driver as a user would, and the results are read back from
// the disk and the registry directly. The product's service is a copy of progrecorder that
// appends each call to a log; the test hook library records the hook calls.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ids/copy.h"
#include "setup/setupdialog.h"
#include "support/testfiles.h"
#include "support/testprogram.h"
#include "support/testzip.h"
#include "support/windriver.h"

namespace {

typedef std::vector<std::string> Strings;

const DWORD kTimeout = 30000;
const char kIniKey[] = "ZolanInstallTest";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZolanInstallTest";
// Classes the tests register, removed before and after each test.
const char* const kClasses[] = {".zit", "ZitFile", ".zio", "ZioFile", ".zix", "ZixFile"};

// Step titles of the English library, the way the walk tells pages apart.
const char kWelcome[] = "Welcome";
const char kLicence[] = "Licence agreement";
const char kFolder[] = "Installation folder";
const char kCopy[] = "Copying files";
const char kLinks[] = "Shortcuts";
const char kFinish[] = "Installation complete";

const char kRetryText[] =
    "The file $FILE cannot be written.\n\nIt may be in use: close Zit and every other program that uses it, then "
    "click Yes to try again. Click No to stop copying.";
const char kCopyDone[] = "The files have been copied. Click Next to continue.";

Strings Lines(const std::string& text) {
  Strings lines;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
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

std::string Replaced(std::string text, const std::string& find, const std::string& with) {
  for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at + with.size()))
    text.replace(at, find.size(), with);
  return text;
}

// --- Registry, read directly ---

void DeleteTree(HKEY root, const char* path) {
  RegDeleteTreeA(root, path);
  RegDeleteKeyA(root, path);
}

bool KeyExists(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key)) return false;
  RegCloseKey(key);
  return true;
}

// A REG_SZ value as text; "(absent)" or "(no key)" otherwise, "(type n)" for another type.
std::string StringValue(HKEY root, const std::string& path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return "(no key)";
  char data[8192];
  DWORD size = sizeof data - 1, type = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "(absent)";
  if (type != REG_SZ) return "(type " + std::to_string(type) + ")";
  data[size] = 0;
  return data;
}

// Names of the values of a key (Wine enumerates them sorted).
Strings ValueNames(HKEY root, const char* path) {
  Strings names;
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key)) return names;
  char name[512];
  for (DWORD i = 0;; i++) {
    DWORD size = sizeof name;
    if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(name);
  }
  RegCloseKey(key);
  return names;
}

// Last write time of a file as local "YYYY-MM-DD hh:mm:ss".
std::string FileTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "(missing)";
  FILETIME local;
  SYSTEMTIME t;
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &t);
  char text[32];
  snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
           t.wSecond);
  return text;
}

// --- The program in a distribution folder of the test's own ---

class Install : public ::testing::Test {
protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = SCRATCH(std::string("install\\") + test).Dir();
    dist = EmptyFolder(base + "\\dist");
    target = base + "\\Product";
    log = base + "\\run.log";
    hookLog = base + "\\hook.log";
    serviceLog = base + "\\service.log";
    ASSERT_TRUE(CopyProgram(dist));
    ASSERT_TRUE(CopyInto("SETUPHOOK.dll", ZOLAN_TOOLS_DIR, dist));
    ASSERT_TRUE(WriteFileBytes(dist + "\\testhook.ini", "[hook]\r\nRecord=" + hookLog + "\r\n"));
    CleanRegistry();
    SetEnvironmentVariableA("PROGRECORDER_LOG", serviceLog.c_str());
  }
  void TearDown() override {
    process.Terminate();
    CleanRegistry();
    SetEnvironmentVariableA("PROGRECORDER_LOG", nullptr);
    SetEnvironmentVariableA("PROGRECORDER_EXIT", nullptr);
  }
  static void CleanRegistry() {
    DeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey);
    for (const char* name : kClasses) DeleteTree(HKEY_CLASSES_ROOT, name);
  }
  // setup.cfg with the product's usual keys before the test's own lines.
  void Config(const std::string& lines, bool withIniKey = true) {
    std::string text = "AppName=Zit\r\nAppVersion=1.5\r\nNoFinalPopup=1\r\nInstallPath=*" + Escaped(target) + "\r\n";
    if (withIniKey) text += std::string("IniKey=") + kIniKey + "\r\n";
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg", text + lines));
  }
  void Archive(const char* name, const std::vector<TESTZIPMEMBER>& members) {
    ASSERT_TRUE(WriteTestZip(dist + "\\" + name, members));
  }
  // The product's service, installed before this installation.
  void InstallService(int stopExitCode = 0) {
    EmptyFolder(target);
    ASSERT_TRUE(CopyFileA((std::string(ZOLAN_TOOLS_DIR) + "\\progrecorder.exe").c_str(),
                          (target + "\\service.exe").c_str(), FALSE));
    if (stopExitCode) SetEnvironmentVariableA("PROGRECORDER_EXIT", std::to_string(stopExitCode).c_str());
  }

  bool Start(const std::string& options = "") {
    process.Terminate();
    return process.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + log + " " + options, dist.c_str());
  }
  int Finish() {
    DWORD code = 0;
    return process.Wait(kTimeout, &code) ? (int)code : -1;
  }
  std::string Log() const { return ReadFileBytes(log); }
  std::string HookCalls() const { return PathExists(hookLog) ? ReadFileBytes(hookLog) : ""; }
  std::string Entry(const char* name) const { return StringValue(HKEY_LOCAL_MACHINE, kUninstallKey, name); }
  std::string Installed(const std::string& rest) const { return ReadFileBytes(target + "\\" + rest); }

  // --- Walking the wizard ---

  HWND Frame() {
    if (!frame) frame = process.FindTopWindow(windriver::Query::Dialog().Title("Zit Setup", true), kTimeout);
    return frame;
  }
  // The page dialog the frame shows now; 0 between pages.
  HWND CurrentPage() {
    for (HWND child = GetWindow(Frame(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (windriver::ClassOf(child) == windriver::kDialogClass && IsWindowVisible(child)) return child;
    return nullptr;
  }
  // Waits for a page other than the last one seen; its step title ("(no page)" when none came).
  std::string NextPage() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeout) {
      HWND shown = CurrentPage();
      if (shown && shown != page) {
        page = shown;
        windriver::Settle(Frame());
        std::string title = windriver::GetText(Frame(), SETUPDIALOG_TITLE);
        for (const char* step : {kWelcome, kLicence, kFolder, kCopy, kLinks, "Information", kFinish})
          if (title.rfind(step, 0) == 0) return step;
        return title;
      }
      Sleep(30);
    }
    return "(no page)";
  }
  HWND Button(int id) { return windriver::FindControl(Frame(), id, "Button"); }
  bool Enabled(int id) { return IsWindowEnabled(Button(id)) != 0; }
  bool Press(int id) {
    HWND button = windriver::WaitControl(Frame(), id, "Button", kTimeout);
    return id == SETUPDIALOG_NEXT ? windriver::ClickWhenFree(button) : windriver::Click(button);
  }
  // Next as a user gives it: the licence must be accepted first (its box 241 sits beside
  // the licence text, the links page's 241 beside the radio buttons). On the shortcuts page
  // the walk chooses no program group: the links are the links suite's, and a group would
  // land in the prefix's Programs folder and be opened in a shell window that outlives the
  // test.
  void Next() {
    HWND accept = windriver::FindControl(page, 241, "Button");
    HWND noGroup = windriver::FindControl(page, 223, "Button");
    if (noGroup && windriver::GetText(Frame(), SETUPDIALOG_TITLE).rfind(kLinks, 0) == 0) {
      windriver::Click(noGroup);
      EXPECT_EQ(SendMessageA(noGroup, BM_GETCHECK, 0, 0), BST_CHECKED) << "a group would be made";
    } else if (accept && SendMessageA(accept, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      windriver::Click(accept);
    }
    Press(SETUPDIALOG_NEXT);
  }
  // Walks on with Next from the current position until the page stopAt shows (returned
  // without pressing anything) or, without stopAt, through the finish page. Pages that skip
  // themselves are simply not seen. The titles of the pages seen.
  Strings Walk(const std::string& stopAt = "") {
    Strings seen;
    for (;;) {
      std::string step = NextPage();
      seen.push_back(step);
      if (step == stopAt || step == "(no page)") return seen;
      if (step == kFinish) {
        Press(SETUPDIALOG_CANCEL);  // relabelled: completes the wizard
        return seen;
      }
      Next();
    }
  }
  // The next box of the program (not the frame), once it shows; "caption|text" in *seen.
  HWND WaitBox(std::string* seen) {
    HWND box = process.FindTopWindow(windriver::Query::Dialog().Except(Frame()), kTimeout);
    *seen = box ? windriver::GetText(box) + "|" + windriver::BoxText(box) : "(no box)";
    return box;
  }
  static void Answer(HWND box, int button) {
    if (!box) return;
    windriver::PressButton(button)(box);
    windriver::WaitGone(box, 5000);
  }
  // The next box, answered; "caption|text".
  std::string AnswerRetry(int button) {
    std::string seen;
    Answer(WaitBox(&seen), button);
    return seen;
  }
  std::string CancelWizard() {
    Press(SETUPDIALOG_CANCEL);
    return AnswerRetry(IDNO);  // the question whether to go on
  }

  std::string base, dist, target, log, hookLog, serviceLog;
  windriver::Process process;
  HWND frame = nullptr;
  HWND page = nullptr;
};

const std::string kProgram = std::string("MZ\x90\0\3\0\0\0", 8) + std::string(3000, '\x7f') + "program end";
const std::string kHelp(20000, 'h');

std::vector<TESTZIPMEMBER> ProductMembers() {
  TESTZIPMEMBER program{"bin/prog.exe", kProgram};
  TESTZIPMEMBER help{"bin/prog.hlp", kHelp, false};
  help.dosDate = ((2019 - 1980) << 9) | (2 << 5) | 28;
  help.dosTime = (23 << 11) | (59 << 5) | (58 / 2);
  return {program, help, {"a/dummy.tmp", ""}, {"a/x.txt", "x text\r\n"}, {"readme.txt", "Read me.\r\n"},
          {"empty/DUMMY.TMP", ""}};
}

// --- A whole installation ---

TEST_F(Install, FilesEntryClassesHooksAndServiceInOrder) {
  InstallService();
  Archive("setup.fil", ProductMembers());
  Archive("custom.fil", {{"custom/site.ini", "[site]\r\nname=ours\r\n"}});
  ASSERT_TRUE(WriteFileBytes(dist + "\\license.txt", "licence text"));
  ASSERT_TRUE(WriteFileBytes(base + "\\outside.txt", "must stay"));
  Config(
      "StartmenuName=Zit Programs\r\n"
      "CopyToDest=license.txt||..\\\\outside.txt|\\\\outside.txt\r\n"
      "DeleteAfterExtract=..\\\\outside.txt|a\\\\x.txt\r\n"
      "FileTypes= .zit;ZitFile=Zit document;bin\\\\prog.exe \"%1\";bin\\\\prog.exe,1;{textedit} |"
      ".zio;ZioFile=Zio data;{null};bin\\\\prog.exe,2|.zix;ZixFile;bin\\\\prog.exe %1;bin\\\\prog.exe,3\r\n"
      "ProtectedFiles=zz;*.cfg\r\n"
      "AddToFirewall=bin\\\\prog.exe\r\n"
      "UninstallEmail=support@zolan.example;Zit\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame()) << windriver::DescribeWindows(0, process.Id());
  Strings seen = Walk(kCopy);
  ASSERT_EQ(seen.back(), kCopy);
  // While the thread copies, the buttons are locked; the bar sits where the placeholder was.
  HWND bar = windriver::FindControl(page, IDC_COPY_PROGRESS);
  ASSERT_TRUE(bar);
  EXPECT_EQ(windriver::ClassOf(bar), "msctls_progress32");
  ASSERT_TRUE(windriver::WaitControl(Frame(), SETUPDIALOG_NEXT, "Button", kTimeout));
  // The copy thread enables Next an instant before it sets the closing text.
  std::string status;
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(30))
    if ((status = windriver::GetText(page, IDC_COPY_STATUS)) == kCopyDone) break;
  EXPECT_EQ(status, kCopyDone);
  EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 100);
  EXPECT_FALSE(Enabled(SETUPDIALOG_BACK));
  EXPECT_TRUE(Enabled(SETUPDIALOG_CANCEL));
  Next();
  Walk();
  EXPECT_EQ(Finish(), 0);

  // Files, byte for byte, with the archive's times; dummy members leave only their folder.
  EXPECT_EQ(Installed("bin\\prog.exe"), kProgram);
  EXPECT_EQ(Installed("bin\\prog.hlp"), kHelp);
  EXPECT_EQ(Installed("readme.txt"), "Read me.\r\n");
  EXPECT_EQ(Installed("custom\\site.ini"), "[site]\r\nname=ours\r\n");
  EXPECT_EQ(Installed("license.txt"), "licence text");
  EXPECT_EQ(FileTime(target + "\\bin\\prog.exe"), "2021-06-15 13:45:30");
  EXPECT_EQ(FileTime(target + "\\bin\\prog.hlp"), "2019-02-28 23:59:58");
  EXPECT_FALSE(PathExists(target + "\\a\\dummy.tmp"));
  EXPECT_FALSE(PathExists(target + "\\empty\\DUMMY.TMP"));
  EXPECT_TRUE(PathExists(target + "\\empty"));
  // DeleteAfterExtract removes inside the folder only; CopyToDest copies nothing outside.
  EXPECT_FALSE(PathExists(target + "\\a\\x.txt"));
  EXPECT_EQ(ReadFileBytes(base + "\\outside.txt"), "must stay");
  EXPECT_FALSE(PathExists(target + "\\outside.txt"));

  // The uninstall entry, value by value.
  struct {
    const char* name;
    std::string value;
  } values[] = {
      {"DisplayName", "Zit Programs"},
      {"DisplayVersion", "1.5"},
      {"DisplayIcon", target + "\\Setup.exe,0"},
      {"Publisher", "Zolan"},
      {"URLInfoAbout", "https://www.zolansoft.com/"},
      {"AppName", "Zit"},
      {"Version", "1.5"},
      {"UninstallString", "\"" + target + "\\Setup.exe\" -remove \"" + kIniKey + "\""},
      {"UninstallFiles", "bin/prog.exe|bin/prog.hlp|a/x.txt|readme.txt|custom/site.ini|license.txt"},
      {"UninstallPath", target},
      {"UninstallRootClasses", ".zit|ZitFile|.zio|ZioFile"},
      {"UninstallProtect", "zz;*.cfg"},
      {"UninstallFirewall", "bin\\prog.exe"},
      {"UninstallEmail", "support@zolan.example;Zit"},
      {"InstallLocation", target},
      {"EstimatedSize", "(type 4)"},
      {"InstallDate", Today()},
      {"NoModify", "(type 4)"},
      {"NoRepair", "(type 4)"},
      {"QuietUninstallString", "\"" + target + "\\Setup.exe\" -remove \"" + kIniKey + "\" /QUIET"},
  };
  Strings names;
  for (const auto& v : values) {
    EXPECT_EQ(Entry(v.name), v.value) << v.name;
    names.push_back(v.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
  });
  Strings written = ValueNames(HKEY_LOCAL_MACHINE, kUninstallKey);
  std::sort(written.begin(), written.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(written, names);  // nothing more
  // The classes below HKEY_CLASSES_ROOT.
  std::string base_ = target + "\\";
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, ".zit", ""), "ZitFile");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "ZitFile", ""), "Zit document");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "ZitFile\\DefaultIcon", ""), base_ + "bin\\prog.exe,1");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "ZitFile\\Shell\\open\\command", ""), base_ + "bin\\prog.exe \"%1\"");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "ZitFile\\Shell\\edit\\command", ""), "notepad %1");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, ".zio", ""), "ZioFile");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, "ZioFile\\DefaultIcon", ""), base_ + "bin\\prog.exe,2");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "ZioFile\\Shell"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".zix"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "ZixFile"));

  // The service was stopped before the copy and started after it, in its folder.
  EXPECT_EQ(ReadFileBytes(serviceLog), "/STOP|" + target + "|Zolan Service-Control\n/START|" + target +
                                           "|Zolan Service-Control\n");
  EXPECT_NE(Log().find("SETUP::ActualCopy Application Service was restarted"), std::string::npos);

  // The copy thread's hook calls, between the copy page's enter and leave.
  Strings calls = Lines(HookCalls());
  Strings copy;
  bool inCopy = false;
  for (const std::string& call : calls) {
    if (call.rfind("NewSetupHook event=5 param=4 ", 0) == 0) inCopy = true;
    if (inCopy) copy.push_back(call);
    if (call.rfind("NewSetupHook event=6 param=4 ", 0) == 0) inCopy = false;
  }
  Strings expected = {
      "NewSetupHook event=5 param=4 s1=window s2=window n=page obj=0",
      "NewSetupHook event=7 param=0 s1=window s2=window n=0 obj=0",
      "SetupHook code=8 text=" + target,
      "NewSetupHook event=8 param=0 s1=window s2=window n=0 obj=0",
      "NewSetupHook event=6 param=4 s1=window s2=window n=page obj=10781",
  };
  EXPECT_EQ(copy, expected) << HookCalls();
}

TEST_F(Install, UninstallValuesAreWrittenInTheirOrder) {
  Archive("setup.fil", {{"one.txt", "1"}});
  Config("StartmenuName=Zit\r\nUninstallIcon=bin\\\\prog.exe,1\r\nAddToFirewall=\r\nUninstallEmail=no semicolon\r\n");
  ASSERT_TRUE(Start("/LOG:2"));
  ASSERT_TRUE(Frame());
  Walk();
  EXPECT_EQ(Finish(), 0);
  // The registry does not keep the order of values: the log of the writes does.
  Strings order;
  bool inEntry = false;
  for (const std::string& line : Lines(Log())) {
    if (line.find("REGISTRY::REGISTRY key=") != std::string::npos)
      inEntry = line.find(std::string("Uninstall\\") + kIniKey + ",") != std::string::npos;
    size_t at = line.find("REGISTRY::Write String value= ");
    if (inEntry && at != std::string::npos) order.push_back(line.substr(at + 30, line.find(';', at) - at - 30));
  }
  // An empty AddToFirewall is still written; an address list without ";" is not.
  Strings expected = {"DisplayName", "DisplayVersion", "DisplayIcon", "Publisher", "URLInfoAbout",
                      "AppName", "Version", "UninstallString", "UninstallFiles", "UninstallPath",
                      "UninstallRootClasses", "UninstallProtect", "UninstallFirewall", "InstallLocation",
                      "InstallDate", "QuietUninstallString"};
  EXPECT_EQ(order, expected) << Log();
  EXPECT_EQ(Entry("DisplayIcon"), target + "\\bin\\prog.exe,1");
  EXPECT_EQ(Entry("UninstallFiles"), "one.txt");
  EXPECT_EQ(Entry("UninstallRootClasses"), "");
  EXPECT_EQ(Entry("UninstallFirewall"), "");
  EXPECT_EQ(Entry("UninstallEmail"), "(absent)");
}

// --- Overwriting: setup.fil honours the lists, custom.fil always replaces ---

TEST_F(Install, ProtectedAndAskedFilesInSetupFilButNotInCustomFil) {
  EmptyFolder(target);
  for (const char* name : {"user.cfg", "asked.txt", "declined.txt", "custom.cfg"})
    ASSERT_TRUE(WriteFileBytes(target + "\\" + name, std::string("old ") + name));
  Archive("setup.fil", {{"user.cfg", "new user.cfg"}, {"asked.txt", "new asked.txt"},
                        {"declined.txt", "new declined.txt"}, {"fresh.cfg", "new fresh.cfg"}});
  Archive("custom.fil", {{"custom.cfg", "custom custom.cfg"}, {"asked.txt", "custom asked.txt"}});
  Config("ProtectedFiles=*.cfg;ignored\r\nAskOverwrite=asked.txt|declined.txt;the declined file\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  Walk(kCopy);
  std::string first = AnswerRetry(IDYES);
  std::string second = AnswerRetry(IDNO);
  EXPECT_NE(first.find("asked.txt"), std::string::npos) << first;
  EXPECT_NE(second.find("the declined file"), std::string::npos) << second;
  ASSERT_TRUE(windriver::WaitControl(Frame(), SETUPDIALOG_NEXT, "Button", kTimeout));
  Next();
  Walk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Installed("user.cfg"), "old user.cfg");          // protected by the pattern
  EXPECT_EQ(Installed("fresh.cfg"), "new fresh.cfg");        // protects only what exists
  EXPECT_EQ(Installed("declined.txt"), "old declined.txt");  // the user said No
  EXPECT_EQ(Installed("asked.txt"), "custom asked.txt");     // Yes, then custom.fil without asking
  EXPECT_EQ(Installed("custom.cfg"), "custom custom.cfg");   // the pattern does not reach custom.fil
}

// --- A member that cannot be written: retry, then abort ---

class HELDFILE {
public:
  explicit HELDFILE(const std::string& path) {
    handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  }
  ~HELDFILE() { Release(); }
  HELDFILE(const HELDFILE&) = delete;
  HELDFILE& operator=(const HELDFILE&) = delete;
  bool Held() const { return handle != INVALID_HANDLE_VALUE; }
  void Release() {
    if (Held()) CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE handle;
};

TEST_F(Install, HeldMemberIsOfferedAgainUntilItCanBeWritten) {
  EmptyFolder(target + "\\bin");
  HELDFILE held(target + "\\bin\\prog.exe");
  ASSERT_TRUE(held.Held());
  Archive("setup.fil", ProductMembers());
  Config("");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  Walk(kCopy);
  std::string box = std::string("Zolan Setup|") + Replaced(kRetryText, "$FILE", "bin/prog.exe");
  EXPECT_EQ(AnswerRetry(IDYES), box);
  // Still held: asked again. The file goes only while the third question shows, so that
  // the retry cannot come before the release.
  EXPECT_EQ(AnswerRetry(IDYES), box);
  std::string third;
  HWND question = WaitBox(&third);
  EXPECT_EQ(third, box);
  held.Release();
  Answer(question, IDYES);
  ASSERT_TRUE(windriver::WaitControl(Frame(), SETUPDIALOG_NEXT, "Button", kTimeout));
  Next();
  Walk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Installed("bin\\prog.exe"), kProgram);
  EXPECT_EQ(Entry("UninstallFiles"), "bin/prog.exe|bin/prog.hlp|a/x.txt|readme.txt");
}

TEST_F(Install, DeclinedRetryAbortsBeforeAnythingIsRegistered) {
  InstallService();
  EmptyFolder(target + "\\a");
  HELDFILE held(target + "\\a\\x.txt");
  ASSERT_TRUE(held.Held());
  Archive("setup.fil", ProductMembers());
  ASSERT_TRUE(WriteFileBytes(dist + "\\license.txt", "licence text"));
  Config("CopyToDest=license.txt\r\nFileTypes=.zit;ZitFile=Zit document;{null};bin\\\\prog.exe,1\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  Walk(kCopy);
  EXPECT_EQ(AnswerRetry(IDNO), std::string("Zolan Setup|") + Replaced(kRetryText, "$FILE", "a/x.txt"));
  // Back and Cancel come back; Next stays locked.
  DWORD start = GetTickCount();
  while (!Enabled(SETUPDIALOG_CANCEL) && GetTickCount() - start < kTimeout) Sleep(30);
  EXPECT_TRUE(Enabled(SETUPDIALOG_BACK));
  EXPECT_TRUE(Enabled(SETUPDIALOG_CANCEL));
  EXPECT_FALSE(Enabled(SETUPDIALOG_NEXT));
  EXPECT_NE(CancelWizard().find("not complete"), std::string::npos);
  EXPECT_EQ(Finish(), 0);
  // The members before the failed one stay (one after it may have been written alongside
  // it); nothing after the extraction happened.
  EXPECT_EQ(Installed("bin\\prog.exe"), kProgram);
  EXPECT_FALSE(PathExists(target + "\\license.txt"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".zit"));
  EXPECT_EQ(HookCalls().find("SetupHook code=8"), std::string::npos);
  EXPECT_EQ(HookCalls().find("event=8 "), std::string::npos);
  EXPECT_EQ(ReadFileBytes(serviceLog), "/STOP|" + target + "|Zolan Service-Control\n");  // not restarted
}

// --- Members written at once ---

// Large and small members, text that deflates and random bytes that do not, in nested
// folders; one file under two names that differ in case (the later one wins), a dummy, and
// two members whose files the test holds open.
std::vector<TESTZIPMEMBER> ManyMembers() {
  std::mt19937 random(18);
  std::vector<TESTZIPMEMBER> members;
  const char* const folders[] = {"", "deep/er/est/", "Side/", "deep/"};
  for (int i = 0; i < 64; i++) {
    size_t size = i % 7 == 0 ? 400000 : 100 + (random() % 60000);
    std::string data;
    if (i % 2)
      while (data.size() < size) data += "member " + std::to_string(i) + " line " + std::to_string(data.size()) + "\r\n";
    else
      for (size_t n = 0; n < size; n++) data += static_cast<char>(random());
    members.push_back({std::string(folders[i % 4]) + "m" + std::to_string(i) + ".dat", data, i % 5 != 0});
    if (i == 10) members.push_back({"held/first.txt", "first held"});
    if (i == 20) members.push_back({"Side/Twice.txt", "first of two"});
    if (i == 30) members.push_back({"deep/er/dummy.tmp", ""});
    if (i == 40) members.push_back({"held/second.txt", "second held"});
    if (i == 45) members.push_back({"side/TWICE.TXT", "second of two"});
  }
  return members;
}

int Processors(DWORD_PTR mask) {
  int count = 0;
  for (; mask; mask &= mask - 1) count++;
  return count;
}

// What one installation of ManyMembers left.
struct MANYRESULT {
  std::map<std::string, std::string> tree;
  std::string files;
  Strings boxes;
  std::string lanes;  // the copy's log line that names the lanes
};

class ManyMembersInstall : public Install {
protected:
    // One installation by a process that may run on the processors of affinity. The first
  // held file is released while its second question shows, the second one while its first.
  MANYRESULT Run(DWORD_PTR affinity, const std::string& logName) {
    MANYRESULT result;
    EmptyFolder(target + "\\held");
    HELDFILE first(target + "\\held\\first.txt"), second(target + "\\held\\second.txt");
    EXPECT_TRUE(first.Held() && second.Held());
    CleanRegistry();
    frame = page = nullptr;
    log = base + "\\" + logName;
    DWORD_PTR own = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &own, &system);
    // The program takes its processors from this process.
    EXPECT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), affinity));
    bool started = Start();
    SetProcessAffinityMask(GetCurrentProcess(), own);
    if (!started || !Frame()) return result;
    Walk(kCopy);
    result.boxes.push_back(AnswerRetry(IDYES));  // the first one, still held: asked again
    for (HELDFILE* held : {&first, &second}) {
      std::string seen;
      HWND question = WaitBox(&seen);
      result.boxes.push_back(seen);
      held->Release();
      Answer(question, IDYES);
    }
    EXPECT_TRUE(windriver::WaitControl(Frame(), SETUPDIALOG_NEXT, "Button", kTimeout));
    Next();
    Walk();
    EXPECT_EQ(Finish(), 0);
    result.tree = ReadTree(target);
    result.files = Entry("UninstallFiles");
    std::string text = Log();
    size_t at = text.find("setup.fil: ");
    result.lanes = at == std::string::npos ? "(no line)" : text.substr(at, text.find('\n', at) - at);
    while (!result.lanes.empty() && result.lanes.back() == '\r') result.lanes.pop_back();
    return result;
  }
};

TEST_F(ManyMembersInstall, OnAllProcessorsAsOneAfterTheOther) {
  std::vector<TESTZIPMEMBER> members = ManyMembers();
  Archive("setup.fil", members);
  Config("");
  DWORD_PTR own = 0, system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &own, &system));
  DWORD_PTR one = own & (~own + 1);
  MANYRESULT serial = Run(one, "serial.log");
  MANYRESULT lanes = Run(own, "lanes.log");
  std::string count = std::to_string(members.size()) + " members on ";
  EXPECT_EQ(serial.lanes, "setup.fil: " + count + "1 lanes");
  EXPECT_EQ(lanes.lanes, "setup.fil: " + count + std::to_string(std::min(Processors(own), 4)) + " lanes");

  // The questions: each failure once, in member order.
  std::string retry = std::string("Zolan Setup|") + kRetryText;
  Strings expected = {Replaced(retry, "$FILE", "held/first.txt"), Replaced(retry, "$FILE", "held/first.txt"),
                      Replaced(retry, "$FILE", "held/second.txt")};
  EXPECT_EQ(serial.boxes, expected);
  EXPECT_EQ(lanes.boxes, expected);

  // Every member in archive order but the dummy; names from an MS-DOS archive in lower case.
  std::string list;
  for (const TESTZIPMEMBER& member : members)
    if (member.name != "deep/er/dummy.tmp") list += (list.empty() ? "" : "|") + member.name;
  std::transform(list.begin(), list.end(), list.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  EXPECT_EQ(serial.files, list);
  EXPECT_EQ(lanes.files, list);
  // The tree: the later of the two names wins, no dummy, and both runs alike.
  const std::map<std::string, std::string>& tree = serial.tree;
  EXPECT_EQ(tree.count("side/twice.txt") ? tree.at("side/twice.txt") : "(missing)", "second of two");
  EXPECT_EQ(tree.count("held/second.txt") ? tree.at("held/second.txt") : "(missing)", "second held");
  EXPECT_TRUE(tree.count("deep/er/est/m1.dat") && tree.at("deep/er/est/m1.dat") == members[1].data);
  EXPECT_EQ(tree.count("deep/er/dummy.tmp"), 0u);
  EXPECT_EQ(tree.size(), lanes.tree.size());
  for (const auto& entry : serial.tree) {
    auto other = lanes.tree.find(entry.first);
    if (other == lanes.tree.end()) ADD_FAILURE() << entry.first << " is missing";
    else EXPECT_TRUE(other->second == entry.second) << entry.first << " differs";
  }
}

// --- The end of the copy ---

TEST_F(Install, NoCopyCompleteMovesOnWithoutAClick) {
  Archive("setup.fil", {{"one.txt", "1"}});
  Config("NoCopyComplete=1\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  ASSERT_EQ(Walk(kFolder).back(), kFolder);
  Next();
  // Nothing is pressed until the links page shows (the copy page may come and go between
  // two looks).
  std::string step = NextPage();
  if (step == kCopy) step = NextPage();
  EXPECT_EQ(step, kLinks);
  EXPECT_NE(HookCalls().find("NewSetupHook event=6 param=4 s1=window s2=window n=page obj=10781"), std::string::npos);
  Next();
  Walk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Installed("one.txt"), "1");
}

TEST_F(Install, WithoutIniKeyNoEntryButTheFileTypes) {
  Archive("setup.fil", {{"one.txt", "1"}});
  Config("FileTypes=.zit;ZitFile=Zit document;one.txt;one.txt,0\r\n", false);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  Walk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(Installed("one.txt"), "1");
  EXPECT_EQ(StringValue(HKEY_CLASSES_ROOT, ".zit", ""), "ZitFile");
  // Neither a key of its own nor values in the list's key itself.
  EXPECT_EQ(StringValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "UninstallPath"),
            "(absent)");
  EXPECT_NE(Log().find("SETUP::ActualCopy no IniKey"), std::string::npos);
}

TEST_F(Install, ServiceThatDoesNotStopIsNotRestarted) {
  InstallService(3);
  Archive("setup.fil", {{"one.txt", "1"}});
  Config("");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Frame());
  Walk();
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(ReadFileBytes(serviceLog), "/STOP|" + target + "|Zolan Service-Control\n");
}

// --- Cancelled before the copy: the system stays as it was ---

TEST_F(Install, CancelBeforeTheCopyLeavesNoKeyAndNoFolder) {
  for (const char* step : {kWelcome, kLicence, kFolder}) {
    SetUp();
    frame = page = nullptr;
    Archive("setup.fil", {{"one.txt", "1"}});
    Config("");
    ASSERT_TRUE(Start()) << step;
    ASSERT_TRUE(Frame()) << step;
    Strings seen = Walk(step);
    ASSERT_EQ(seen.back(), step);
    EXPECT_NE(CancelWizard().find("not complete"), std::string::npos) << step;
    EXPECT_EQ(Finish(), 0) << step;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey)) << step;
    EXPECT_FALSE(PathExists(target)) << step;
  }
}

}  // namespace
