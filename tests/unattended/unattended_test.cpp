// Unattended installations through the real setup.exe: /QUIET and /PASSIVE in distribution
// folders made by each test (and the sample's own), each exit code provoked for real, files
// in use replaced at a simulated restart, and an update that drops files. Results are read
// back from the disk and the registry directly; exit codes with GetExitCodeProcess, since
// Wine hands only their low eight bits to Linux.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testfirewall.h"
#include "support/testprogram.h"
#include "support/testzip.h"
#include "support/windriver.h"

namespace {

const DWORD kTimeout = 60000;
const char kIniKey[] = "ZolanQuietTest";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZolanQuietTest";
const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";

void DeleteTree(HKEY root, const char* path) {
  RegDeleteTreeA(root, path);
  RegDeleteKeyA(root, path);
}

// A value as text: REG_SZ as it is, REG_DWORD as "dword:<n>", REG_MULTI_SZ with "|" between
// its strings; "(absent)" or "(no key)" otherwise.
std::string Value(HKEY root, const std::string& path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return "(no key)";
  std::vector<char> data(65536);
  DWORD size = (DWORD)data.size() - 2, type = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, (BYTE*)data.data(), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "(absent)";
  if (type == REG_DWORD) return "dword:" + std::to_string(*(DWORD*)data.data());
  data[size] = data[size + 1] = 0;
  if (type != REG_MULTI_SZ) return data.data();
  std::string text;
  for (const char* s = data.data(); *s; s += strlen(s) + 1) text += (text.empty() ? "" : "|") + std::string(s);
  return text;
}

// --- A distribution folder of the test's own ---

class Unattended : public ::testing::Test {
protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = SCRATCH(std::string("unattended\\") + test).Dir();
    dist = EmptyFolder(base + "\\dist");
    target = base + "\\Product";
    log = base + "\\run.log";
    hookLog = base + "\\hook.log";
    go = base + "\\go";
    ASSERT_TRUE(CopyProgram(dist));
    DeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
  void TearDown() override { DeleteTree(HKEY_LOCAL_MACHINE, kUninstallKey); }

  // setup.cfg of a small product (no group name, no links) with the test's own lines after it.
  void Product(const std::string& version, const std::vector<TESTZIPMEMBER>& members, const std::string& lines = "") {
    std::string folder;
    for (char c : target) folder += c == '\\' ? std::string("\\\\") : std::string(1, c);
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg", "AppName=Quiet\r\nAppVersion=" + version + "\r\nIniKey=" +
                                                         kIniKey + "\r\nInstallPath=*" + folder + "\r\n" + lines));
    ASSERT_TRUE(WriteTestZip(dist + "\\setup.fil", members));
  }
  // The test hook beside setup.exe: it records the hook calls and holds the copy at its start
  // until the test makes the file "go".
  void HoldCopyAtStart() {
    ASSERT_TRUE(CopyInto("SETUPHOOK.dll", ZOLAN_TOOLS_DIR, dist));
    ASSERT_TRUE(WriteFileBytes(dist + "\\testhook.ini",
                               "[hook]\r\nRecord=" + hookLog + "\r\nCopyStartWaitFor=" + go + "\r\n"));
  }
  bool CopyStarted(DWORD timeout = kTimeout) {
    for (DWORD start = GetTickCount(); GetTickCount() - start < timeout; Sleep(50))
      if (ReadFileBytes(hookLog).find("NewSetupHook event=7 ") != std::string::npos) return true;
    return false;
  }
  std::string Command(const std::string& options) const {
    return "\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + log + " " + options;
  }
  int Setup(const std::string& options) { return RunToEnd(Command(options), dist.c_str()); }
  std::string Entry(const char* name) const { return Value(HKEY_LOCAL_MACHINE, kUninstallKey, name); }
  std::string Log() const { return ReadFileBytes(log); }
  // The copy wrote no entry (looking for an installed version leaves no key behind either).
  bool NoEntryWritten() const {
    std::string files = Entry("UninstallFiles");
    return files == "(no key)" || files == "(absent)";
  }

  std::string base, dist, target, log, hookLog, go;
};

TEST_F(Unattended, InvalidOptionsEndWith1639BeforeAnythingHappens) {
  Product("1.0", {{"a.txt", "a"}});
  const char* const refused[] = {"/QUIET /GROUP:EVERYONE", "/QUIET /DESKTOP:yes", "/QUIET /MODE:NEWER",
                                 "/QUIET /DIR:", "/QUIET /PASSIVE", "-QUIET -MODE"};
  for (const char* options : refused) {
    EXPECT_EQ(Setup(options), 1639) << options;
    EXPECT_FALSE(PathExists(target)) << options;
    EXPECT_EQ(Entry("DisplayName"), "(no key)") << options;
  }
}

TEST_F(Unattended, MissingSetupCfgEndsWith2AndAFailedCheckWith1603) {
  ASSERT_TRUE(WriteTestZip(dist + "\\setup.fil", {{"a.txt", "a"}}));
  EXPECT_EQ(Setup("/QUIET"), 2);
  // The check's error box is not shown: the run ends by itself and the log has the box.
  Product("1.0", {{"a.txt", "a"}}, "CheckDll=dao360\r\n");
  EXPECT_EQ(Setup("/QUIET"), 1603);
  EXPECT_NE(Log().find("not shown (unattended)"), std::string::npos);
  EXPECT_FALSE(PathExists(target + "\\a.txt"));
}

// A member that cannot be written at all (a folder in its place) is not retried: the retry
// question's default fails it, and the installation with it. (The member after it may have
// been written alongside it.)
TEST_F(Unattended, MemberThatCannotBeWrittenEndsWith1603) {
  Product("1.0", {{"a.txt", "a"}, {"b.txt", "b"}});
  EmptyFolder(target + "\\a.txt");
  EXPECT_EQ(Setup("/QUIET"), 1603) << Log();
  EXPECT_TRUE(NoEntryWritten()) << Entry("UninstallFiles");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations"), "(absent)");
}

TEST_F(Unattended, QuietInstallWithTheOptionsAndTheCompleteEntry) {
  Product("1.0", {{"bin/prog.exe", std::string(3000, 'p')}, {"readme.txt", "r"}, {"notes/dummy.tmp", ""}},
          "HelpUrl=https://zolan.example.com/help/\r\nCopyToDest=LICENSE.TXT\r\n");
  ASSERT_TRUE(WriteFileBytes(dist + "\\LICENSE.TXT", std::string(2000, 'l')));
  const std::string chosen = base + "\\Chosen Folder";
  // A folder with blanks is quoted as a whole option; its trailing backslash goes.
  EXPECT_EQ(Setup("/QUIET \"/DIR:" + chosen + "\\\" /GROUP:NONE /DESKTOP:0 /MODE:NEW"), 0) << Log();
  EXPECT_FALSE(PathExists(target));
  EXPECT_EQ(ReadFileBytes(chosen + "\\bin\\prog.exe"), std::string(3000, 'p'));
  EXPECT_EQ(ReadFileBytes(chosen + "\\LICENSE.TXT"), std::string(2000, 'l'));
  EXPECT_TRUE(PathExists(chosen + "\\notes"));
  const std::string uninstall = "\"" + chosen + "\\Setup.exe\" -remove \"" + kIniKey + "\"";
  struct {
    const char* name;
    std::string value;
  } values[] = {
      {"UninstallPath", chosen},
      {"UninstallFiles", "bin/prog.exe|readme.txt|LICENSE.TXT"},
      {"UninstallString", uninstall},
      {"InstallLocation", chosen},
      // 3000 + 1 + 2000 bytes, each started KiB counted.
      {"EstimatedSize", "dword:5"},
      {"InstallDate", Today()},
      {"NoModify", "dword:1"},
      {"NoRepair", "dword:1"},
      {"QuietUninstallString", uninstall + " /QUIET"},
      {"HelpLink", "https://zolan.example.com/help/"},
      // No group: no group values.
      {"UninstallStartmenu", "(absent)"},
  };
  for (const auto& v : values) EXPECT_EQ(Entry(v.name), v.value) << v.name;
}

// The sample with every option, as its own suite's test reads it back after the wizard.
TEST_F(Unattended, SampleQuietInstallIntoTheAllUsersGroup) {
  CoInitialize(nullptr);
  const std::string sampleKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZolanPad";
  const std::string dir = base + "\\Zolan Pad";
  const std::string programs = EmptyFolder(base + "\\programs"), desktop = EmptyFolder(base + "\\desktop"),
                    common = EmptyFolder(base + "\\common");
  SHELLFOLDERS folders;
  folders.Redirect(programs, desktop, common);
  TESTFIREWALL firewall;
  DeleteTree(HKEY_LOCAL_MACHINE, sampleKey.c_str());
  const std::string dist = ZOLAN_DIST_DIR;
  int code = RunToEnd("\"" + dist + "\\setup.exe\" /QUIET \"/DIR:" + dir + "\" /GROUP:ALL /DESKTOP:0 /MODE:NEW /LANG:ENGL /LOGIT:" + log,
                 dist.c_str());
  EXPECT_EQ(code, 0) << Log();
  for (const char* name : {"zolanpad.exe", "service.exe", "zolanpad.htm", "zolanpad.ini", "welcome.zpd", "setup.exe",
                           "setupgerman.dll", "LICENSE.TXT"})
    EXPECT_TRUE(PathExists(dir + "\\" + name)) << name;
  const std::string group = common + "\\Zolan Pad";
  EXPECT_EQ(FolderFiles(group), (std::vector<std::string>{"Uninstall Zolan Pad.LNK", "Welcome note.LNK",
                                                          "Zolan Pad help.LNK", "Zolan Pad on the web.URL",
                                                          "Zolan Pad.LNK"}));
  EXPECT_EQ(FolderFiles(programs), std::vector<std::string>{});
  EXPECT_EQ(FolderFiles(desktop), std::vector<std::string>{});
  EXPECT_EQ(CompareLinks({{group + "\\Zolan Pad.LNK", dir + "\\zolanpad.exe", "", dir + "\\zolanpad.exe,0"}}, dir), "");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, sampleKey, "UninstallStartmenu"), group);
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, sampleKey, "UninstallDesktopFiles"), "(absent)");
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, sampleKey, "HelpLink"), "https://zolan.example.com/zolanpad/help.htm");
  EXPECT_EQ(Value(HKEY_CLASSES_ROOT, ".zpd", ""), "ZolanPad.Note");
  EXPECT_EQ(firewall.Entry(dir + "\\zolanpad.exe"), "1|Zolan Pad");
  // The closing message and the welcome warning are not shown; no shell window opens.
  EXPECT_EQ(Log().find("WINZOLAN::InfoMsgBox"), std::string::npos);

  DeleteTree(HKEY_LOCAL_MACHINE, sampleKey.c_str());
  for (const char* name : {".zpd", "ZolanPad.Note"}) DeleteTree(HKEY_CLASSES_ROOT, name);
  CoUninitialize();
}

TEST_F(Unattended, SecondInstallWhileTheFirstRunsEndsWith1618) {
  Product("1.0", {{"a.txt", "a"}});
  HoldCopyAtStart();
  windriver::Process first;
  ASSERT_TRUE(first.Start(Command("/QUIET"), dist.c_str()));
  ASSERT_TRUE(CopyStarted());
  EXPECT_EQ(RunToEnd("\"" + dist + "\\setup.exe\" /QUIET /LOGIT:" + base + "\\second.log", dist.c_str()), 1618);
  ASSERT_TRUE(WriteFileBytes(go, ""));
  DWORD code = 0;
  ASSERT_TRUE(first.Wait(kTimeout, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(ReadFileBytes(target + "\\a.txt"), "a");
  // Once the first has ended, the product is free again.
  EXPECT_EQ(Setup("/QUIET"), 0);
}

TEST_F(Unattended, ClosingThePassiveProgressWindowEndsWith1602) {
  Product("1.0", {{"a.txt", "a"}, {"b.txt", "b"}});
  HoldCopyAtStart();
  windriver::Process setup;
  ASSERT_TRUE(setup.Start(Command("/PASSIVE"), dist.c_str()));
  ASSERT_TRUE(CopyStarted());
  HWND frame = setup.FindTopWindow(windriver::Query::Dialog().Title("Quiet Setup", true));
  ASSERT_TRUE(frame) << windriver::DescribeWindows(0, setup.Id());
  // The progress window: the copy page, nothing to click.
  for (int id : {10780, 10781})
    EXPECT_FALSE(IsWindowVisible(windriver::FindControl(frame, id, "Button"))) << id;
  EXPECT_FALSE(IsWindowEnabled(windriver::FindControl(frame, 2, "Button")));
  EXPECT_EQ(windriver::GetText(frame, 10782), "Copying files");
  windriver::Close(frame);
  Sleep(500);
  ASSERT_TRUE(WriteFileBytes(go, ""));
  DWORD code = 0;
  ASSERT_TRUE(setup.Wait(kTimeout, &code));
  EXPECT_EQ(code, 1602u) << Log();
  EXPECT_FALSE(PathExists(target + "\\a.txt"));
  EXPECT_TRUE(NoEntryWritten()) << Entry("UninstallFiles");
}

TEST_F(Unattended, PassiveInstallRunsToItsEndByItself) {
  Product("1.0", {{"a.txt", "a"}});
  EXPECT_EQ(Setup("/PASSIVE"), 0) << Log();
  EXPECT_EQ(ReadFileBytes(target + "\\a.txt"), "a");
  EXPECT_EQ(Entry("UninstallFiles"), "a.txt");
}

// A file the user has open cannot be replaced: the new one waits beside it and the system
// puts it in place at the next restart, which wineboot -r simulates.
TEST_F(Unattended, FileInUseIsReplacedAtTheNextRestartWith3010) {
  Product("1.0", {{"a.txt", "new a"}, {"sub/b.txt", "new b"}});
  ASSERT_EQ(Setup("/QUIET"), 0) << Log();
  RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
  ASSERT_TRUE(WriteFileBytes(target + "\\sub\\b.txt", "old b"));
  HANDLE held = CreateFileA((target + "\\sub\\b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Setup("/QUIET"), 3010) << Log();
  CloseHandle(held);
  const std::string file = target + "\\sub\\b.txt", pending = file + ".~zolannew";
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations"),
            "\\??\\" + pending + "|!\\??\\" + file);
  EXPECT_EQ(ReadFileBytes(file), "old b");
  EXPECT_EQ(ReadFileBytes(pending), "new b");
  EXPECT_FALSE(PathExists(target + "\\~zolansetup.tmp"));
  EXPECT_EQ(Entry("UninstallFiles"), "a.txt|sub/b.txt");

  EXPECT_EQ(RunToEnd("wineboot.exe -r", nullptr), 0);
  EXPECT_EQ(ReadFileBytes(file), "new b");
  EXPECT_FALSE(PathExists(pending));
  EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations"), "(absent)");
}

TEST_F(Unattended, UpdateRemovesTheFilesTheNewVersionNoLongerShips) {
  Product("1.0", {{"keep.txt", "1"}, {"dropped.txt", "1"}, {"old/dropped.txt", "1"}, {"data/user.ini", "1"},
                  {"mixed/dropped.txt", "1"}},
          "ProtectedFiles=user.ini\r\n");
  ASSERT_EQ(Setup("/QUIET"), 0) << Log();
  ASSERT_TRUE(WriteFileBytes(target + "\\mine.txt", "the user's"));
  ASSERT_TRUE(WriteFileBytes(target + "\\mixed\\mine.txt", "the user's"));
  Product("2.0", {{"keep.txt", "2"}, {"new.txt", "2"}});
  EXPECT_EQ(Setup("/QUIET"), 0) << Log();
  EXPECT_NE(Log().find("unattended mode=2"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(target + "\\keep.txt"), "2");
  EXPECT_EQ(ReadFileBytes(target + "\\new.txt"), "2");
  for (const char* gone : {"dropped.txt", "old\\dropped.txt", "old", "mixed\\dropped.txt"})
    EXPECT_FALSE(PathExists(target + "\\" + gone)) << gone;
  // What the user made stays, and so does what the old version protected.
  EXPECT_EQ(ReadFileBytes(target + "\\mine.txt"), "the user's");
  EXPECT_EQ(ReadFileBytes(target + "\\mixed\\mine.txt"), "the user's");
  EXPECT_EQ(ReadFileBytes(target + "\\data\\user.ini"), "1");
  EXPECT_EQ(Entry("DisplayVersion"), "2.0");
  EXPECT_EQ(Entry("UninstallFiles"), "keep.txt|new.txt");
}

// The replace question gets its default answer: the user's file stays, unless /OVERWRITE.
TEST_F(Unattended, AskedFilesAreKeptUnlessOverwrite) {
  Product("1.0", {{"ask.txt", "shipped"}}, "AskOverwrite=ask.txt\r\n");
  ASSERT_EQ(Setup("/QUIET"), 0) << Log();
  struct {
    const char* options;
    const char* left;
  } cases[] = {{"/QUIET", "the user's"}, {"/PASSIVE", "the user's"}, {"/QUIET /OVERWRITE", "shipped"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteFileBytes(target + "\\ask.txt", "the user's"));
    EXPECT_EQ(Setup(c.options), 0) << c.options;
    EXPECT_EQ(ReadFileBytes(target + "\\ask.txt"), c.left) << c.options;
  }
  // The question went to the log with its answer instead of a box.
  EXPECT_NE(Log().find("WINZOLAN::YesNoMsgBox not shown (unattended), answer=6"), std::string::npos);
}

// Without an output or a console to write to, an interactive /HELP shows the options in a box.
TEST_F(Unattended, HelpInABoxWithoutAConsole) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // and no handles: nothing handed down
  PROCESS_INFORMATION info{};
  std::string line = Command("/HELP");
  ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, dist.c_str(),
                             &startup, &info));
  HWND box = windriver::FindTopWindow(windriver::Query::Dialog().Process(info.dwProcessId));
  std::string text = box ? windriver::BoxText(box) : "(no box)";
  if (box) windriver::PressButton(IDOK)(box);
  EXPECT_NE(text.find("Usage: setup.exe"), std::string::npos) << text;
  EXPECT_NE(text.find("1618"), std::string::npos) << text;
  DWORD code = 99;
  EXPECT_EQ(WaitForSingleObject(info.hProcess, kTimeout), WAIT_OBJECT_0);
  GetExitCodeProcess(info.hProcess, &code);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_EQ(code, 0u);
}

// /? and a refused option write the options to the output the program was handed.
TEST_F(Unattended, OptionsShownOnTheGivenOutput) {
  Product("1.0", {{"a.txt", "a"}});
  struct {
    const char* options;
    int code;
    const char* begins;
  } cases[] = {{"/?", 0, "Usage: setup.exe"}, {"/QUIET /MODE:X", 1639, "/MODE:X\r\n\r\nUsage: setup.exe"}};
  for (const auto& c : cases) {
    const std::string outName = base + "\\out.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION info{};
    std::string line = "\"" + dist + "\\setup.exe\" /LANG:ENGL " + c.options;
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, dist.c_str(), &startup, &info));
    CloseHandle(out);
    DWORD code = 99;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, kTimeout), WAIT_OBJECT_0);
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_EQ((int)code, c.code) << c.options;
    std::string text = ReadFileBytes(outName);
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
    EXPECT_NE(text.find("/QUIET\t"), std::string::npos) << text;
    EXPECT_NE(text.find("3010"), std::string::npos) << text;
  }
  EXPECT_FALSE(PathExists(target));
}

}  // namespace
