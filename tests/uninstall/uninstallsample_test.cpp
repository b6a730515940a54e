// The sample product installed with the real setup.exe of its distribution folder, then
// removed with the command line its uninstall entry holds: the first run copies itself to
// TEMP and hands over; the copy walks the wizard, removes, and leaves its own files to the
// next restart, which wineboot -r simulates.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "resids.h"
#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testfirewall.h"
#include "support/windriver.h"
#include "support/wizarddefaults.h"
#include "uninstalldriver.h"

namespace {

const std::string kDist = ZOLAN_DIST_DIR;
const std::string kSamplePrograms = ZOLAN_BUILD_DIR "\\sample";
const std::string kEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZolanPad";
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char* const kCopies[] = {"setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll",
                               "setuphungarian.dll"};
const DWORD kWalkTimeout = 120000;

std::string Lowered(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}

std::string InstallFolder() { return SpecialFolder(CSIDL_PROGRAM_FILES) + "\\Zolan\\Zolan Pad"; }

void ForgetInstallation() {
  const std::string dir = InstallFolder();
  DeleteTree(HKEY_LOCAL_MACHINE, kEntry);
  for (const char* name : {".zpd", "ZolanPad.Note"}) DeleteTree(HKEY_CLASSES_ROOT, name);
  EmptyFolder(dir);
  RemoveDirectoryA(dir.c_str());
  RemoveDirectoryA(dir.substr(0, dir.rfind('\\')).c_str());
}

// Installs the sample with every default, as a user who accepts everything; true when the
// wizard came to its end and the shell window on the program group was closed.
bool InstallSample(const std::string& log, const std::string& group) {
  windriver::Process setup;
  if (!setup.Start("\"" + kDist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + log, kDist.c_str())) return false;
  int code = -1;
  WalkWithDefaults(setup, kWalkTimeout, &code);
  return code == 0 && CloseGroupWindow(group, 10000);
}

// The final run logs through a commandline.ini beside the copy in TEMP while it exists.
class FINALLOG {
public:
  explicit FINALLOG(const std::string& log) : ini(TempFolder() + "\\setup_commandline.ini") {
    WriteFileBytes(ini, "/LOGIT:" + log + "\r\n");
  }
  ~FINALLOG() { DeleteFileA(ini.c_str()); }

private:
  std::string ini;
};

SEEN RunUninstallString(int choice, const std::string& log) {
  std::string command = ReadRegText(HKEY_LOCAL_MACHINE, kEntry, "UninstallString");
  EXPECT_EQ(command, "\"" + InstallFolder() + "\\Setup.exe\" -remove \"ZolanPad\"");
  JOB job;
  EXPECT_TRUE(job.Start(command + " /LOGIT:" + log + "-first", nullptr));
  PLAN plan;
  plan.choice = choice;
  FINALLOG finalLog(log);
  return DriveUninstall(job, plan);
}

// Installs the sample with /QUIET and its defaults; the installation's exit code.
int InstallSampleQuietly(const std::string& log) {
  windriver::Process setup;
  DWORD code = 0;
  if (!setup.Start("\"" + kDist + "\\setup.exe\" /QUIET /LANG:ENGL /LOGIT:" + log, kDist.c_str())) return -2;
  return setup.Wait(kWalkTimeout, &code) ? (int)code : -1;
}

// Runs the entry's QuietUninstallString as a deployment tool does, options after it; its
// exit code.
int RunQuietUninstallString(const std::string& options) {
  std::string command = ReadRegText(HKEY_LOCAL_MACHINE, kEntry, "QuietUninstallString");
  EXPECT_EQ(command, ReadRegText(HKEY_LOCAL_MACHINE, kEntry, "UninstallString") + " /QUIET");
  windriver::Process uninstall;
  DWORD code = 0;
  if (!uninstall.Start(command + options, nullptr)) return -2;
  return uninstall.Wait(kWalkTimeout, &code) ? (int)code : -1;
}

const std::string kQuestion = "box Uninstall Zolan Pad|Do you want to remove Zolan Pad from your computer?\n";
const std::string kPages = "page Your opinion\npage What to remove\n";
const std::string kLastPage = "page Removing the program\nfinish Finish\n";

// The sample installed, for a removal of the program files only, with the shell's folders
// redirected into the test's scratch folder and the test firewall watching.
class SampleFilesOnly : public ::testing::Test {
protected:
  SampleFilesOnly()
      : scratch(std::string("sample-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()),
        dir(InstallFolder()), exe(dir + "\\zolanpad.exe"), programs(EmptyFolder(scratch / "programs")),
        desktop(EmptyFolder(scratch / "desktop")) {}
  void SetUp() override {
    CoInitialize(nullptr);
    folders.Redirect(programs, desktop, EmptyFolder(scratch / "common"));
    ForgetInstallation();
  }
  void TearDown() override {
    ForgetInstallation();
    CoUninitialize();
  }

  // What a removal of the program files takes: everything the installation made but the
  // user's settings file (protected) and the service's log, which shows the service stopped
  // and uninstalled; the entry goes too.
  void ExpectProgramFilesRemoved() {
    EXPECT_EQ(Listing(dir), "notes/ service.log zolanpad.ini");
    EXPECT_EQ(ReadFileBytes(dir + "\\service.log"), "/STOP\t" + dir + "\r\n/UNINSTALL\t" + dir + "\r\n");
    EXPECT_FALSE(PathExists(programs + "\\Zolan Pad"));
    EXPECT_EQ(FolderFiles(desktop), std::vector<std::string>{});
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".zpd"));
    EXPECT_EQ(firewall.Entry(exe), "(absent)");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kEntry));
  }

  SCRATCH scratch;
  const std::string dir, exe, programs, desktop;
  SHELLFOLDERS folders;
  TESTFIREWALL firewall;
};

// Both stages for real: the copies in TEMP are listed for deletion and a restart deletes
// them.
TEST_F(SampleFilesOnly, BothStagesThroughTheUninstallString) {
  ASSERT_TRUE(InstallSample(scratch / "install.log", programs + "\\Zolan Pad"));
  ASSERT_EQ(firewall.Entry(exe), "1|Zolan Pad");
  ASSERT_EQ(FolderFiles(desktop), std::vector<std::string>{"Zolan Pad.LNK"});
  WriteRegText(HKEY_CURRENT_USER, kRun, "ZolanPad", "\"" + exe + "\"");

  SEEN seen = RunUninstallString(IDC_REMOVE_FILESONLY, scratch / "uninstall.log");
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.log, kQuestion + kPages + kLastPage);
  EXPECT_EQ(seen.caption, "Uninstall Zolan Pad");

  // The empty folder the package made for the notes is the user's place: it stays with them.
  ExpectProgramFilesRemoved();
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "ZolanPad.Note"));
  EXPECT_EQ(ReadRegText(HKEY_CURRENT_USER, kRun, "ZolanPad"), "(absent)");

  std::string pending;
  for (const std::string& path : PendingDeletions()) pending += Lowered(path) + "\n";
  for (const char* name : kCopies) {
    std::string copy = TempFolder() + "\\" + name;
    EXPECT_TRUE(PathExists(copy)) << copy;
    EXPECT_NE(pending.find(Lowered(copy) + "\n"), std::string::npos) << copy << " not in\n" << pending;
  }
  ASSERT_TRUE(RestartWine());
  for (const char* name : kCopies) EXPECT_FALSE(PathExists(TempFolder() + "\\" + name)) << name;
  EXPECT_EQ(PendingDeletions(), std::vector<std::string>{});
}

// The quiet removal takes what the interactive one takes for the program files only, and the
// values the installed-programs list reads go with the entry; the uninstaller's own files,
// moved aside to TEMP, wait for the restart without making it a restart the caller must
// arrange (0, not 3010).
TEST_F(SampleFilesOnly, QuietUninstallStringRemovesTheProduct) {
  ASSERT_EQ(InstallSampleQuietly(scratch / "install.log"), 0) << ReadFileBytes(scratch / "install.log");
  ASSERT_EQ(firewall.Entry(exe), "1|Zolan Pad");
  ASSERT_TRUE(PathExists(programs + "\\Zolan Pad"));
  HKEY entry;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kEntry.c_str(), 0, KEY_READ, &entry), ERROR_SUCCESS);
  for (const char* name : {"InstallLocation", "EstimatedSize", "InstallDate", "NoModify", "NoRepair",
                           "QuietUninstallString", "HelpLink"})
    EXPECT_EQ(RegQueryValueExA(entry, name, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS) << name;
  RegCloseKey(entry);

  EXPECT_EQ(RunQuietUninstallString(" /LOGIT:" + scratch / "remove.log"), 0) << ReadFileBytes(scratch / "remove.log");
  ExpectProgramFilesRemoved();
  std::string pending;
  for (const std::string& path : PendingDeletions()) pending += Lowered(path) + "\n";
  EXPECT_NE(pending.find(Lowered(TempFolder() + "\\zsu")), std::string::npos) << pending;
  EXPECT_EQ(pending.find(Lowered(dir)), std::string::npos) << pending;
}

// --- The whole prefix before and after ---

typedef std::map<std::string, std::string> SNAPSHOT;

void ListFiles(const std::string& folder, SNAPSHOT* out) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    std::string path = folder + "\\" + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*out)["dir " + path] = "";
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ListFiles(path, out);
    } else {
      (*out)["file " + path] = std::to_string(((ULONGLONG)found.nFileSizeHigh << 32) | found.nFileSizeLow);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string DataText(DWORD type, const BYTE* data, DWORD size) {
  if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
    std::string text((const char*)data, size);
    for (char& c : text)
      if (c == 0) c = '|';
    return std::to_string(type) + ":" + text;
  }
  static const char hex[] = "0123456789abcdef";
  std::string text = std::to_string(type) + ":";
  for (DWORD i = 0; i < size; i++) text += std::string{hex[data[i] >> 4], hex[data[i] & 15]};
  return text;
}

void ListKeys(HKEY root, const std::string& name, const std::string& path, SNAPSHOT* out) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return;
  std::string full = path.empty() ? name : name + "\\" + path;
  (*out)["key " + full] = "";
  std::vector<BYTE> data(1 << 16);
  for (DWORD i = 0;; i++) {
    char value[16384];
    DWORD valueSize = sizeof value, dataSize = (DWORD)data.size(), type = 0;
    LONG rc = RegEnumValueA(key, i, value, &valueSize, nullptr, &type, data.data(), &dataSize);
    if (rc == ERROR_MORE_DATA) {
      data.resize(dataSize);
      i--;
      continue;
    }
    if (rc != ERROR_SUCCESS) break;
    (*out)["value " + full + "\\" + value] = DataText(type, data.data(), dataSize);
  }
  std::vector<std::string> subkeys;
  for (DWORD i = 0;; i++) {
    char sub[512];
    DWORD subSize = sizeof sub;
    if (RegEnumKeyExA(key, i, sub, &subSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(sub);
  }
  RegCloseKey(key);
  for (const std::string& sub : subkeys) ListKeys(root, name, path.empty() ? sub : path + "\\" + sub, out);
}

SNAPSHOT TakeSnapshot() {
  SNAPSHOT snapshot;
  ListFiles("C:", &snapshot);
  ListKeys(HKEY_LOCAL_MACHINE, "HKLM", "", &snapshot);
  ListKeys(HKEY_USERS, "HKU", "", &snapshot);
  return snapshot;
}

// What may differ without the product having left anything, all of it empty keys (a value
// in them still counts): the test firewall keeps its list of exceptions in keys of its own,
// made on its first use and empty again once the product's exception is gone; Wine's user
// interface and the shell window on the program group leave keys of their own per user.
bool IsTestBookkeeping(const std::string& entry) {
  if (entry.rfind("key HKLM\\Software\\ZolanTest", 0) == 0) return true;
  const std::string users = "key HKU\\";
  if (entry.rfind(users, 0) != 0) return false;
  size_t sid = entry.find('\\', users.size());
  if (sid == std::string::npos) return false;
  std::string below = entry.substr(sid + 1);
  for (const char* prefix : {"Software\\Wine\\", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\"})
    if (below.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string Differences(const SNAPSHOT& before, const SNAPSHOT& after) {
  std::string out;
  for (const auto& entry : before) {
    if (IsTestBookkeeping(entry.first)) continue;
    auto found = after.find(entry.first);
    if (found == after.end())
      out += "gone: " + entry.first + "\n";
    else if (found->second != entry.second)
      out += "changed: " + entry.first + " " + entry.second + " -> " + found->second + "\n";
  }
  for (const auto& entry : after)
    if (!IsTestBookkeeping(entry.first) && !before.count(entry.first)) out += "new: " + entry.first + "\n";
  return out;
}

// Installing the sample and removing everything leaves the prefix as it was, once the
// restart has deleted the uninstaller's copies: every file and folder of drive C: and every
// key and value of the machine's and the users' registry.
TEST(UninstallSample, EverythingLeavesThePrefixAsItWas) {
  CoInitialize(nullptr);
  SCRATCH scratch("sample-everything");
  TESTFIREWALL firewall;
  ForgetInstallation();
  ASSERT_TRUE(RestartWine());
  SNAPSHOT before = TakeSnapshot();

  const std::string group = SpecialFolder(CSIDL_PROGRAMS) + "\\Zolan Pad";
  ASSERT_TRUE(InstallSample(scratch / "install.log", group));
  ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kEntry));
  SEEN seen = RunUninstallString(IDC_REMOVE_EVERYTHING, scratch / "uninstall.log");
  EXPECT_TRUE(seen.ended);
  EXPECT_EQ(seen.log, kQuestion + kPages + "box Uninstall Zolan|This removes Zolan Pad with everything in its folder " +
                          InstallFolder() + ", including the files you made with it. Do you want to remove everything?\n" +
                          kLastPage);
  ASSERT_TRUE(RestartWine());
  SNAPSHOT after = TakeSnapshot();
  EXPECT_EQ(Differences(before, after), "");
  CoUninitialize();
}

// The same without a window or a question: a quiet installation and the QuietUninstallString
// with /ALL.
TEST(UninstallSample, QuietEverythingLeavesThePrefixAsItWas) {
  CoInitialize(nullptr);
  SCRATCH scratch("sample-quiet-everything");
  TESTFIREWALL firewall;
  ForgetInstallation();
  ASSERT_TRUE(RestartWine());
  SNAPSHOT before = TakeSnapshot();

  ASSERT_EQ(InstallSampleQuietly(scratch / "install.log"), 0) << ReadFileBytes(scratch / "install.log");
  ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kEntry));
  {
    FINALLOG finalLog(scratch / "final.log");
    EXPECT_EQ(RunQuietUninstallString(" /ALL"), 0) << ReadFileBytes(scratch / "final.log");
  }
  EXPECT_FALSE(PathExists(InstallFolder()));
  ASSERT_TRUE(RestartWine());
  SNAPSHOT after = TakeSnapshot();
  EXPECT_EQ(Differences(before, after), "");
  CoUninitialize();
}

}  // namespace
