// setup.exe installing the product Orq from a private distribution folder, with the real
// registry and files: the pages the built-in hook adds, seen through the frame's step titles.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ids/links.h"
#include "ids/pages.h"
#include "ids/producthook.h"
#include "setup/setupdialog.h"
#include "support/testfiles.h"
#include "support/testzip.h"
#include "support/windriver.h"

namespace {

const DWORD kTimeout = 30000;
const char kInstall[] = "C:\\OrqSetupTest\\Orq";

class OrqSetup : public ::testing::Test {
protected:
  void SetUp() override {
    dist = EmptyFolder(SCRATCH("orqsetup").Dir() + "\\dist");
    for (const char* file : {"setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll", "setuphungarian.dll"})
      ASSERT_TRUE(CopyFileA((std::string(ZOLAN_DIST_DIR) + "\\" + file).c_str(), (dist + "\\" + file).c_str(), FALSE));
    EmptyFolder(kInstall);
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORQ5");
    ASSERT_TRUE(WriteFileBytes(dist + "\\setup.cfg",
                               "AppName=Orq\r\nAppVersion=5.0\r\nIniKey=ORQ5\r\nNoFinalPopup=1\r\n"
                               "InstallPath=*C:\\\\OrqSetupTest\\\\Orq\r\n"));
    ASSERT_TRUE(WriteTestZip(dist + "\\setup.fil", {{"orq.txt", "Orq"}}));
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORQ5");
  }

  // Walks the wizard with Next, accepting the licence, typing the installation folder and
  // choosing no program group (so that no shell window on the group outlives the run), and
  // leaves the last page; the step titles seen.
  std::vector<std::string> Walk() {
    std::vector<std::string> titles;
    EXPECT_TRUE(process.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + dist + "\\run.log", dist.c_str()));
    HWND frame = process.FindTopWindow(windriver::Query::Dialog().Title("Orq Setup", true), kTimeout);
    if (!frame) return titles;
    HWND page = nullptr;
    for (int guard = 0; guard < 20; guard++) {
      // A new page is a new child window of the frame.
      HWND current = nullptr;
      DWORD start = GetTickCount();
      while (GetTickCount() - start < kTimeout) {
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

  std::string dist;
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

}  // namespace
