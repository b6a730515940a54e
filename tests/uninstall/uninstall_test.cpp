// The uninstaller run as a program against small installations written directly: an
// installation folder and its uninstall entry. Each case removes with the real setup.exe
// (normally as the final run, started with -final from a folder of its own, as the first run
// leaves it in TEMP), walks the wizard and reads the disk and the registry back.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "resids.h"
#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testprogram.h"
#include "uninstalldriver.h"

namespace {

const std::string kDist = ZOLAN_DIST_DIR;
const std::string kEntries = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Lowered(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// The setup program and its libraries in a folder of their own.
const std::string& Runner() {
  static std::string dir;
  if (dir.empty()) {
    dir = EmptyFolder(CurrentFolder() + "\\runner");
    CopyProgram(dir);
  }
  return dir;
}

void WriteValue(HKEY root, const std::string& path, const char* name, const std::string& value) {
  HKEY key;
  if (RegCreateKeyA(root, path.c_str(), &key)) return;
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
  RegCloseKey(key);
}

struct VALUE {
  const char* name;
  std::string value;
};

// An uninstall entry as the installer leaves it, removed again at the end.
class PRODUCT {
public:
  PRODUCT(const std::string& key, const std::string& dir, const std::vector<VALUE>& values) : key(key) {
    DeleteTree(HKEY_LOCAL_MACHINE, kEntries + key);
    std::vector<VALUE> all = {{"AppName", "Test App"}, {"Version", "1.2"}, {"UninstallPath", dir}};
    all.insert(all.end(), values.begin(), values.end());
    for (const VALUE& v : all) WriteValue(HKEY_LOCAL_MACHINE, kEntries + key, v.name, v.value);
  }
  ~PRODUCT() { DeleteTree(HKEY_LOCAL_MACHINE, kEntries + key); }
  bool EntryExists() const { return KeyExists(HKEY_LOCAL_MACHINE, kEntries + key); }

  std::string key;
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The final run, as the first run starts it from TEMP.
SEEN RemoveFinal(const std::string& key, const PLAN& plan, const std::string& log) {
  JOB job;
  EXPECT_TRUE(job.Start(Quoted(Runner() + "\\setup.exe") + " -remove " + Quoted(key) + " -final /LOGIT:" + log,
                        Runner().c_str()));
  return DriveUninstall(job, plan);
}

PLAN Choice(int choice) {
  PLAN plan;
  plan.choice = choice;
  return plan;
}

const char kPages[] = "page Your opinion\npage What to remove\n";
const char kLastPage[] = "page Removing the program\nfinish Finish\n";

std::string ConfirmBox(const std::string& product, const std::string& dir) {
  return "box Uninstall Zolan|This removes " + product + " with everything in its folder " + dir +
         ", including the files you made with it. Do you want to remove everything?\n";
}

// Files only keeps what the user made and what is protected; everything takes the folder.
// UninstallProtect protects by plain name in every folder; a pattern or a ";" field protects
// nothing; an entry that leaves the folder is never followed; the list's leading empty entry
// is skipped; folders emptied by the removal go, the deepest first.
TEST(UninstallRemoval, FilesOnlyOrEverything) {
  struct CASE {
    const char* name;
    int choice;
    const char* left;
  };
  const CASE cases[] = {
      {"files-only", IDC_REMOVE_FILESONLY, "empty/ keep.ini sub/ sub/keep.ini user.doc"},
      {"everything", IDC_REMOVE_EVERYTHING, "(no folder)"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch(std::string("rules\\") + c.name);
    const std::string dir = scratch / "Test App";
    for (const char* file : {"a.exe", "sub\\b.dat", "sub\\deep\\c.txt", "sub\\keep.ini", "keep.ini", "notes\\n.txt",
                             "user.doc"})
      scratch.File(std::string("Test App\\") + file);
    scratch.Folder("Test App\\empty");
    scratch.File("outside.txt");
    PRODUCT product("UninstRules", dir,
                    {{"UninstallFiles", "|a.exe|sub/b.dat|sub/deep/c.txt|sub/keep.ini|keep.ini|notes/n.txt|../outside.txt"},
                     {"UninstallProtect", "keep.ini|*.dat|c.txt;x"}});

    SEEN seen = RemoveFinal(product.key, Choice(c.choice), scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    bool everything = c.choice == IDC_REMOVE_EVERYTHING;
    EXPECT_EQ(seen.log, kPages + (everything ? ConfirmBox("Test App", dir) : "") + kLastPage);
    EXPECT_EQ(seen.caption, "Uninstall Test App");
    EXPECT_EQ(seen.doneTitle, "The program has been removed");
    EXPECT_EQ(seen.progress, 100);
    EXPECT_EQ(seen.note, "");
    if (everything) {
      EXPECT_EQ(seen.status, "");
      EXPECT_TRUE(Contains(seen.everything, "have been removed")) << seen.everything;
    } else {
      EXPECT_TRUE(Contains(seen.status, "are being removed")) << seen.status;
      EXPECT_EQ(seen.everything, "");
    }
    EXPECT_EQ(Listing(dir), c.left);
    EXPECT_TRUE(scratch.Exists("outside.txt"));
    EXPECT_FALSE(product.EntryExists());
  }
}

// The question before removing everything answered No shows the choice again; Cancel before
// the removal, with the cancel question answered No, ends the wizard with nothing removed.
TEST(UninstallRemoval, TakenBackOrCancelledBeforeTheRemoval) {
  struct CASE {
    const char* name;
    bool cancel;
    const char* no;  // the box answered No
    bool removed;
  };
  const char* const kQuestion = "Do you want to remove everything?";
  const CASE cases[] = {
      {"everything taken back", false, kQuestion, true},
      {"cancelled", true, "continue the uninstall?", false},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch(std::string("takeback\\") + c.name);
    const std::string dir = scratch / "Test App";
    scratch.File("Test App\\a.exe");
    PRODUCT product("UninstTakeBack", dir, {{"UninstallFiles", "a.exe"}});
    PLAN plan = Choice(IDC_REMOVE_EVERYTHING);
    plan.cancel = c.cancel;
    plan.answerNo = {c.no};

    SEEN seen = RemoveFinal(product.key, plan, scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    const std::string confirm = ConfirmBox("Test App", dir);
    const std::string cancelBox =
        "box Uninstall Test App|Nothing has been removed yet. Do you want to continue the uninstall?\n";
    EXPECT_EQ(seen.log, c.removed ? kPages + confirm + confirm + kLastPage : "page Your opinion\n" + cancelBox);
    EXPECT_EQ(PathExists(dir), !c.removed);
    EXPECT_EQ(product.EntryExists(), !c.removed);
  }
}

// Removing everything takes the product's data folder only when it is the product's own
// place below AppData or Common AppData, and the settings below the company's key; a key
// beginning with "Mailbarrow" belongs to the company Dunmo. Files only keeps both.
TEST(UninstallRemoval, DataFolderAndSettings) {
  enum PLACE { APPDATA, COMMONAPPDATA, ELSEWHERE };
  struct CASE {
    const char* name;
    const char* key;
    int choice;
    PLACE place;
    bool dataGone;
    bool settingsGone;
  };
  const CASE cases[] = {
      {"appdata", "UninstData", IDC_REMOVE_EVERYTHING, APPDATA, true, true},
      {"common-appdata", "UninstData", IDC_REMOVE_EVERYTHING, COMMONAPPDATA, true, true},
      {"elsewhere", "UninstData", IDC_REMOVE_EVERYTHING, ELSEWHERE, false, true},
      {"files-only", "UninstData", IDC_REMOVE_FILESONLY, APPDATA, false, false},
      {"mailbarrow", "MailbarrowUninst", IDC_REMOVE_EVERYTHING, APPDATA, true, true},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch(std::string("data\\") + c.name);
    const std::string company = std::string(c.key).rfind("Mailbarrow", 0) == 0 ? "Dunmo" : "Zolan";
    const std::string other = company == "Dunmo" ? "Zolan" : "Dunmo";
    const std::string settings = "Software\\" + company + "\\" + c.key;
    std::string data = c.place == ELSEWHERE ? scratch / "data"
                       : SpecialFolder(c.place == APPDATA ? CSIDL_APPDATA : CSIDL_COMMON_APPDATA) + "\\" + company +
                             "\\" + c.key;
    EmptyFolder(data);
    WriteFileBytes(data + "\\notes.txt", "mine");
    WriteValue(HKEY_CURRENT_USER, settings, "ApplicationDataDir", data);
    WriteValue(HKEY_LOCAL_MACHINE, settings, "Licence", "x");
    // The same key below the other company stays whatever happens.
    WriteValue(HKEY_CURRENT_USER, "Software\\" + other + "\\" + c.key, "Keep", "1");
    scratch.File("Test App\\a.exe");
    PRODUCT product(c.key, scratch / "Test App", {{"UninstallFiles", "a.exe"}});

    SEEN seen = RemoveFinal(c.key, Choice(c.choice), scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(PathExists(data), !c.dataGone);
    EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, settings), !c.settingsGone);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, settings), !c.settingsGone);
    EXPECT_EQ(KeyValues(HKEY_CURRENT_USER, "Software\\" + other + "\\" + c.key), "Keep=1\n");

    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      DeleteTree(root, settings);
      RegDeleteKeyA(root, ("Software\\" + company).c_str());
    }
    DeleteTree(HKEY_CURRENT_USER, "Software\\" + other + "\\" + c.key);
    RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\" + other).c_str());
    if (c.place != ELSEWHERE) {
      EmptyFolder(data);
      RemoveDirectoryA(data.c_str());
      RemoveDirectoryA(data.substr(0, data.rfind('\\')).c_str());
    }
  }
}

// Removing everything never deletes the tree below a drive root, the Windows folder, the
// program-files folder or a folder that does not exist: a box says so, and only the listed
// files go.
TEST(UninstallRemoval, SystemFoldersAreNotRemovedAsAWhole) {
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  struct CASE {
    const char* name;
    std::string dir;
  };
  SCRATCH scratch("refused");
  const CASE cases[] = {
      {"drive root", "C:\\"},
      {"windows", windows},
      {"system32", std::string(windows) + "\\system32"},
      {"program files", SpecialFolder(CSIDL_PROGRAM_FILES)},
      {"missing", scratch / "missing"},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = c.dir.back() == '\\' ? c.dir.substr(0, c.dir.size() - 1) : c.dir;
    const std::string listed = dir + "\\zolan-uninstall-listed.txt", kept = dir + "\\zolan-uninstall-kept.txt";
    bool exists = c.name != std::string("missing");
    if (exists) {
      ASSERT_TRUE(WriteFileBytes(listed, "listed"));
      ASSERT_TRUE(WriteFileBytes(kept, "kept"));
    }
    PRODUCT product("UninstRefused", c.dir, {{"UninstallFiles", "zolan-uninstall-listed.txt"}});

    SEEN seen = RemoveFinal(product.key, Choice(IDC_REMOVE_EVERYTHING), scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    const std::string refusal = "The folder " + c.dir +
                                " is not removed as a whole because it is a system folder or does not exist. Only the "
                                "program's own files are removed.";
    // The box comes from the removal, while its page shows.
    const std::string box = "box Uninstall Test App|" + refusal + "\n";
    std::string log = seen.log;
    size_t at = log.find(box);
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos) log.erase(at, box.size());
    EXPECT_EQ(log, kPages + ConfirmBox("Test App", c.dir) + kLastPage);
    EXPECT_EQ(seen.note, refusal);
    EXPECT_FALSE(product.EntryExists());
    if (exists) {
      EXPECT_FALSE(PathExists(listed));
      EXPECT_EQ(ReadFileBytes(kept), "kept");
      DeleteFileA(kept.c_str());
      DeleteFileA(listed.c_str());
    }
  }
  EXPECT_TRUE(PathExists(std::string(windows) + "\\system32"));
}

// The program group goes once its links are gone, unless the entry names the Programs folder
// itself (a product without a group of its own): that stays, even empty.
TEST(UninstallRemoval, ProgramGroupButNeverTheProgramsFolder) {
  struct CASE {
    const char* name;
    bool ownGroup;
  };
  for (const CASE& c : {CASE{"own group", true}, CASE{"programs folder", false}}) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch(std::string("group\\") + c.name);
    const std::string programs = EmptyFolder(scratch / "programs"), desktop = EmptyFolder(scratch / "desktop");
    SHELLFOLDERS folders;
    folders.Redirect(programs, desktop, EmptyFolder(scratch / "common"));
    const std::string group = c.ownGroup ? programs + "\\Test App" : programs;
    scratch.File(std::string("programs\\") + (c.ownGroup ? "Test App\\" : "") + "Test App.LNK");
    scratch.File("desktop\\Test App.LNK");
    scratch.File("desktop\\Other.LNK");
    scratch.File("Test App\\a.exe");
    PRODUCT product("UninstGroup", scratch / "Test App",
                    {{"UninstallFiles", "a.exe"}, {"UninstallStartmenu", group}, {"UninstallStartmenuFiles", "Test App"},
                     {"UninstallDesktopFiles", "Test App"}});

    SEEN seen = RemoveFinal(product.key, Choice(IDC_REMOVE_FILESONLY), scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(Listing(programs), "");
    EXPECT_EQ(Listing(desktop), "Other.LNK");
  }
}

// Without an entry, or with one that names no folder, the job says so and ends; looking the
// key up creates nothing.
TEST(UninstallStart, WithoutEntryOrFolderOnlyTheMessage) {
  struct CASE {
    const char* name;
    bool entry;
  };
  for (const CASE& c : {CASE{"no entry", false}, CASE{"no folder", true}}) {
    SCOPED_TRACE(c.name);
    const std::string key = "UninstNothing";
    DeleteTree(HKEY_LOCAL_MACHINE, kEntries + key);
    if (c.entry) WriteValue(HKEY_LOCAL_MACHINE, kEntries + key, "AppName", "Test App");
    JOB job;
    ASSERT_TRUE(job.Start(Quoted(Runner() + "\\setup.exe") + " -remove " + key, Runner().c_str()));
    SEEN seen = DriveUninstall(job, PLAN());
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(seen.log, "box Zolan Uninstall|Files missing or this software has already been uninstalled!\n");
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kEntries + key), c.entry);
    DeleteTree(HKEY_LOCAL_MACHINE, kEntries + key);
  }
}

// While an uninstall of the product runs (its atom exists), another one ends without a word,
// as a first run and as a final run.
TEST(UninstallStart, SecondUninstallEndsSilently) {
  SCRATCH scratch("atom");
  scratch.File("Test App\\a.exe");
  PRODUCT product("UninstAtom", scratch / "Test App", {{"UninstallFiles", "a.exe"}});
  ATOM atom = GlobalAddAtomA("Zolan_Uninstall_Test App");
  for (const char* stage : {"", " -final"}) {
    SCOPED_TRACE(stage);
    JOB job;
    ASSERT_TRUE(job.Start(Quoted(Runner() + "\\setup.exe") + " -remove UninstAtom" + stage, Runner().c_str()));
    SEEN seen = DriveUninstall(job, PLAN(), 30000);
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(seen.log, "");
  }
  GlobalDeleteAtom(atom);
  EXPECT_TRUE(product.EntryExists());
  EXPECT_TRUE(scratch.Exists("Test App\\a.exe"));
}

// The first run removes from the installation folder itself, after telling so, when it cannot
// hand over to a copy in TEMP: TEMP unset, or only one library beside the program.
TEST(UninstallStart, LocalUninstallWithoutTempOrLibraries) {
  struct CASE {
    const char* name;
    bool dropTemp;
    int libraries;
  };
  const CASE cases[] = {{"no TEMP", true, 4}, {"one library", false, 1}};
  const std::string tempCopy = TempFolder() + "\\setup.exe";
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SCRATCH scratch(std::string("local\\") + c.name);
    const std::string dir = scratch / "Test App";
    EmptyFolder(dir);
    ASSERT_TRUE(CopyInto("setup.exe", kDist, dir));
    for (int i = 0; i < c.libraries; i++) ASSERT_TRUE(CopyInto(kSetupLibraries[i], kDist, dir));
    scratch.File("Test App\\a.exe");
    PRODUCT product("UninstLocal", dir, {{"UninstallFiles", "a.exe"}});
    DeleteFileA(tempCopy.c_str());

    const std::string firstBox = "box Uninstall Test App|Do you want to remove Test App from your computer?\n";
    SEEN seen;
    // Under Xvfb, Wine's X driver now and then ends the program with an X error (BadWindow on
    // X_UnmapWindow) as it opens the second of two boxes in a row; nothing has been removed
    // then, so the case runs once more. It comes far more often late in a long test program,
    // so this test runs in one of its own (tests/CMakeLists.txt).
    for (int attempt = 0; attempt < 2; attempt++) {
      JOB job;
      ASSERT_TRUE(job.Start(Quoted(dir + "\\setup.exe") + " -remove " + Quoted(product.key) + " /LOGIT:" +
                                (scratch / "run.log"),
                            dir.c_str(), c.dropTemp ? "TEMP=" : nullptr));
      seen = DriveUninstall(job, PLAN());
      if (!(seen.ended && seen.log.rfind(firstBox, 0) == 0 && seen.log.find("page ") == std::string::npos &&
            product.EntryExists() && scratch.Exists("Test App\\a.exe")))
        break;
    }
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(seen.log, firstBox + "box Uninst|Cannot copy to temp directory. Local uninstall.\n" + kPages + kLastPage);
    EXPECT_FALSE(PathExists(tempCopy));
    EXPECT_FALSE(scratch.Exists("Test App\\a.exe"));
    EXPECT_TRUE(scratch.Exists("Test App\\setup.exe"));
    EXPECT_FALSE(product.EntryExists());
  }
}

// A file that cannot be deleted (held open) and its folders go at the next restart, and the
// last page says so.
TEST(UninstallRemoval, FileInUseGoesAtTheNextRestart) {
  PENDINGSAVED pending;
  SCRATCH scratch("in-use");
  const std::string dir = scratch / "Test App";
  scratch.File("Test App\\a.exe");
  scratch.File("Test App\\sub\\busy.dat");
  PRODUCT product("UninstBusy", dir, {{"UninstallFiles", "a.exe|sub/busy.dat"}});
  HANDLE busy = CreateFileA((dir + "\\sub\\busy.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);

  SEEN seen = RemoveFinal(product.key, Choice(IDC_REMOVE_FILESONLY), scratch / "run.log");
  CloseHandle(busy);
  EXPECT_TRUE(seen.ended) << seen.log;
  EXPECT_EQ(seen.note, "Some files are in use. They will be removed when you restart the computer.");
  EXPECT_EQ(Listing(dir), "sub/ sub/busy.dat");
  std::string scheduled;
  for (const std::string& path : PendingDeletions())
    if (Lowered(path).rfind(Lowered(dir), 0) == 0) scheduled += Lowered(path) + "\n";
  EXPECT_EQ(scheduled, Lowered(dir + "\\sub\\busy.dat\n" + dir + "\\sub\n" + dir + "\n"));
}

// A product installed below the mobile-device application manager's folder is removed
// completely after the manager has run, without the choice page; one in a folder whose name
// merely begins with the manager's folder name is asked as any other.
TEST(UninstallRemoval, DeviceInstallationRunsTheManagerAndRemovesEverything) {
  struct CASE {
    const char* product;  // below the scratch folder
    bool device;
  };
  const std::string appPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
  for (const CASE& c : {CASE{"Manager\\Test App", true}, CASE{"Manager Tools\\Test App", false}}) {
    SCOPED_TRACE(c.product);
    SCRATCH scratch("device");
    const std::string manager = scratch / "Manager\\CEAppMgr.exe", record = scratch / "manager.txt";
    EmptyFolder(scratch / "Manager");
    ASSERT_TRUE(CopyFileA(ZOLAN_TOOLS_DIR "\\progrecorder.exe", manager.c_str(), FALSE));
    WriteValue(HKEY_LOCAL_MACHINE, appPaths, "", manager);
    SetEnvironmentVariableA("PROGRECORDER_LOG", record.c_str());
    scratch.File(std::string(c.product) + "\\a.exe");
    scratch.File(std::string(c.product) + "\\user.doc");
    PRODUCT product("UninstDevice", scratch / c.product, {{"UninstallFiles", "a.exe"}});

    SEEN seen = RemoveFinal(product.key, PLAN(), scratch / "run.log");
    SetEnvironmentVariableA("PROGRECORDER_LOG", nullptr);
    DeleteTree(HKEY_LOCAL_MACHINE, appPaths);
    EXPECT_TRUE(seen.ended) << seen.log;
    if (c.device) {
      EXPECT_EQ(seen.log, std::string("page Your opinion\n") + kLastPage);
      EXPECT_TRUE(Contains(seen.everything, "have been removed")) << seen.everything;
      // Started without arguments or working folder, titled with the wizard's text.
      EXPECT_EQ(ReadFileBytes(record), "|" + Runner() + "|Uninstall Zolan\n");
      EXPECT_EQ(Listing(scratch / "Manager"), "CEAppMgr.exe");
    } else {
      EXPECT_EQ(seen.log, std::string(kPages) + kLastPage);
      EXPECT_EQ(ReadFileBytes(record), "(missing)");
      EXPECT_EQ(Listing(scratch / c.product), "user.doc");
    }
  }
}

// A product hook beside the program sees the uninstall and the removal: events 3 and 4 around
// the wizard, 11 and 12 around the removal with the choice, and SetupHook 3 and 4 between.
TEST(UninstallRemoval, HookSeesUninstallAndRemoval) {
  SCRATCH scratch("hook");
  const std::string runner = EmptyFolder(scratch / "runner"), record = scratch / "hook.log";
  for (const std::string& file : {std::string("setup.exe"), std::string(kSetupLibraries[0]), std::string(kSetupLibraries[1])})
    ASSERT_TRUE(CopyFileA((kDist + "\\" + file).c_str(), (runner + "\\" + file).c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(ZOLAN_TOOLS_DIR "\\SETUPHOOK.dll", (runner + "\\SETUPHOOK.dll").c_str(), FALSE));
  ASSERT_TRUE(WriteFileBytes(runner + "\\testhook.ini", "[hook]\r\nRecord=" + record + "\r\n"));
  scratch.File("Test App\\a.exe");
  PRODUCT product("UninstHook", scratch / "Test App", {{"UninstallFiles", "a.exe"}});

  JOB job;
  ASSERT_TRUE(job.Start(Quoted(runner + "\\setup.exe") + " -remove UninstHook -final", runner.c_str()));
  SEEN seen = DriveUninstall(job, Choice(IDC_REMOVE_EVERYTHING));
  EXPECT_TRUE(seen.ended) << seen.log;
  std::string calls;
  std::string lines = ReadFileBytes(record);
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    std::string line = lines.substr(at, end - at);
    at = end == std::string::npos ? lines.size() : end + 1;
    // The page events (5 and 6) of every step are the frame's.
    if (line.rfind("NewSetupHook event=5 ", 0) != 0 && line.rfind("NewSetupHook event=6 ", 0) != 0) calls += line + "\n";
  }
  EXPECT_EQ(calls, "NewSetupHook event=3 param=0 s1=window s2=0 n=0 obj=UninstHook\n"
                   "NewSetupHook event=11 param=0 s1=window s2=window n=0 obj=1\n"
                   "SetupHook code=3 text=" + scratch / "Test App" + "\n"
                   "SetupHook code=4 text=(null)\n"
                   "NewSetupHook event=12 param=0 s1=window s2=window n=0 obj=0\n"
                   "NewSetupHook event=4 param=0 s1=0 s2=0 n=0 obj=0\n");
}

// The Unix form of a path on Wine's Z: drive.
std::string UnixPath(std::string path) {
  if (path.size() > 2 && path[1] == ':') path = path.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// A link inside the installation folder that points outside is never followed when
// everything goes. Wine 8 makes neither junctions (FSCTL_SET_REPARSE_POINT fails with error
// 50) nor symbolic links (CreateSymbolicLinkA reports success and makes nothing), so the link
// is a Unix symbolic link, which Wine shows as a folder with FILE_ATTRIBUTE_REPARSE_POINT; Wine
// cannot delete it either (RemoveDirectoryA fails, DeleteFileA gives error 145), so there the
// link itself stays behind.
TEST(UninstallRemoval, LinkInsideTheFolderIsNotFollowed) {
  SCRATCH scratch("link");
  const std::string dir = scratch / "Test App";
  scratch.File("Test App\\a.exe");
  scratch.File("Test App\\user.doc");
  scratch.File("target\\precious.txt", "precious");
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string command = "Z:\\bin\\ln -s \"" + UnixPath(scratch / "target") + "\" \"" + UnixPath(dir + "\\data") + "\"";
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  for (DWORD start = GetTickCount(); !PathExists(dir + "\\data\\precious.txt") && GetTickCount() - start < 10000;)
    Sleep(20);
  ASSERT_TRUE(GetFileAttributesA((dir + "\\data").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
  PRODUCT product("UninstLink", dir, {{"UninstallFiles", "a.exe"}});

  SEEN seen = RemoveFinal(product.key, Choice(IDC_REMOVE_EVERYTHING), scratch / "run.log");
  EXPECT_TRUE(seen.ended) << seen.log;
  EXPECT_EQ(ReadFileBytes(scratch / "target\\precious.txt"), "precious");
  std::string left = Listing(dir);
  EXPECT_TRUE(left == "(no folder)" || left == "data@") << left;
}

// The key "orq5" (any case) brings the Orq hook: removing everything asks about the user's
// "ORQ Files" folder and deletes it on Yes; a "Userfiles" folder is never offered.
TEST(UninstallRemoval, Orq5AsksAboutItsFilesFolder) {
  struct CASE {
    const char* folder;
    bool asked;
  };
  for (const CASE& c : {CASE{"ORQ Files", true}, CASE{"Userfiles", false}}) {
    SCOPED_TRACE(c.folder);
    SCRATCH scratch(std::string("orq5\\") + c.folder);
    const std::string files = scratch / c.folder;
    scratch.File(std::string(c.folder) + "\\my.orq");
    scratch.File("ORQ\\orq.exe");
    WriteValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "%ORQFILES%", files);
    PRODUCT product("orq5", scratch / "ORQ", {{"AppName", "ORQ"}, {"UninstallFiles", "orq.exe"}});

    SEEN seen = RemoveFinal("orq5", Choice(IDC_REMOVE_EVERYTHING), scratch / "run.log");
    EXPECT_TRUE(seen.ended) << seen.log;
    EXPECT_EQ(Contains(seen.log, files), c.asked) << seen.log;
    EXPECT_EQ(PathExists(files), !c.asked);
    EXPECT_FALSE(scratch.Exists("ORQ"));
    DeleteTree(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5");
  }
}

// The feedback page's comment goes out as a mail from the send dialog: to the entry's
// UninstallEmail recipient through its server, from "anonymous@" the recipient's domain, with
// the subject "<product> V<version> uninstall"; an entry without AppName uses its key.
TEST(UninstallFeedback, CommentIsMailedThroughTheEntrysServer) {
  SCRATCH scratch("feedback");
  std::string peer = EmptyFolder(scratch / "peer");
  std::string command = "Z:\\usr\\bin\\python3 " + UnixPath(ZOLAN_SOURCE_DIR) + "/tests/net/smtppeer.py plain " + peer;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  for (DWORD start = GetTickCount(); !PathExists(peer + "\\port") && GetTickCount() - start < 30000;) Sleep(20);
  std::string port = ReadFileBytes(peer + "\\port");
  ASSERT_NE(port, "(missing)");

  scratch.File("Test App\\a.exe");
  PRODUCT product("UninstMail", scratch / "Test App",
                  {{"AppName", ""}, {"Version", "2.5"}, {"UninstallFiles", "a.exe"},
                   {"UninstallEmail", "feedback@zolan.test;127.0.0.1:" + port}});
  PLAN plan;
  plan.comment = "Too many buttons.";
  plan.send = true;
  SEEN seen = RemoveFinal(product.key, plan, scratch / "run.log");
  EXPECT_TRUE(seen.ended) << seen.log;
  EXPECT_EQ(seen.caption, "Uninstall UninstMail");
  EXPECT_EQ(seen.mailTo, "feedback@zolan.test");
  EXPECT_EQ(seen.mailFrom, "anonymous@zolan.test");
  EXPECT_EQ(seen.mailSubject, "UninstMail V2.5 uninstall");
  EXPECT_EQ(seen.mailText, "Too many buttons.");

  for (DWORD start = GetTickCount(); !PathExists(peer + "\\done") && GetTickCount() - start < 30000;) Sleep(20);
  std::string transcript = ReadFileBytes(peer + "\\transcript.txt");
  EXPECT_TRUE(Contains(transcript, "MAIL FROM:<anonymous@zolan.test>")) << transcript;
  EXPECT_TRUE(Contains(transcript, "RCPT TO:<feedback@zolan.test>")) << transcript;
  EXPECT_TRUE(Contains(transcript, "Subject: UninstMail V2.5 uninstall")) << transcript;
  EXPECT_TRUE(Contains(transcript, "Too many buttons.")) << transcript;
  EXPECT_FALSE(scratch.Exists("Test App"));
}

}  // namespace
