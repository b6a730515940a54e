// setup.exe installing the product Orq from a private distribution folder, with the real
// registry and files: the pages the built-in hook adds, seen through the frame's step titles.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "ids/links.h"
#include "ids/pages.h"
#include "ids/producthook.h"
#include "setup/setupdialog.h"
#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testzip.h"
#include "support/windriver.h"

namespace {

using namespace std::string_literals;

const DWORD kTimeout = 30000;
const char kInstall[] = "C:\\OrqSetupTest\\Orq";
const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kRexx[] = "Software\\Enterprise Alternatives\\REXX\\ExecOptions";

// What a walk does on a page, given its step title and window.
using PAGEACTION = std::function<void(const std::string& title, HWND page)>;

void ClearRegistry() {
  for (const char* entry : {"ORQ", "ORQ4", "ORQ5"}) RegDeleteTreeA(HKEY_LOCAL_MACHINE, (std::string(kUninstall) + entry).c_str());
  for (const char* entry : {"ORQ", "ORQ4", "ORQ5"}) RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(kUninstall) + entry).c_str());
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ4");
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5");
  RegDeleteKeyValueA(HKEY_CURRENT_USER, kRexx, "GlobalSCBs");
}

// "dword:<n>", "text:<text>" or "(absent)".
std::string ReadValue(HKEY root, const std::string& path, const char* name) {
  BYTE data[512] = {};
  DWORD type = 0, size = sizeof(data) - 1;
  if (RegGetValueA(root, path.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) != ERROR_SUCCESS) return "(absent)";
  if (type == REG_DWORD) return "dword:" + std::to_string(*reinterpret_cast<DWORD*>(data));
  return "text:" + std::string(reinterpret_cast<char*>(data));
}

// A folder of the shell's own, as the product's placeholders name them.
std::string ShellFolder(int csidl) {
  char buffer[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer);
  return buffer;
}

// Either of the two pages the hook adds, looked for among a walk's step titles.
bool ShowsAddedPages(const std::vector<std::string>& titles) {
  for (const std::string& title : titles)
    if (title == "Start configuration" || title == "User files") return true;
  return false;
}

class OrqSetup : public ::testing::Test {
protected:
  void SetUp() override {
    dist = EmptyFolder(SCRATCH("orqsetup").Dir() + "\\dist");
    for (const char* file : {"setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll", "setuphungarian.dll"})
      ASSERT_TRUE(CopyFileA((std::string(ZOLAN_DIST_DIR) + "\\" + file).c_str(), (dist + "\\" + file).c_str(), FALSE));
    EmptyFolder(kInstall);
    EmptyFolder("C:\\OrqSetupTest\\Old");
    EmptyFolder("C:\\OrqSetupTest\\Files");
    ClearRegistry();
    Configure("5.0");
    ASSERT_TRUE(WriteTestZip(dist + "\\setup.fil", {{"orq.txt", "Orq"}, {"Script/start.rex", "say hi"}}));
  }
  void TearDown() override {
    process.Terminate();
    ClearRegistry();
  }

  void Configure(const std::string& version, const std::string& extra = "") {
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg",
                               "AppName=Orq\r\nAppVersion=" + version + "\r\nIniKey=ORQ5\r\nNoFinalPopup=1\r\n"
                               "InstallPath=*C:\\\\OrqSetupTest\\\\Orq\r\n" + extra));
  }
  // A product with a program group "Orq Group", the user's and the all-users Programs folders
  // (and the desktop) redirected to scratch folders; the user's Programs folder.
  std::string UseProgramGroup() {
    const std::string base = SCRATCH("orqgroups").Dir();
    programs = EmptyFolder(base + "\\programs");
    common = EmptyFolder(base + "\\common");
    folders.Redirect(programs, EmptyFolder(base + "\\desktop"), common);
    Configure("5.0", "StartmenuName=Orq Group\r\nStartmenuOpts=Orq;orq.txt\r\n");
    return programs;
  }

  // Walks the wizard with Next, accepting the licence, typing the installation folder and
  // choosing no program group (so that no shell window on the group outlives the run) unless
  // act chooses otherwise, and leaves the last page; the step titles seen. Every box that
  // comes up is answered Yes and its text kept in boxes.
  std::vector<std::string> Walk(const PAGEACTION& act = nullptr) {
    std::vector<std::string> titles;
    process.Terminate();  // only the handles of an earlier walk, which has ended
    EXPECT_TRUE(process.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + dist + "\\run.log", dist.c_str()));
    HWND frame = process.FindTopWindow(windriver::Query::Dialog().Title("Orq Setup", true), kTimeout);
    if (!frame) return titles;
    HWND page = nullptr;
    for (int guard = 0; guard < 20; guard++) {
      // A new page is a new child window of the frame.
      HWND current = nullptr;
      DWORD start = GetTickCount();
      while (GetTickCount() - start < kTimeout) {
        if (HWND box = process.FindTopWindow(windriver::Query::Dialog().Except(frame), 0)) {
          boxes.push_back(windriver::GetText(box) + "|" + windriver::BoxText(box));
          windriver::PressButton(IDYES)(box);
          windriver::WaitGone(box, 5000);
        }
        current = GetWindow(frame, GW_CHILD);
        while (current && !(GetWindowLongPtrA(current, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) current = GetWindow(current, GW_HWNDNEXT);
        if (current && current != page && IsWindowVisible(current)) break;
        current = nullptr;
        Sleep(30);
      }
      if (!current) break;
      page = current;
      std::string title = windriver::GetText(frame, SETUPDIALOG_TITLE);
      titles.push_back(title);
      if (title == "Installation folder") windriver::SetText(page, 201, kInstall, "Edit");
      if (title == "Licence agreement") windriver::Click(page, IDC_LICENSE_ACCEPT);
      if (title == "Shortcuts") windriver::Click(page, IDC_LINKS_NOGROUP);
      if (act) act(title, page);
      HWND next = GetDlgItem(frame, SETUPDIALOG_NEXT);
      if (!IsWindowVisible(next)) {
        windriver::Click(frame, SETUPDIALOG_CANCEL);
        break;
      }
      // The copy page holds Next back until its files are in place.
      windriver::Click(windriver::WaitControl(frame, SETUPDIALOG_NEXT, "Button", kTimeout));
    }
    DWORD code = 0;
    EXPECT_TRUE(process.Wait(kTimeout, &code));
    return titles;
  }

  std::string dist, programs, common;
  SHELLFOLDERS folders;
  std::vector<std::string> boxes;
  windriver::Process process;
};

// Without an advertisement file its step skips itself; the welcome title names the product.
const std::vector<std::string> kDefaultTitles = {"Welcome to the setup of Orq 5.0", "Licence agreement",
                                                 "Installation folder", "Copying files", "Shortcuts",
                                                 "Installation complete"};

// A fresh installation shows the start configuration and the user folder between the
// shortcuts and the advertisement; the user-folder page writes admin.ini.
TEST_F(OrqSetup, FreshInstallationShowsTheTwoPagesBeforeTheAdvertisement) {
  std::vector<std::string> titles = Walk();
  EXPECT_EQ(boxes, std::vector<std::string>());
  std::vector<std::string> expected = kDefaultTitles;
  expected.insert(expected.begin() + 5, {"Start configuration", "User files"});
  EXPECT_EQ(titles, expected);
  std::string admin = ReadFileBytes(std::string(kInstall) + "\\admin.ini");
  EXPECT_EQ(admin,
            "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\r\nSetupCreatedConfig=yes\r\nSetupDefaultConfig=\"5\"\r\n"
            "SetupSubsystems=\"11200000.11200000\"\r\nSetupForceWorkdir=2\r\n");
}

// A fresh installation into a folder with an admin.ini keeps the old file as admin.ini.bak in
// the setup program's folder and shows both pages, which write a new one.
TEST_F(OrqSetup, FreshInstallationOverAnAdminIniKeepsItAsBackup) {
  ASSERT_TRUE(WriteFileBytes(std::string(kInstall) + "\\admin.ini", "ConfigDataFolder=\"D:\\Mine\"\r\n"));
  std::vector<std::string> expected = kDefaultTitles;
  expected.insert(expected.begin() + 5, {"Start configuration", "User files"});
  EXPECT_EQ(Walk(), expected);
  EXPECT_EQ(ReadFileBytes(dist + "\\admin.ini.bak"), "ConfigDataFolder=\"D:\\Mine\"\r\n");
  EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini").rfind("ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"", 0), 0u);
}


// The two pages' choices through the real pages: the admin file byte for byte, the user files
// folder made, and the uninstall entry's "%ORQFILES%" (none for a folder of the user's own).
TEST_F(OrqSetup, ChoicesOfTheTwoPagesGoIntoAdminIni) {
  struct CASE {
    int config, listIndex, folderChoice;
    const char* typed;  // entry 201, for choice 5
    std::string admin, made, orqFiles;
  };
  const std::string tail = "\r\nSetupForceWorkdir=2\r\n";
  const CASE cases[] = {
      {225, 2, 221, "", "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\r\nSetupCreatedConfig=yes\r\n"
       "SetupDefaultConfig=\"5\"\r\nSetupSubsystems=\"11200000.11200000\"" + tail,
       ShellFolder(CSIDL_PERSONAL) + "\\ORQ Files", "text:%USERPROFILE%\\ORQ Files"},
      {224, 2, 222, "", "ConfigDataFolder=\"%APPDATA%\\ORQ\"\r\nSetupCreatedConfig=yes\r\nSetupDefaultConfig=\"4\"\r\n"
       "SetupSubsystems=\"21200000.11200000\"" + tail, ShellFolder(CSIDL_APPDATA) + "\\ORQ", "text:%APPDATA%\\ORQ"},
      {221, 0, 223, "", "ConfigDataFolder=\"C:\\OrqSetupTest\\Orq\\Userfiles\"\r\nSetupCreatedConfig=yes\r\n"
       "SetupDefaultConfig=\"1\"\r\nSetupSubsystems=\"12000000.11000000\"" + tail,
       "C:\\OrqSetupTest\\Orq\\Userfiles", "text:C:\\OrqSetupTest\\Orq\\Userfiles"},
      {223, 1, 225, "C:\\OrqSetupTest\\Files\\Mine", "ConfigDataFolder=\"C:\\OrqSetupTest\\Files\\Mine\"\r\n"
       "SetupCreatedConfig=yes\r\nSetupDefaultConfig=\"3\"\r\nSetupSubsystems=\"12100000.11100000\"" + tail,
       "C:\\OrqSetupTest\\Files\\Mine", "(absent)"},
      // The installation folder itself, holding the product's scripts, names them too.
      {222, 2, 225, kInstall, "ConfigDataFolder=\"C:\\OrqSetupTest\\Orq\"\r\n"
       "DefaultScriptFolder=\"C:\\OrqSetupTest\\Orq\\Script\"\r\nSetupCreatedConfig=yes\r\nSetupDefaultConfig=\"2\"\r\n"
       "SetupSubsystems=\"12200000.11200000\"" + tail, kInstall, "(absent)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.made);
    EmptyFolder(kInstall);
    RegDeleteKeyValueA(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "UserConfigFolder");
    WriteRegText(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "UserConfigFolder", "D:\\Old");
    bool allUsersEnabled = true;
    Walk([&](const std::string& title, HWND page) {
      if (title == "Start configuration") {
        windriver::Click(page, c.config);
        windriver::PickIndex(windriver::FindControl(page, IDC_ORQ_PRODUCTLIST), c.listIndex);
      }
      if (title == "User files") {
        // No program group for all users was made: choice 4 is not offered.
        allUsersEnabled = IsWindowEnabled(GetDlgItem(page, IDC_ORQ_CHOICE4)) != FALSE;
        windriver::Click(page, c.folderChoice);
        if (*c.typed) windriver::SetText(page, IDC_ORQ_FOLDER, c.typed, "Edit");
      }
    });
    EXPECT_FALSE(allUsersEnabled);
    EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini"), c.admin);
    EXPECT_TRUE(PathExists(c.made)) << c.made;
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ5", "%ORQFILES%"), c.orqFiles);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "UserConfigFolder"), "(absent)");
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRexx, "GlobalSCBs"), "dword:0");
    ClearRegistry();
  }
}

// An update skips both pages and writes the admin file only when it is missing, naming the
// product's own folder; so does a fresh installation over a folder with the product's data.
TEST_F(OrqSetup, SkippedPagesWriteAdminIniOnlyWhenMissing) {
  const std::string skipped = "ConfigDataFolder=\"%ORQ%\"\r\nInstallerConfig=yes\r\nSetupForceWorkdir=yes\r\n";
  struct CASE {
    const char* what;
    bool update;
    const char* existing;  // file in the installation folder before the run ("" none)
    std::string admin;
  };
  const CASE cases[] = {
      {"update", true, "", skipped},
      {"update over an admin file", true, "admin.ini", "mine\r\n"},
      {"fresh over phonebk", false, "phonebk", skipped},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyFolder(kInstall);
    DeleteFileA((dist + "\\admin.ini.bak").c_str());
    if (*c.existing) {
      ASSERT_TRUE(WriteFileBytes(std::string(kInstall) + "\\" + c.existing, "mine\r\n"));
    }
    if (c.update) {
      WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ5", "UninstallPath", kInstall);
      WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ5", "DisplayVersion", "5.0");
    }
    EXPECT_FALSE(ShowsAddedPages(Walk()));
    EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini"), c.admin);
    EXPECT_FALSE(PathExists(dist + "\\admin.ini.bak"));
    ClearRegistry();
  }
}

// The version number picks the hook's variant; a product hook library of its own keeps both
// out (no added pages, the REXX setting left alone).
TEST_F(OrqSetup, VersionSelectsTheVariantAndAHookLibraryKeepsBothOut) {
  struct CASE {
    const char* version;
    bool library;
    bool pages;
    std::string rexx;
  };
  const CASE cases[] = {{"4.75", false, false, "dword:0"}, {"4.8", false, true, "dword:0"}, {"4.8", true, false, "(absent)"}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.version) + (c.library ? " with a hook library" : ""));
    EmptyFolder(kInstall);
    Configure(c.version);
    if (c.library) {
      ASSERT_TRUE(CopyFileA(ZOLAN_TOOLS_DIR "\\SETUPHOOK.dll", (dist + "\\SETUPHOOK.dll").c_str(), FALSE));
    }
    EXPECT_EQ(ShowsAddedPages(Walk()), c.pages);
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, kRexx, "GlobalSCBs"), c.rexx);
    EXPECT_EQ(ReadFileBytes(dist + "\\run.log").find("SETUP::NewSetupHookORQ") != std::string::npos, !c.library);
    ClearRegistry();
  }
}

// The user's data of an earlier installation carried over after a Yes, the folder references
// in the options rewritten with every other byte kept.
TEST_F(OrqSetup, EarlierUserDataIsCarriedOver) {
  const std::string old = "C:\\OrqSetupTest\\Old";
  const std::string files = "C:\\OrqSetupTest\\Files";
  struct CASE {
    const char* version;
    const char* key;    // below HKCU\Software\Zolan
    const char* value;  // naming the old folder
    std::vector<std::pair<std::string, std::string>> before, after;  // (path, bytes)
  };
  const CASE cases[] = {
      {"4.75", "ORQ4", "HomePath",
       {{old + "\\OPTIONS\\a.cfg", "x\r\n"}, {old + "\\SCRIPT\\s.rex", "say 4"}, {old + "\\PHONEBK", "hosts4"}},
       {{std::string(kInstall) + "\\OPTIONS\\a.cfg", "x\r\n"}, {std::string(kInstall) + "\\SCRIPT\\s.rex", "say 4"},
        {std::string(kInstall) + "\\PHONEBK", "hosts4"}}},
      {"5.0", "ORQ5", "%ORQ%",
       {{old + "\\Options\\standard.cfg", "a\nPath=\"c:\\orqsetuptest\\OLD\\x\"\r\nb\0c\rPath=\"D:\\y\"\n"s},
        {old + "\\Options\\ORQHOSTS.INI", "script=\"" + old + "\\s.rex\"\nscript=\"E:\\z\"\r\n"},
        {old + "\\Script\\s.rex", "say 5"}, {old + "\\Colortable.cfg", "red"}},
       {{files + "\\Options\\standard.cfg", "a\nPath=\"%ORQFILES%\\x\"\r\nb\0c\rPath=\"D:\\y\"\n"s},
        {files + "\\Options\\OrqHosts.ini", "script=\"%ORQFILES%\\s.rex\"\nscript=\"E:\\z\"\r\n"},
        {files + "\\Script\\s.rex", "say 5"}, {files + "\\Options\\Colortable.ini", "red"},
        {old + "\\OptionsV4.bak\\ORQHOSTS.INI", "script=\"" + old + "\\s.rex\"\nscript=\"E:\\z\"\r\n"}}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.version);
    EmptyFolder(kInstall);
    EmptyFolder(old);
    EmptyFolder(files);
    boxes.clear();
    Configure(c.version);
    for (const auto& file : c.before) {
      CreateDirectoryA(file.first.substr(0, file.first.rfind('\\')).c_str(), nullptr);
      ASSERT_TRUE(WriteFileBytes(file.first, file.second));
    }
    WriteRegText(HKEY_CURRENT_USER, std::string("Software\\Zolan\\") + c.key, c.value, old);
    Walk([&](const std::string& title, HWND page) {
      if (title != "User files") return;
      windriver::Click(page, IDC_ORQ_CHOICE5);
      windriver::SetText(page, IDC_ORQ_FOLDER, files.c_str(), "Edit");
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(old), std::string::npos) << boxes[0];
    for (const auto& file : c.after) EXPECT_EQ(ReadFileBytes(file.first), file.second) << file.first;
    ClearRegistry();
  }
  // Carried over: the product is told to take the carried data as it is.
  std::string admin = ReadFileBytes(std::string(kInstall) + "\\admin.ini");
  EXPECT_EQ(admin.substr(admin.rfind('\n', admin.size() - 3) + 1), "SetupForceWorkdir=1\r\n") << admin;
}


// The uninstall entries of the earlier product names go when they point at the new folder
// (with no regard to case); the old program group goes with the ORQ entry, but never when
// it is the Programs folder itself. The Programs folders are redirected to scratch folders.
TEST_F(OrqSetup, EarlierEntriesAndGroupGoOnlyWhenTheyPointHere) {
  UseProgramGroup();
  const std::string here = "C:\\ORQSETUPTEST\\orq", elsewhere = "C:\\OrqSetupTest\\Elsewhere";
  const std::string group = programs + "\\Old Orq", group4 = programs + "\\Old Orq 4";
  struct CASE {
    const char* what;
    std::string orqPath, orqGroup, orq4Path;
    bool orqStays, orq4Stays;
    std::vector<std::string> oldGroup, oldGroup4;  // files left afterwards
  };
  const std::vector<std::string> one = {"old.lnk"}, none = {"(no folder)"};
  const CASE cases[] = {
      {"ORQ here", here, group, elsewhere, false, true, none, one},
      {"ORQ4 here", elsewhere, group, here, true, false, one, one},
      {"neither here", elsewhere, group, elsewhere, true, true, one, one},
      {"ORQ here naming the Programs folder", here, programs, elsewhere, false, true, one, one},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyFolder(kInstall);
    EmptyFolder(programs);
    for (const std::string& folder : {group, group4}) ASSERT_TRUE(WriteFileBytes(EmptyFolder(folder) + "\\old.lnk", "link"));
    ASSERT_TRUE(WriteFileBytes(programs + "\\old.lnk", "link"));
    WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ", "UninstallPath", c.orqPath);
    WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ", "UninstallStartmenu", c.orqGroup);
    WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ\\Sub", "Kept", "x");
    WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ4", "UninstallPath", c.orq4Path);
    WriteRegText(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ4", "UninstallStartmenu", group4);
    Walk([](const std::string& title, HWND page) {
      if (title == "Shortcuts") windriver::Click(page, IDC_LINKS_USER);
    });
    EXPECT_TRUE(CloseGroupWindow(programs + "\\Orq Group", kTimeout));
    EXPECT_EQ(FolderFiles(programs + "\\Orq Group"), std::vector<std::string>{"Orq.LNK"});
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ", "UninstallPath") != "(absent)", c.orqStays);
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ\\Sub", "Kept") != "(absent)", c.orqStays);
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ4", "UninstallPath") != "(absent)", c.orq4Stays);
    EXPECT_EQ(FolderFiles(group), c.oldGroup);
    EXPECT_EQ(FolderFiles(group4), c.oldGroup4);
    EXPECT_TRUE(PathExists(programs + "\\old.lnk"));
    ClearRegistry();
  }
}


// A program group for all users offers the shared documents folder for the user's files.
TEST_F(OrqSetup, AllUsersGroupOffersTheSharedFolder) {
  UseProgramGroup();
  bool allUsersEnabled = false;
  Walk([&](const std::string& title, HWND page) {
    if (title == "Shortcuts") windriver::Click(page, IDC_LINKS_ALLUSERS);
    if (title == "User files") {
      allUsersEnabled = IsWindowEnabled(GetDlgItem(page, IDC_ORQ_CHOICE4)) != FALSE;
      windriver::Click(page, IDC_ORQ_CHOICE4);
    }
  });
  EXPECT_TRUE(CloseGroupWindow(common + "\\Orq Group", kTimeout));
  EXPECT_TRUE(allUsersEnabled);
  EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini"),
            "ConfigDataFolder=\"%ALLUSERPROFILE%\"\r\nSharedInstall=yes\r\nSetupCreatedConfig=yes\r\n"
            "SetupDefaultConfig=\"5\"\r\nSetupSubsystems=\"11200000.11200000\"\r\nSetupForceWorkdir=2\r\n");
  EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, std::string(kUninstall) + "ORQ5", "%ORQFILES%"), "text:%ALLUSERPROFILE%");
}

}  // namespace

