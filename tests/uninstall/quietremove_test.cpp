// Unattended removals through the real setup.exe against small installations written
// directly: the installation folder holds the program and its libraries as an installation
// leaves them, and the removal runs from there in one process. Exit codes are read with
// GetExitCodeProcess (Wine hands only their low eight bits to Linux).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/testfiles.h"
#include "support/testprogram.h"
#include "support/windriver.h"
#include "uninstalldriver.h"

namespace {

const std::string kDist = ZOLAN_DIST_DIR;
const std::string kKey = "QuietRemoval";
const std::string kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + kKey;
const char* const kProgramFiles[] = {"setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll",
                                     "setuphungarian.dll"};
const DWORD kTimeout = 60000;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void WriteValue(const std::string& name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyA(HKEY_LOCAL_MACHINE, kEntry.c_str(), &key)) return;
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
  RegCloseKey(key);
}

std::string Lowered(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}

bool Pending(const std::string& path) {
  for (const std::string& pending : PendingDeletions())
    if (Lowered(pending) == Lowered(path)) return true;
  return false;
}

// An installation of two files, removed by the test's own command lines.
class QuietRemoval : public ::testing::Test {
protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    base = EmptyFolder(CurrentFolder() + "\\quietremove\\" + test);
    dir = base + "\\Quiet App";
    log = base + "\\run.log";
    Install();
  }
  void TearDown() override { DeleteTree(HKEY_LOCAL_MACHINE, kEntry); }

  // The program, two files and the entry, as an installation leaves them; the program and
  // its libraries are listed when it copied them (CopyToDest).
  void Install(bool listProgram = false) {
    EmptyFolder(dir);
    for (const char* name : kProgramFiles)
      ASSERT_TRUE(CopyFileA((kDist + "\\" + name).c_str(), (dir + "\\" + name).c_str(), FALSE)) << name;
    ASSERT_TRUE(WriteFileBytes(dir + "\\a.txt", "a"));
    ASSERT_TRUE(WriteFileBytes(dir + "\\b.txt", "b"));
    DeleteTree(HKEY_LOCAL_MACHINE, kEntry);
    WriteValue("AppName", "Quiet App");
    WriteValue("UninstallPath", dir);
    std::string files = "|a.txt|b.txt";
    if (listProgram)
      for (const char* name : kProgramFiles) files += std::string("|") + name;
    WriteValue("UninstallFiles", files);
  }

  // The installation's removal command, as its uninstall entry would hold it.
  std::string Command(const std::string& options) const {
    return Quoted(dir + "\\setup.exe") + " -remove " + Quoted(kKey) + " " + options + " /LOGIT:" + log;
  }
  bool EntryExists() const { return KeyExists(HKEY_LOCAL_MACHINE, kEntry); }
  std::string Log() const { return ReadFileBytes(log); }

  std::string base, dir, log;
};

// 0 when everything went, 3010 when a file the test holds open goes at the next restart.
// The program removing itself does not count: what it runs from is moved aside to TEMP and
// deleted there at the next restart, and its folder goes at once.
TEST_F(QuietRemoval, ExitCodeTellsWhetherARestartIsNeeded) {
  struct CASE {
    const char* name;
    bool holdB;
    bool listProgram;
    int code;
  };
  const CASE cases[] = {
      {"nothing held", false, false, 0},
      {"b.txt held", true, false, 3010},
      {"the program listed", false, true, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    Install(c.listProgram);
    const std::vector<std::string> pendingBefore = PendingDeletions();
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.holdB) {
      held = CreateFileA((dir + "\\b.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    // Started from the installation folder, as a shell would start the command there.
    EXPECT_EQ(RunToEnd(Command("/QUIET"), c.listProgram ? dir.c_str() : nullptr), c.code) << Log();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

    EXPECT_FALSE(EntryExists());
    EXPECT_FALSE(PathExists(dir + "\\a.txt"));
    EXPECT_EQ(PathExists(dir + "\\b.txt"), c.holdB);
    EXPECT_EQ(Pending(dir + "\\b.txt"), c.holdB);
    // Files only: the program the entry does not list stays in the folder; a listed one
    // leaves nothing behind but its moved-aside files in TEMP.
    EXPECT_EQ(PathExists(dir + "\\setup.exe"), !c.listProgram);
    EXPECT_EQ(PathExists(dir), !c.listProgram);
    int movedAside = 0;
    for (const std::string& path : PendingDeletions()) {
      bool before = false;
      for (const std::string& old : pendingBefore) before = before || old == path;
      // A file held open keeps its folder until the restart as well.
      if (before || (c.holdB && (Lowered(path) == Lowered(dir + "\\b.txt") || Lowered(path) == Lowered(dir)))) continue;
      EXPECT_EQ(Lowered(path).rfind(Lowered(TempFolder() + "\\zsu"), 0), 0u) << path;
      EXPECT_TRUE(PathExists(path)) << path;
      movedAside++;
    }
    EXPECT_EQ(movedAside > 0, c.listProgram);
    // Nothing was asked or shown, not even the question before the copy.
    EXPECT_EQ(Log().find("MsgBox"), std::string::npos) << Log();
    if (c.holdB) {
      ASSERT_TRUE(RestartWine());
      EXPECT_FALSE(PathExists(dir + "\\b.txt"));
    }
  }
}

// What an unattended removal refuses ends with its code, and the product stays installed.
TEST_F(QuietRemoval, RefusedRemovalsKeepTheProduct) {
  struct CASE {
    const char* name;
    const char* options;
    bool holdMutex;
    int code;
  };
  const CASE cases[] = {
      {"another run holds the product", "/QUIET", true, 1618},
      {"passive another run holds", "/PASSIVE", true, 1618},
      {"invalid option value", "/QUIET /GROUP:SOME", false, 1639},
      {"quiet and passive together", "/QUIET /PASSIVE", false, 1639},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE mutex = nullptr;
    if (c.holdMutex) {
      mutex = CreateMutexA(nullptr, TRUE, ("ZolanSetup." + kKey).c_str());
      ASSERT_TRUE(mutex);
    }
    EXPECT_EQ(RunToEnd(Command(c.options), nullptr), c.code) << Log();
    if (mutex) {
      ReleaseMutex(mutex);
      CloseHandle(mutex);
    }
    EXPECT_TRUE(EntryExists());
    EXPECT_EQ(ReadFileBytes(dir + "\\a.txt"), "a");
  }
  // Once the product is free again, the same removal goes through.
  EXPECT_EQ(RunToEnd(Command("/QUIET"), nullptr), 0) << Log();
  EXPECT_FALSE(EntryExists());
}

// A removal whose entry is gone (already removed) fails with 1603 without a box, and looking
// for the entry does not create one.
TEST_F(QuietRemoval, AlreadyRemovedEndsWith1603) {
  DeleteTree(HKEY_LOCAL_MACHINE, kEntry);
  EXPECT_EQ(RunToEnd(Command("/QUIET"), nullptr), 1603) << Log();
  EXPECT_FALSE(EntryExists());
  EXPECT_NE(Log().find("not shown (unattended)"), std::string::npos) << Log();
}

// The passive removal shows the removal page and nothing to click; closing it stops the
// removal where it stands (here before the first file) and leaves the entry for another
// removal. The final run is started directly, from a folder that holds the test hook, which
// holds the removal at its start until the test lets it go.
TEST_F(QuietRemoval, ClosingThePassiveWindowEndsWith1602) {
  const std::string runner = EmptyFolder(base + "\\runner"), go = base + "\\go", hookLog = base + "\\hook.log";
  for (const char* name : kProgramFiles)
    ASSERT_TRUE(CopyFileA((kDist + "\\" + name).c_str(), (runner + "\\" + name).c_str(), FALSE)) << name;
  ASSERT_TRUE(CopyFileA(ZOLAN_TOOLS_DIR "\\SETUPHOOK.dll", (runner + "\\SETUPHOOK.dll").c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(runner + "\\testhook.ini",
                             "[hook]\r\nRecord=" + hookLog + "\r\nRemoveStartWaitFor=" + go + "\r\n"));

  windriver::Process setup;
  ASSERT_TRUE(setup.Start(Quoted(runner + "\\setup.exe") + " -remove " + Quoted(kKey) + " -final /PASSIVE /LOGIT:" + log,
                          runner.c_str()));
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(50))
    if (ReadFileBytes(hookLog).find("NewSetupHook event=11 ") != std::string::npos) break;
  HWND frame = setup.FindTopWindow(windriver::Query::Dialog().Title("Uninstall Quiet App", true));
  ASSERT_TRUE(frame) << windriver::DescribeWindows(0, setup.Id());
  for (int id : {10780, 10781}) EXPECT_FALSE(IsWindowVisible(windriver::FindControl(frame, id, "Button"))) << id;
  EXPECT_FALSE(IsWindowEnabled(windriver::FindControl(frame, 2, "Button")));
  EXPECT_EQ(windriver::GetText(frame, 10782), "Removing the program");
  windriver::Close(frame);
  Sleep(500);
  ASSERT_TRUE(WriteFileBytes(go, ""));
  DWORD code = 0;
  ASSERT_TRUE(setup.Wait(kTimeout, &code));
  EXPECT_EQ(code, 1602u) << Log();
  EXPECT_EQ(ReadFileBytes(dir + "\\a.txt"), "a");
  EXPECT_TRUE(EntryExists());

  // Left alone, the passive window runs to its end by itself.
  DeleteFileA(hookLog.c_str());
  windriver::Process again;
  ASSERT_TRUE(again.Start(Quoted(runner + "\\setup.exe") + " -remove " + Quoted(kKey) + " -final /PASSIVE /LOGIT:" + log,
                          runner.c_str()));
  ASSERT_TRUE(again.Wait(kTimeout, &code));
  EXPECT_EQ(code, 0u) << Log();
  EXPECT_FALSE(PathExists(dir + "\\a.txt"));
  EXPECT_FALSE(EntryExists());
}

}  // namespace
