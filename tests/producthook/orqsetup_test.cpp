// setup.exe installing the product Orq from a private distribution folder, with the real
// registry and files: the pages the built-in hook adds, seen through the frame's step titles.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ids/producthook.h"
#include "setup/setupdialog.h"
#include "support/testfiles.h"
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
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ORQ5");
  }

  // Walks the wizard with Next, typing the installation folder on the folder page when it has
  // its entry, and leaves the last page; the step titles seen. folderEntry tells whether the
  // folder page had the entry.
  std::vector<std::string> Walk(bool* folderEntry) {
    std::vector<std::string> titles;
    *folderEntry = false;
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
      if (titles.size() == 3 && windriver::FindControl(page, 201, "Edit")) {
        *folderEntry = true;
        windriver::SetText(page, 201, kInstall, "Edit");
      }
      HWND next = GetDlgItem(frame, SETUPDIALOG_NEXT);
      if (!IsWindowVisible(next)) {
        windriver::Click(frame, SETUPDIALOG_CANCEL);
        break;
      }
      windriver::Click(frame, SETUPDIALOG_NEXT);
    }
    DWORD code = 0;
    EXPECT_TRUE(process.Wait(kTimeout, &code));
    return titles;
  }

  std::string dist;
  windriver::Process process;
};

const std::vector<std::string> kDefaultTitles = {"Welcome", "Licence agreement", "Installation folder", "Copying files",
                                                 "Shortcuts", "Information", "Installation complete"};

// A fresh installation shows the start configuration and the user folder between the
// shortcuts and the advertisement; the user-folder page writes admin.ini.
TEST_F(OrqSetup, FreshInstallationShowsTheTwoPagesBeforeTheAdvertisement) {
  bool folderEntry = false;
  std::vector<std::string> titles = Walk(&folderEntry);
  if (!folderEntry) {
    // The folder page names no folder: the hook takes the folder for one with data and the
    // two pages stay away; admin.ini gets the form of a skipped page.
    EXPECT_EQ(titles, kDefaultTitles);
    EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini"),
              "ConfigDataFolder=\"%ORQ%\"\r\nInstallerConfig=yes\r\nSetupForceWorkdir=yes\r\n");
    GTEST_SKIP() << "the folder page of this build has no folder entry";
  }
  std::vector<std::string> expected = kDefaultTitles;
  expected.insert(expected.begin() + 5, {"Start configuration", "User files"});
  EXPECT_EQ(titles, expected);
  std::string admin = ReadFileBytes(std::string(kInstall) + "\\admin.ini");
  EXPECT_EQ(admin,
            "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\r\nSetupCreatedConfig=yes\r\nSetupDefaultConfig=\"5\"\r\n"
            "SetupSubsystems=\"11200000.11200000\"\r\nSetupForceWorkdir=2\r\n");
}

// An admin.ini in the installation folder keeps both pages away and stays as it is.
TEST_F(OrqSetup, ExistingAdminIniSkipsBothPages) {
  ASSERT_TRUE(WriteFileBytes(std::string(kInstall) + "\\admin.ini", "ConfigDataFolder=\"D:\\Mine\"\r\n"));
  bool folderEntry = false;
  EXPECT_EQ(Walk(&folderEntry), kDefaultTitles);
  EXPECT_EQ(ReadFileBytes(std::string(kInstall) + "\\admin.ini"), "ConfigDataFolder=\"D:\\Mine\"\r\n");
}

}  // namespace
