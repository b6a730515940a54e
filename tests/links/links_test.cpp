// The shortcuts step, through setup.exe as a user runs it: a private distribution folder, the
// wizard walked by the window driver, the Programs and desktop folders redirected to scratch
// folders, and every link, uninstall value and firewall entry read back afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "ids/links.h"
#include "ids/pages.h"
#include "setup/setupdialog.h"
#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testfirewall.h"
#include "support/testprogram.h"
#include "support/windriver.h"

namespace {

typedef std::vector<std::string> Strings;

const DWORD kTimeout = 30000;
const char kIniKey[] = "LinksTest";
const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kDeviceManagerKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

std::string UninstallKey(const char* key = kIniKey) { return std::string(kUninstallBase) + "\\" + key; }

// --- A package archive of stored members, for the copy step ---

void Put16(std::string& out, unsigned v) { out += (char)(v & 0xff), out += (char)(v >> 8 & 0xff); }
void Put32(std::string& out, unsigned long v) { Put16(out, v & 0xffff), Put16(out, v >> 16 & 0xffff); }

std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string archive, directory;
  for (const auto& m : members) {
    unsigned long crc = crc32(0, (const Bytef*)m.second.data(), (uInt)m.second.size());
    unsigned long offset = archive.size();
    std::string common;
    Put16(common, 20), Put16(common, 0), Put16(common, 0), Put16(common, 0), Put16(common, 0x21);
    Put32(common, crc), Put32(common, m.second.size()), Put32(common, m.second.size());
    Put16(common, (unsigned)m.first.size()), Put16(common, 0);
    Put32(archive, 0x04034b50), archive += common, archive += m.first, archive += m.second;
    Put32(directory, 0x02014b50), Put16(directory, 20), directory += common;
    Put16(directory, 0), Put16(directory, 0), Put16(directory, 0), Put32(directory, 0), Put32(directory, offset);
    directory += m.first;
  }
  unsigned long start = archive.size();
  archive += directory;
  Put32(archive, 0x06054b50), Put16(archive, 0), Put16(archive, 0);
  Put16(archive, (unsigned)members.size()), Put16(archive, (unsigned)members.size());
  Put32(archive, directory.size()), Put32(archive, start), Put16(archive, 0);
  return archive;
}

// A value as setup.cfg writes it: a backslash is escaped.
std::string Escaped(const std::string& value) {
  std::string text;
  for (char c : value) text += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return text;
}

bool HasLine(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// --- The program in a private distribution folder, its folders redirected ---

class Links : public ::testing::Test {
protected:
  void SetUp() override {
    CoInitialize(nullptr);
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = SCRATCH(test).Dir();
    dist = EmptyFolder(base + "\\dist");
    app = EmptyFolder(base + "\\app");
    programs = EmptyFolder(base + "\\programs");
    common = EmptyFolder(base + "\\common");
    desktop = EmptyFolder(base + "\\desktop");
    log = base + "\\run.log";
    hookLog = base + "\\hook.log";
    ASSERT_TRUE(CopyProgram(dist));
    // The installed files, for the copy step to put in place (and there already should the
    // copy step leave them alone).
    std::vector<std::pair<std::string, std::string>> members = {
        {"prog.exe", "prog"}, {"tool.exe", "tool"}, {"docs/readme.txt", "readme"}};
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.fil", StoredZip(members)));
    for (const auto& m : members) {
      std::string name = m.first;
      for (char& c : name) c = c == '/' ? '\\' : c;
      SCRATCH(std::string(test) + "\\app").File(name, m.second);
    }
    ASSERT_TRUE(CopyInto("setup.exe", ZOLAN_DIST_DIR, app));
    folders.Redirect(programs, desktop, common);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, UninstallKey().c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey().c_str());
    RegDeleteKeyValueA(HKEY_LOCAL_MACHINE, kUninstallBase, "UninstallStartmenuFiles");
  }
  void TearDown() override {
    process.Terminate();
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, UninstallKey().c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, UninstallKey().c_str());
    CoUninitialize();
  }

  // setup.cfg for the product "Product" installed into app; extra lines are added.
  void Config(const std::string& extra, bool withIniKey = true) {
    std::string text = "AppName=Product\r\nAppVersion=1.0\r\nStartmenuName=Product Group\r\n"
                       "NoFinalPopup=1\r\nInstallPath=*" + Escaped(app) + "\r\n";
    if (withIniKey) text += std::string("IniKey=") + kIniKey + "\r\n";
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg", text + extra));
  }
  void UseHook(const std::string& settings = "") {
    ASSERT_TRUE(CopyInto("SETUPHOOK.dll", ZOLAN_TOOLS_DIR, dist));
    ASSERT_TRUE(WriteFileBytes(dist + "\\testhook.ini", "[hook]\r\nRecord=" + hookLog + "\r\n" + settings));
  }
  std::string HookCalls() const { return PathExists(hookLog) ? ReadFileBytes(hookLog) : ""; }

  bool Start() {
    if (!process.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + log, dist.c_str())) return false;
    frame = process.FindTopWindow(windriver::Query::Dialog(), kTimeout);
    page = nullptr;
    return frame != nullptr;
  }
  int Finish() {
    DWORD code = 0;
    return process.Wait(kTimeout, &code) ? (int)code : -1;
  }

  // The page that follows the one seen last; null when none came.
  HWND NextPage() {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kTimeout) {
      for (HWND child : windriver::FindControls(frame, windriver::kDialogClass))
        if (GetParent(child) == frame && child != page && IsWindowVisible(child)) {
          windriver::Settle(frame);
          return page = child;
        }
      Sleep(30);
    }
    return nullptr;
  }
  // The end of the program's log, for a failure message.
  std::string LogTail() const {
    std::string text = PathExists(log) ? ReadFileBytes(log) : "";
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
  }
  std::string Title() const { return windriver::GetText(frame, SETUPDIALOG_TITLE); }
  bool Press(int button) {
    HWND control = windriver::WaitControl(frame, button, "Button", kTimeout);
    return button == SETUPDIALOG_NEXT ? windriver::ClickWhenFree(control) : windriver::Click(control);
  }
  static std::string LibraryText(int id) {
    HMODULE library = LoadLibraryExA(ZOLAN_DIST_DIR "\\setupenglish.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[256] = "";
    LoadStringA(library, id, text, sizeof text);
    FreeLibrary(library);
    return text;
  }
  // Walks with Next to the shortcuts page, accepting the licence on the way; pages may skip
  // themselves. The page, or null when it did not come.
  HWND WalkToLinks() {
    std::string linksTitle = LibraryText(IDS_STEP_LINKS_TITLE);
    for (int n = 0; n < 12; n++) {
      if (!NextPage()) return nullptr;
      if (Title().rfind(linksTitle, 0) == 0) return page;
      HWND accept = windriver::FindControl(page, IDC_LINKS_DESKTOP, "Button");
      if (accept && IsWindowVisible(accept) && SendMessageA(accept, BM_GETCHECK, 0, 0) != BST_CHECKED)
        windriver::Click(accept);
      if (!Press(SETUPDIALOG_NEXT)) return nullptr;
    }
    return nullptr;
  }
  // Leaves the shortcuts page with Next and walks on to the end of the wizard; the shell
  // window that the installer opens on the program group, when one is made, is closed: its
  // process would outlive the test and hold the test's output.
  void NextToTheEnd(const std::string& group = "") {
    ASSERT_TRUE(Press(SETUPDIALOG_NEXT));
    for (int n = 0; n < 12; n++) {
      ASSERT_TRUE(NextPage()) << windriver::DescribeWindows(0, process.Id()) << LogTail();
      HWND next = windriver::FindControl(frame, SETUPDIALOG_NEXT, "Button");
      if (!next || !IsWindowVisible(next)) {
        ASSERT_TRUE(Press(SETUPDIALOG_CANCEL));
        break;
      }
      ASSERT_TRUE(Press(SETUPDIALOG_NEXT));
    }
    EXPECT_EQ(Finish(), 0);
    if (group.empty()) return;
    EXPECT_TRUE(CloseGroupWindow(group, kTimeout)) << "no shell window on " << group;
  }
  // State of the page's controls: "checked/enabled/visible" as "c e v" flags.
  std::string State(int id) const {
    HWND control = windriver::FindControl(page, id, "Button");
    if (!control) return "(none)";
    std::string state;
    state += SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? "c" : "-";
    state += IsWindowEnabled(control) ? "e" : "-";
    state += IsWindowVisible(control) ? "v" : "-";
    return state;
  }
  void Choose(int id) {
    ASSERT_TRUE(windriver::Click(windriver::FindControl(page, id, "Button")));
  }

  std::string Value(const char* name) const { return ReadRegText(HKEY_LOCAL_MACHINE, UninstallKey(), name); }
  std::string Group() const { return programs + "\\Product Group"; }

  SHELLFOLDERS folders;
  std::string base, dist, app, programs, common, desktop, log, hookLog;
  windriver::Process process;
  HWND frame = nullptr;
  HWND page = nullptr;
};

TEST_F(Links, ProgramLinkAndWebAddressInTheUsersGroup) {
  Config("StartmenuOpts=Prog;prog.exe;/x;prog.exe:2| Web site;https://example.com/prog \r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(State(IDC_LINKS_USER), "cev");
  EXPECT_EQ(State(IDC_LINKS_ALLUSERS), "-ev");
  EXPECT_EQ(State(IDC_LINKS_NOGROUP), "-ev");
  EXPECT_EQ(State(IDC_LINKS_DESKTOP), "-e-");  // no "*" entry: no desktop link to offer
  NextToTheEnd(Group());

  EXPECT_EQ(FolderFiles(Group()), (Strings{"Prog.LNK", "Web site.URL"}));
  LINK prog = ReadLink(Group() + "\\Prog.LNK");
  EXPECT_EQ(Lower(prog.target), Lower(app + "\\prog.exe"));
  EXPECT_EQ(prog.arguments, "/x");
  EXPECT_EQ(Lower(prog.folder), Lower(app));
  EXPECT_EQ(Lower(prog.icon), Lower(app + "\\prog.exe,2"));
  EXPECT_EQ(prog.description, "Prog");
  EXPECT_EQ(ReadUrl(Group() + "\\Web site.URL"), "https://example.com/prog");
  EXPECT_EQ(Value("UninstallStartmenu"), Group());
  EXPECT_EQ(Value("UninstallStartmenuFiles"), "Prog|Web site");
  EXPECT_EQ(Value("UninstallDesktopFiles"), "(absent)");
  EXPECT_EQ(FolderFiles(desktop), Strings{});
  EXPECT_EQ(FolderFiles(common), Strings{});
}

TEST_F(Links, EveryTargetKindUninstallLinkHookAndFirewall) {
  TESTFIREWALL firewall;
  std::string moved = base + "\\moved group";
  UseHook("GroupFolder=" + moved + "\r\n");
  Config("StartmenuOpts=Prog;prog.exe;/x;prog.exe:2|\t|Web site;https://example.com/prog|"
         "Readme;*docs\\\\readme.txt;-r;prog.exe|Editor;%path%\\\\notepad.exe|Own desktop;#tool.exe;-d\r\n"
         "StartmenuUninstall=1\r\nAddToFirewall=prog.exe| |docs\\\\readme.txt|other.exe\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(State(IDC_LINKS_DESKTOP), "-ev");  // DesktopIcon 1: offered, not checked
  Choose(IDC_LINKS_DESKTOP);
  NextToTheEnd(moved);

  // The hook saw the group the page chose, and the links went where the hook moved it.
  EXPECT_TRUE(HasLine(HookCalls(), "NewSetupHook event=9 param=0 s1=0 s2=0 n=0 obj=" + Group())) << HookCalls();
  EXPECT_TRUE(HasLine(HookCalls(), "NewSetupHook event=10 param=0 s1=0 s2=0 n=0 obj=LinksTest")) << HookCalls();
  EXPECT_EQ(FolderFiles(Group()), Strings{"(no folder)"});
  EXPECT_EQ(FolderFiles(moved),
            (Strings{"Editor.LNK", "Prog.LNK", "Readme.LNK", "Uninstall Product.LNK", "Web site.URL"}));
  EXPECT_EQ(FolderFiles(desktop), (Strings{"Own desktop.LNK", "Readme.LNK"}));

  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  const std::vector<EXPECTEDLINK> links = {
      {moved + "\\Prog.LNK", app + "\\prog.exe", "/x", app + "\\prog.exe,2"},
      {moved + "\\Readme.LNK", app + "\\docs\\readme.txt", "-r", app + "\\prog.exe,0"},
      {moved + "\\Editor.LNK", std::string(system) + "\\notepad.exe", "", ""},
      {moved + "\\Uninstall Product.LNK", app + "\\setup.exe", "-remove LinksTest", app + "\\setup.exe,1"},
      {desktop + "\\Readme.LNK", app + "\\docs\\readme.txt", "-r", ""},
      {desktop + "\\Own desktop.LNK", app + "\\tool.exe", "-d", ""},
  };
  EXPECT_EQ(CompareLinks(links, app), "");
  EXPECT_EQ(ReadUrl(moved + "\\Web site.URL"), "https://example.com/prog");

  EXPECT_EQ(Value("UninstallStartmenu"), moved);
  EXPECT_EQ(Value("UninstallStartmenuFiles"), "Prog|Web site|Readme|Editor|Uninstall Product");
  EXPECT_EQ(Value("UninstallDesktopFiles"), "Own desktop|Readme");

  // Names from the "*" entry, from an entry without "*", and the product's own name.
  EXPECT_EQ(firewall.Entry(app + "\\prog.exe"), "1|Prog");
  EXPECT_EQ(firewall.Entry(app + "\\docs\\readme.txt"), "1|Readme");
  EXPECT_EQ(firewall.Entry(app + "\\other.exe"), "1|Product");
}

TEST_F(Links, NoGroupWithTheDesktopBoxMakesOnlyTheDesktopLink) {
  Config("StartmenuOpts=Prog;prog.exe|Tool;*tool.exe;-t;tool.exe:1\r\nDesktopIcon=2\r\nStartmenuUninstall=1\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(State(IDC_LINKS_DESKTOP), "cev");  // DesktopIcon 2: checked at first
  Choose(IDC_LINKS_NOGROUP);
  NextToTheEnd();

  EXPECT_EQ(FolderFiles(programs), Strings{});
  EXPECT_EQ(FolderFiles(desktop), Strings{"Tool.LNK"});
  LINK tool = ReadLink(desktop + "\\Tool.LNK");
  EXPECT_EQ(Lower(tool.target), Lower(app + "\\tool.exe"));
  EXPECT_EQ(tool.arguments, "-t");
  EXPECT_EQ(tool.icon, "");  // the desktop entry drops the icon field
  EXPECT_EQ(Value("UninstallStartmenu"), "(absent)");
  EXPECT_EQ(Value("UninstallStartmenuFiles"), "(absent)");
  EXPECT_EQ(Value("UninstallDesktopFiles"), "Tool");
}

TEST_F(Links, AllUsersGroupOrItsChoiceDisabledWhenTheFolderCannotBeRead) {
  struct {
    const char* what;
    bool readable;
  } cases[] = {{"readable", true}, {"missing", false}};
  for (const auto& c : cases) {
    SetUp();
    // A folder that never existed: removing the one of the first case could fail while the
    // shell window that case opened on it lets go of it.
    if (!c.readable) folders.Redirect(programs, desktop, base + "\\no common folder");
    Config("StartmenuOpts=Prog;prog.exe\r\n");
    ASSERT_TRUE(Start()) << c.what;
    ASSERT_TRUE(WalkToLinks()) << c.what;
    EXPECT_EQ(State(IDC_LINKS_ALLUSERS), c.readable ? "-ev" : "--v") << c.what;
    if (c.readable) Choose(IDC_LINKS_ALLUSERS);
    std::string group = (c.readable ? common : programs) + "\\Product Group";
    NextToTheEnd(group);
    EXPECT_EQ(FolderFiles(group), Strings{"Prog.LNK"}) << c.what;
    EXPECT_EQ(Value("UninstallStartmenu"), group) << c.what;
    process.Terminate();
  }
}

TEST_F(Links, BackMakesNothing) {
  UseHook();
  Config("StartmenuOpts=Prog;*prog.exe\r\nDesktopIcon=2\r\nStartmenuUninstall=1\r\nAddToFirewall=prog.exe\r\n");
  TESTFIREWALL firewall;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  // The copy left Back disabled (the files are in place: there is no way back into the
  // copy); a product hook may enable it again, as the test does here.
  HWND back = windriver::FindControl(frame, SETUPDIALOG_BACK, "Button");
  EXPECT_FALSE(IsWindowEnabled(back));
  EnableWindow(back, TRUE);
  ASSERT_TRUE(Press(SETUPDIALOG_BACK));
  ASSERT_TRUE(NextPage());
  ASSERT_TRUE(Press(SETUPDIALOG_CANCEL));
  HWND box = process.FindTopWindow(windriver::Query::Dialog().Except(frame), kTimeout);
  ASSERT_TRUE(box);
  windriver::PressButton(IDNO)(box);
  EXPECT_EQ(Finish(), 0);

  EXPECT_EQ(FolderFiles(programs), Strings{});
  EXPECT_EQ(FolderFiles(desktop), Strings{});
  EXPECT_EQ(Value("UninstallStartmenuFiles"), "(absent)");
  EXPECT_EQ(Value("UninstallDesktopFiles"), "(absent)");
  EXPECT_EQ(firewall.Entry(app + "\\prog.exe"), "(absent)");
  EXPECT_EQ(HookCalls().find("event=9 "), std::string::npos);
  EXPECT_EQ(HookCalls().find("event=10 "), std::string::npos);
}

TEST_F(Links, WithoutIniKeyLinksAreMadeButNoUninstallValue) {
  UseHook();
  Config("StartmenuOpts=Prog;*prog.exe\r\nDesktopIcon=2\r\n", false);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  NextToTheEnd(Group());
  EXPECT_EQ(FolderFiles(Group()), Strings{"Prog.LNK"});
  EXPECT_EQ(FolderFiles(desktop), Strings{"Prog.LNK"});
  for (const char* name : {"UninstallStartmenu", "UninstallStartmenuFiles", "UninstallDesktopFiles"})
    EXPECT_EQ(ReadRegText(HKEY_LOCAL_MACHINE, kUninstallBase, name), "(absent)") << name;
  EXPECT_TRUE(HasLine(HookCalls(), "NewSetupHook event=10 param=0 s1=0 s2=0 n=0 obj=0")) << HookCalls();
}

// The same version installed already: the welcome page chooses 222 itself, and the shortcuts
// page proposes no group and leaves the desktop box empty.
TEST_F(Links, SameVersionInstalledProposesNoGroup) {
  WriteRegText(HKEY_LOCAL_MACHINE, UninstallKey(), "UninstallPath", app);
  WriteRegText(HKEY_LOCAL_MACHINE, UninstallKey(), "DisplayVersion", "1.0");
  Config("StartmenuOpts=Prog;*prog.exe\r\nDesktopIcon=2\r\n");
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NextPage());
  HWND same = windriver::FindControl(page, 222, "Button");
  ASSERT_TRUE(same && SendMessageA(same, BM_GETCHECK, 0, 0) == BST_CHECKED) << "the installed version was not seen";
  page = nullptr;  // the welcome page is walked again
  ASSERT_TRUE(Press(SETUPDIALOG_NEXT));
  ASSERT_TRUE(WalkToLinks()) << windriver::DescribeWindows(0, process.Id());
  EXPECT_EQ(State(IDC_LINKS_USER), "-ev");
  EXPECT_EQ(State(IDC_LINKS_NOGROUP), "cev");
  EXPECT_EQ(State(IDC_LINKS_DESKTOP), "-ev");
  NextToTheEnd();
  EXPECT_EQ(FolderFiles(programs), Strings{});
  EXPECT_EQ(FolderFiles(desktop), Strings{});
}

TEST_F(Links, DeviceInstallationHandsThePackageToTheManagerWithoutThePage) {
  SAVEDVALUE manager(HKEY_LOCAL_MACHINE, kDeviceManagerKey, "");
  WriteRegText(HKEY_LOCAL_MACHINE, kDeviceManagerKey, "", ZOLAN_TOOLS_DIR "\\progrecorder.exe");
  std::string record = base + "\\manager.txt";
  SetEnvironmentVariableA("PROGRECORDER_OUT", record.c_str());
  Config("StartmenuOpts=Prog;*prog.exe\r\nActiveSyncInstall=1\r\n");
  ASSERT_TRUE(Start());
  std::string linksTitle = LibraryText(IDS_STEP_LINKS_TITLE);
  for (int n = 0; n < 12 && PathExists(record) == false; n++) {
    ASSERT_TRUE(NextPage()) << windriver::DescribeWindows(0, process.Id());
    EXPECT_NE(Title().rfind(linksTitle, 0), 0u);
    HWND accept = windriver::FindControl(page, IDC_LINKS_DESKTOP, "Button");
    if (accept && IsWindowVisible(accept) && SendMessageA(accept, BM_GETCHECK, 0, 0) != BST_CHECKED)
      windriver::Click(accept);
    HWND next = windriver::FindControl(frame, SETUPDIALOG_NEXT, "Button");
    if (!next || !IsWindowVisible(next)) {
      ASSERT_TRUE(Press(SETUPDIALOG_CANCEL));
      break;
    }
    ASSERT_TRUE(Press(SETUPDIALOG_NEXT));
  }
  SetEnvironmentVariableA("PROGRECORDER_OUT", nullptr);
  std::string recorded = ReadFileBytes(record);
  // The package lies below the manager's folder, in a folder named after the product.
  EXPECT_NE(recorded.find("\"" ZOLAN_TOOLS_DIR "\\Product\\pcinstall.ini\""), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("title=Zolan Setup"), std::string::npos) << recorded;
  EXPECT_EQ(FolderFiles(programs), Strings{});
  EXPECT_EQ(FolderFiles(desktop), Strings{});
  process.Terminate();
}

}  // namespace
