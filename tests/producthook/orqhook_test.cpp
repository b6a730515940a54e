// The Orq hook called as the setup program calls it: its events with the step table, the
// configuration and real page windows, its two pages inside a real wizard frame answered by
// the window driver, with real files below C:\OrqTest and the real registry.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <string>

#include "foundation/approot.h"
#include "platform/osys.h"
#include "producthook/orqsetuphook5.h"
#include "resids.h"
#include "setup/builtinhook.h"
#include "setup/hookabi.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "support/assertrecorder.h"
#include "support/languagelibrary.h"
#include "support/testfiles.h"
#include "support/windriver.h"

namespace {

// Root of every file the tests make; SetUp empties it and the install folder below it before each
// test, and again before each case of the looped tests.
const char kRoot[] = "C:\\OrqTest";
const char kInstall[] = "C:\\OrqTest\\Install";
const char kCaption[] = "Orq Hook Test";
// Uninstall key under HKEY_LOCAL_MACHINE; SetUp deletes its ORQ, ORQ4 and ORQ5 subtrees, so every
// case starts without earlier entries.
const char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kRexx[] = "Software\\Enterprise Alternatives\\REXX\\ExecOptions";
// HKEY_CURRENT_USER key of the product; its last part matches the IniKey that SetUp puts into
// gSetupCfg, and the user-folder test checks that only UserConfigFolder disappears from it.
const char kProductKey[] = "Software\\Zolan\\OrqHookTest";

// The length comes from sizeof minus the terminator, so embedded NUL bytes are kept:
// "colours\0\1\2" yields 10 bytes, where the const char* constructor would stop after 7.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

// Creates the key if needed and writes a REG_SZ; the ASSERT inside a void helper only returns from
// Reg, so a failed create does not stop the calling test.
void Reg(HKEY root, const std::string& path, const char* name, const std::string& value) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
  // The size counts the terminating NUL, so the stored value is one byte longer than the text;
  // that is why RegRead results are compared with Sz(text).
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value.c_str(), (DWORD)value.size() + 1);
  RegCloseKey(key);
}

// Type and bytes; "(absent)" with type 0 when missing.
std::string RegRead(HKEY root, const std::string& path, const char* name, DWORD* type = nullptr) {
  // Reads at most 1024 bytes as raw data, stored NUL included; when the key or value cannot be
  // read the result stays "(absent)" and the reported type stays 0.
  DWORD t = 0;
  std::string result = "(absent)";
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) == 0) {
    BYTE data[1024];
    DWORD size = sizeof data;
    if (RegQueryValueExA(key, name, nullptr, &t, data, &size) == 0) result = std::string((const char*)data, size);
    RegCloseKey(key);
  }
  if (type) *type = t;
  return result;
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key;
  // Any nonzero result from RegOpenKeyExA counts as a missing key.
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return false;
  RegCloseKey(key);
  return true;
}

// Adds the one NUL that Reg stores with a string, so "stays" becomes 6 bytes and compares equal to
// what RegRead returns.
std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }

// The tests pass folders written with environment names such as %APPDATA% through here before
// touching or comparing them on disk.
std::string Expanded(const char* name) { return FILENAME(name).c_str(); }

std::string Join(const std::string& a, const std::string& b) { return a + "\\" + b; }

// Creates the parent folder from the text before the last backslash, so the path must contain one;
// a failed write ends only Put, with the path in the message.
void Put(const std::string& path, const std::string& bytes) {
  std::string folder = path.substr(0, path.rfind('\\'));
  OSYS::CreateDirectoryTree(folder.c_str());
  ASSERT_TRUE(WriteFileBytes(path, bytes)) << path;
}

// Fixture for the hook tests; the looped tests call SetUp again themselves, so each case starts
// from empty folders, removed registry keys and reset hook state.
class OrqHook : public ::testing::Test {
protected:
  void SetUp() override {
    EmptyFolder(kRoot);
    EmptyFolder(kInstall);
    // Deletes the subtrees under both roots that the hook reads or writes, so values left by an
    // earlier case or run cannot change which branch the hook takes.
    for (const char* key : {"ORQ", "ORQ4", "ORQ5"}) RegDeleteTreeA(HKEY_LOCAL_MACHINE, Join(kUninstall, key).c_str());
    for (const char* key : {"Software\\Zolan\\ORQ4", "Software\\Zolan\\ORQ5", kProductKey, kRexx})
      RegDeleteTreeA(HKEY_CURRENT_USER, key);
    // Hook globals are reset before the install globals are set, so every case starts in mode "0"
    // for a single user with kInstall as target.
    SETUP::OrqHookReset();
    gInstallDir = kInstall;
    gInstallMode = "0";
    gAllUsers = "0";
    gSetupCfg["IniKey"] = "OrqHookTest";
  }

  // The hook's call as the program makes it.
  static void Event(NEWSETUPHOOKFN hook, int event, int param, UINT_PTR s1 = 0, UINT_PTR s2 = 0, UINT_PTR obj = 0) {
    // The fifth argument is always 0 here; obj carries the step table, configuration table, page
    // window or other object of the event.
    hook(event, param, s1, s2, 0, obj);
  }

  // A box of this thread with the given title, answered with the button; "" when none came.
  struct BOX {
    // Starts watching at construction, so it must be built before the event whose modal box would
    // otherwise block this thread with nobody to press the button.
    BOX(const char* title, int button, DWORD thread = GetCurrentThreadId())
        : task(windriver::Query::Dialog().Thread(thread).Title(title, true),
               windriver::PressButton(button)) {}
    std::string Text() {
      // Blocks until the watch task ends, then returns the text of the box it answered, or "" when
      // no box was found.
      task.Join();
      return task.Found() ? task.Text() : "";
    }
    windriver::AsyncWindowTask task;
  };

  // Watches for a box of this thread that should not come and answers it with No, so that a
  // wrong result cannot hang the test. It only posts: the thread it watches is busy.
  struct NOBOX {
    // Polls every 50 ms for visible windows of class "#32770" on the watched thread; the except
    // window lets RunPage's frame, itself a dialog, go unanswered.
    explicit NOBOX(HWND exceptWindow = nullptr, DWORD threadId = GetCurrentThreadId())
        : thread(threadId), except(exceptWindow), worker([this] {
            // stop and the other members are declared before worker, so they are initialised
            // before the thread starts reading them.
            while (!stop) {
              EnumThreadWindows(thread, Look, (LPARAM)this);
              Sleep(50);
            }
          }) {}
    ~NOBOX() { Stop(); }
    bool Shown() {
      Stop();
      return seen;
    }
    // Safe to call more than once: joinable is false after the first join, so Shown and the
    // destructor can both call it.
    void Stop() {
      stop = true;
      if (worker.joinable()) worker.join();
    }
    static BOOL CALLBACK Look(HWND window, LPARAM self) {
      NOBOX* box = (NOBOX*)self;
      char name[16] = "";
      GetClassNameA(window, name, sizeof name);
      if (window != box->except && std::string(name) == "#32770" && IsWindowVisible(window)) {
        box->seen = true;
        // Posted rather than sent, because the watched thread is inside the modal loop and a sent
        // message would wait on it.
        PostMessageA(window, WM_COMMAND, IDNO, 0);
      }
      return TRUE;
    }
    DWORD thread;
    HWND except;
    std::atomic<bool> stop{false};
    std::atomic<bool> seen{false};
    std::thread worker;
  };

  // Runs one added page in a real frame as the wizard walk does; user acts on the frame once
  // it shows (null: the page is expected not to show).
  int RunPage(int templateId, PAGEFUNC function, std::function<void(HWND)> user) {
    SETUPDIALOGBOX frame(STRING(kCaption), STRING("Stop?"));
    std::unique_ptr<windriver::AsyncWindowTask> task;
    if (user)
      task.reset(new windriver::AsyncWindowTask(
          windriver::Query::Dialog().Thread(GetCurrentThreadId()).Title(kCaption, true), user, 15000));
    DATADIALOG* page = frame.CreatePage(templateId, nullptr, STRING("title"), STRING("subtitle"));
    EXPECT_NE(page, nullptr);
    int result = function(&frame, page);
    frame.DestroyPage();
    // Joined after DestroyPage, so a missed frame fails the test instead of leaving the watcher
    // running into the next case.
    if (task) {
      task->Join();
      EXPECT_TRUE(task->Found()) << task->Seen();
    }
    return result;
  }

  // Lives as long as the fixture, so whatever it loads stays for every test and every case of a
  // test.
  LanguageLibrary english{"setupenglish.dll", 9};
};

// A folder page stand-in: a window with the folder entry 201 and the hint line 202.
class FOLDERPAGE {
public:
  // Top-level STATIC window holding an EDIT with the hook's folder id and a STATIC with its hint
  // id; the hook reads the folder from the one and writes the hint into the other.
  explicit FOLDERPAGE(const std::string& folder) {
    page = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "EDIT", folder.c_str(), WS_CHILD, 0, 0, 200, 20, page, (HMENU)IDC_ORQ_DIRFOLDER, nullptr, nullptr);
    CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 30, 200, 20, page, (HMENU)IDC_ORQ_DIRHINTLINE, nullptr, nullptr);
  }
  ~FOLDERPAGE() { DestroyWindow(page); }
  // Copying is deleted so the window is destroyed exactly once.
  FOLDERPAGE(const FOLDERPAGE&) = delete;
  FOLDERPAGE& operator=(const FOLDERPAGE&) = delete;
  UINT_PTR Handle() const { return (UINT_PTR)page; }
  std::string Hint() const { return windriver::GetText(page, IDC_ORQ_DIRHINTLINE); }

private:
  HWND page;
};

// Joins the idstep of all SETUP_INSTALL_STEPS records with commas, e.g. "1,2,3,...,9", so a whole
// table compares in one expectation.
std::string StepIds(const STEP* steps) {
  std::string ids;
  for (int i = 0; i < SETUP_INSTALL_STEPS; i++) ids += (i ? "," : "") + std::to_string(steps[i].idstep);
  return ids;
}

// --- Selection ---

TEST_F(OrqHook, SelectionByVersionAndByUninstallKey) {
  // Versions up to 4.75 get the version-4 variant, 4.8 and above the other hook.
  EXPECT_EQ(SETUP::SelectBuiltinHook(4.75), SETUP::NewSetupHookORQ4);
  EXPECT_EQ(SETUP::SelectBuiltinHook(4.0), SETUP::NewSetupHookORQ4);
  EXPECT_EQ(SETUP::SelectBuiltinHook(4.8), SETUP::NewSetupHookORQ);
  EXPECT_EQ(SETUP::SelectBuiltinHook(5.1), SETUP::NewSetupHookORQ);
  // Uninstall keys match regardless of letter case but only as the whole name: "orq5" matches,
  // "ORQ5X" and "ORQ4" do not, and null gives no hook.
  EXPECT_EQ(SETUP::SelectUninstallHook("ORQ5"), SETUP::NewSetupHookORQ);
  EXPECT_EQ(SETUP::SelectUninstallHook("orq5"), SETUP::NewSetupHookORQ);
  EXPECT_EQ(SETUP::SelectUninstallHook("ORQ4"), nullptr);
  EXPECT_EQ(SETUP::SelectUninstallHook("ORQ5X"), nullptr);
  EXPECT_EQ(SETUP::SelectUninstallHook(nullptr), nullptr);
}

// --- Event 0: the two pages go in before the advertisement ---

TEST_F(OrqHook, StepsInsertedBeforeTheAdvertisement) {
  // The default table reads "1,2,3,4,5,6,7,0,0,0,0,0,0,0,9"; the hook puts records 16 and 15 at
  // indexes 5 and 6, moves 6 and 7 to indexes 7 and 8, and so uses up two of the zero records
  // while the end record 9 stays last.
  STEP steps[SETUP_INSTALL_STEPS];
  SETUP::FillDefaultSteps(steps);
  ASSERTRECORDER asserts;
  Event(SETUP::NewSetupHookORQ, HOOKEV_STEPS, 0, 0, 0, (UINT_PTR)steps);
  EXPECT_EQ(asserts.Take(), "");
  EXPECT_EQ(StepIds(steps), "1,2,3,4,5,16,15,6,7,0,0,0,0,0,9");
  EXPECT_EQ(steps[5].idtitle, 2922);
  EXPECT_EQ(steps[5].idsubtitle, 2923);
  EXPECT_EQ(steps[5].iddialog, 2011);
  EXPECT_EQ(steps[5].pfnPage, SETUP::DefaultConfigPage);
  EXPECT_EQ(steps[6].idtitle, 2920);
  EXPECT_EQ(steps[6].idsubtitle, 2921);
  EXPECT_EQ(steps[6].iddialog, 2010);
  EXPECT_EQ(steps[6].pfnPage, SETUP::UserFolderPage);
  EXPECT_EQ(steps[7].iddialog, 2006);
  EXPECT_EQ(steps[8].iddialog, 2009);
  // The version-4 variant leaves the table alone.
  SETUP::FillDefaultSteps(steps);
  Event(SETUP::NewSetupHookORQ4, HOOKEV_STEPS, 0, 0, 0, (UINT_PTR)steps);
  EXPECT_EQ(StepIds(steps), "1,2,3,4,5,6,7,0,0,0,0,0,0,0,9");
}

TEST_F(OrqHook, StepTableWithoutAdvertisementOrRoomIsReportedAndKept) {
  ASSERTRECORDER asserts;
  STEP steps[SETUP_INSTALL_STEPS];
  SETUP::FillDefaultSteps(steps);
  // Record 7 overwrites record 6 and index 6 becomes a zero record, so the table has no record 6;
  // the hook records the assertion and leaves the table as it was.
  steps[5] = steps[6];
  steps[6] = STEP{0, 0, 0, 0, nullptr, nullptr, 0};
  Event(SETUP::NewSetupHookORQ, HOOKEV_STEPS, 0, 0, 0, (UINT_PTR)steps);
  EXPECT_EQ(asserts.Take(), "steps[idend+1].idstep==STEPFINISH");
  EXPECT_EQ(StepIds(steps), "1,2,3,4,5,7,0,0,0,0,0,0,0,0,9");
  // Every free record taken: the end mark is no free record.
  SETUP::FillDefaultSteps(steps);
  // Indexes 7 to 13 get ids 27 to 33, and the swap puts 33 at index 6 and record 7 at index 13,
  // leaving no zero record; only the end record 9 remains, which does not count as free.
  for (int i = 7; i < 14; i++) steps[i] = steps[0], steps[i].idstep = 20 + i;
  std::swap(steps[6], steps[13]);
  Event(SETUP::NewSetupHookORQ, HOOKEV_STEPS, 0, 0, 0, (UINT_PTR)steps);
  EXPECT_EQ(asserts.Take(), "steps[idend+1].idstep==STEPFINISH");
  EXPECT_EQ(StepIds(steps), "1,2,3,4,5,6,33,27,28,29,30,31,32,7,9");
  // One free record only.
  SETUP::FillDefaultSteps(steps);
  // Ids 27 to 32 fill indexes 7 to 12 and only index 13 stays zero, one record short of the two
  // pages.
  for (int i = 7; i < 13; i++) steps[i] = steps[0], steps[i].idstep = 20 + i;
  Event(SETUP::NewSetupHookORQ, HOOKEV_STEPS, 0, 0, 0, (UINT_PTR)steps);
  EXPECT_EQ(asserts.Take(), "steps[idend+1].idstep==STEPFINISH");
}

// --- Event 1: the old data folder ---

TEST_F(OrqHook, OldHomeFromVersion4OrTheVersion5Folder) {
  // A non-empty ORQ4 HomePath wins; an empty or missing one falls back to the ORQ5 %ORQ% value,
  // and with neither the old home is "". The version-4 variant only ever takes HomePath.
  struct {
    const char* homePath;  // null: no value
    const char* orq;       // "%ORQ%" of ORQ5, null: none
    const char* expected;
  } cases[] = {
      {"C:\\Old4", "C:\\Old5", "C:\\Old4"},
      {"", "C:\\Old5", "C:\\Old5"},
      {nullptr, "C:\\Old5", "C:\\Old5"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.homePath) Reg(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ4", "HomePath", c.homePath);
    if (c.orq) Reg(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "%ORQ%", c.orq);
    Event(SETUP::NewSetupHookORQ, HOOKEV_CONFIG, 9, 0, 0, (UINT_PTR)SETUP::HookConfigTable());
    EXPECT_STREQ(gOrqOldHome.c_str(), c.expected);
    EXPECT_EQ(gOrqLanguage, 9);
    Event(SETUP::NewSetupHookORQ4, HOOKEV_CONFIG, 7, 0, 0, (UINT_PTR)SETUP::HookConfigTable());
    EXPECT_STREQ(gOrq4OldHome.c_str(), c.homePath ? c.homePath : "");
  }
}

// --- Events 5 and 6 on the folder page ---

TEST_F(OrqHook, FolderPageHintAndExistingData) {
  const std::string folder = Join(kRoot, "Target");
  struct {
    const char* what;
    const char* mode;
    const char* files;  // "|"-separated, below the folder
    int existing;
    bool backup;  // admin.ini moved beside the program
  } cases[] = {
      {"empty folder", "0", "", 0, false},
      {"phonebk", "0", "phonebk", 1, false},
      {"standard.cfg", "0", "Options\\standard.cfg", 1, false},
      {"standard.orq", "2", "Options\\standard.orq", 1, false},
      {"admin.ini of a fresh installation goes", "0", "admin.ini", 0, true},
      {"admin.ini of an update stays", "1", "admin.ini", 1, false},
  };
  // The backup is written beside the running program, outside kRoot, so SetUp does not remove it;
  // backedUp therefore stays true for every case after the first backup.
  DeleteFileA("admin.ini.bak");
  bool backedUp = false;
  for (const auto& c : cases) {
    SetUp();
    gInstallMode = c.mode;
    std::string files = c.files;
    // Splits c.files on "|"; an empty string skips the loop and leaves only the folder made below.
    for (size_t start = 0; start < files.size();) {
      size_t end = files.find('|', start);
      if (end == std::string::npos) end = files.size();
      Put(Join(folder, files.substr(start, end - start)), "data of " + std::string(c.what));
      start = end + 1;
    }
    OSYS::CreateDirectoryTree(folder.c_str());
    FOLDERPAGE page(folder);
    // Leaving the folder page with NEXT is what sets gOrqExistingData and, for a fresh
    // installation in mode "0", moves admin.ini to the backup.
    Event(SETUP::NewSetupHookORQ, HOOKEV_PAGELEAVE, STEPDIR, 0, page.Handle(), SETUPDIALOG_NEXT);
    EXPECT_EQ(gOrqExistingData, c.existing) << c.what;
    backedUp = backedUp || c.backup;
    EXPECT_EQ(PathExists("admin.ini.bak"), backedUp) << c.what;
    // admin.ini stays in the folder only for the update case, where the hook keeps it and counts
    // it as existing data.
    EXPECT_EQ(PathExists(Join(folder, "admin.ini")), std::string(c.files) == "admin.ini" && !c.backup) << c.what;
    if (c.backup) {
      EXPECT_EQ(ReadFileBytes("admin.ini.bak"), "data of " + std::string(c.what));
    }
  }
  // An existing backup is not overwritten; an empty folder entry counts as existing data.
  Put(Join(folder, "admin.ini"), "newer");
  gInstallMode = "0";
  FOLDERPAGE second(folder);
  Event(SETUP::NewSetupHookORQ, HOOKEV_PAGELEAVE, STEPDIR, 0, second.Handle(), SETUPDIALOG_NEXT);
  EXPECT_EQ(ReadFileBytes("admin.ini.bak"), "data of admin.ini of a fresh installation goes");
  // An entry with no folder text also sets gOrqExistingData to 1.
  FOLDERPAGE empty("");
  Event(SETUP::NewSetupHookORQ, HOOKEV_PAGELEAVE, STEPDIR, 0, empty.Handle(), SETUPDIALOG_NEXT);
  EXPECT_EQ(gOrqExistingData, 1);
  // Other steps are not the folder page.
  gOrqExistingData = 0;
  // Same window and button, but STEPLICENSE: the flag reset just before stays 0.
  Event(SETUP::NewSetupHookORQ, HOOKEV_PAGELEAVE, STEPLICENSE, 0, empty.Handle(), SETUPDIALOG_NEXT);
  EXPECT_EQ(gOrqExistingData, 0);

  std::string hint = OSYS::GetStringFromResource(IDS_ORQ_DIRHINT).c_str();
  struct {
    const char* oldHome;
    const char* mode;
    bool shown;
  } hints[] = {{"C:\\Old", "0", true}, {"", "0", false}, {"C:\\Old", "1", false}};
  for (const auto& h : hints) {
    gOrqOldHome = h.oldHome;
    gInstallMode = h.mode;
    FOLDERPAGE page(folder);
    Event(SETUP::NewSetupHookORQ, HOOKEV_PAGEENTER, STEPDIR, 0, page.Handle(), 0);
    EXPECT_EQ(page.Hint(), h.shown ? hint : "") << h.oldHome << h.mode;
  }
}

// --- Version 4: question on the folder page, migration after the copy ---

TEST_F(OrqHook, Version4CarriesTheOldDataOverAfterTheCopy) {
  const std::string old4 = Join(kRoot, "Old4"), new4 = Join(kRoot, "New4");
  Put(Join(old4, "OPTIONS\\orq.ini"), "options");
  Put(Join(old4, "SCRIPT\\sub\\a.rex"), "script");
  Put(Join(old4, "PHONEBK"), "hosts");
  Reg(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ4", "HomePath", old4);
  // Loads HomePath into the version-4 old home, which the leaving event then names in its
  // question.
  Event(SETUP::NewSetupHookORQ4, HOOKEV_CONFIG, 9, 0, 0, (UINT_PTR)SETUP::HookConfigTable());
  OSYS::CreateDirectoryTree(new4.c_str());
  {
    FOLDERPAGE page(new4);
    // Built before the event because the question is a modal box on this thread; the braces
    // destroy page and watcher before the globals are checked.
    BOX box("Zolan Setup", IDYES);
    Event(SETUP::NewSetupHookORQ4, HOOKEV_PAGELEAVE, STEPDIR, 0, page.Handle(), SETUPDIALOG_NEXT);
    std::string question = box.Text();
    EXPECT_NE(question.find(old4), std::string::npos) << question;
  }
  EXPECT_EQ(gOrqMigrate, 1);
  EXPECT_STREQ(gOrqNewHome.c_str(), new4.c_str());
  // After the copy the hook carries OPTIONS, the SCRIPT subtree and PHONEBK to the new folder and
  // writes GlobalSCBs as a four-byte REG_DWORD of zero.
  Event(SETUP::NewSetupHookORQ4, HOOKEV_COPYDONE, 0);
  EXPECT_EQ(ReadFileBytes(Join(new4, "OPTIONS\\orq.ini")), "options");
  EXPECT_EQ(ReadFileBytes(Join(new4, "SCRIPT\\sub\\a.rex")), "script");
  EXPECT_EQ(ReadFileBytes(Join(new4, "PHONEBK")), "hosts");
  DWORD type = 0;
  EXPECT_EQ(RegRead(HKEY_CURRENT_USER, kRexx, "GlobalSCBs", &type), std::string(4, '\0'));
  EXPECT_EQ(type, (DWORD)REG_DWORD);

  // A folder that holds an installation asks nothing and carries nothing over.
  Put(Join(new4, "orq.exe"), "program");
  {
    FOLDERPAGE page(new4);
    NOBOX box;
    Event(SETUP::NewSetupHookORQ4, HOOKEV_PAGELEAVE, STEPDIR, 0, page.Handle(), SETUPDIALOG_NEXT);
    EXPECT_FALSE(box.Shown());
  }
  EXPECT_EQ(gOrqMigrate, 0);
  // The old folder itself (here without its PHONEBK): no question, the earlier answer stays.
  DeleteFileA(Join(old4, "PHONEBK").c_str());
  // Set by hand so the check can show that choosing the old folder itself leaves the earlier
  // answer untouched.
  gOrqMigrate = 1;
  {
    FOLDERPAGE page(old4);
    NOBOX box;
    Event(SETUP::NewSetupHookORQ4, HOOKEV_PAGELEAVE, STEPDIR, 0, page.Handle(), SETUPDIALOG_NEXT);
    EXPECT_FALSE(box.Shown());
  }
  EXPECT_EQ(gOrqMigrate, 1);
}

// --- Version 5 migration and the file rewrite ---

TEST_F(OrqHook, Version5MigrationRewritesTheFolderReferences) {
  const std::string old5 = Join(kRoot, "Old5"), data = Join(kRoot, "Data");
  // The Path value names the old folder in other letters ("OLD5") and ScriptPath names it exactly;
  // the expectation below shows only the Path line is rewritten.
  const std::string standard = BYTES("[Scripts]\r\nPath=\"C:\\OrqTest\\OLD5\\Script\\logon.rex\"\r\nScriptPath=\"C:\\OrqTest\\Old5\\x\"\r\n\x1a");
  // The first script line names the old folder in lower case and is rewritten; the second names
  // Old5b, a different folder sharing the prefix, and stays.
  const std::string hosts = BYTES("host1\nscript=\"c:\\orqtest\\old5\\Script\\h.rex\"\nscript=\"C:\\OrqTest\\Old5b\\h\"\n");
  struct {
    const char* what;
    bool hostsInOptions;
  } cases[] = {{"hosts in Options", true}, {"hosts only in PHONEBK", false}};
  for (const auto& c : cases) {
    SetUp();
    Put(Join(old5, "Options\\standard.cfg"), standard);
    // The hosts file comes from Options\ORQHOSTS.INI when present, otherwise from PHONEBK; both
    // cases end in the same Options\orqhosts.ini.
    if (c.hostsInOptions) Put(Join(old5, "Options\\ORQHOSTS.INI"), hosts);
    Put(Join(old5, "PHONEBK"), hosts);
    Put(Join(old5, "Script\\logon.rex"), "say hello");
    Put(Join(old5, "Colortable.cfg"), BYTES("colours\0\1\2"));
    SETUP::OrqMigrate5(old5.c_str(), data.c_str(), true);
    EXPECT_EQ(ReadFileBytes(Join(data, "Options\\standard.cfg")),
              BYTES("[Scripts]\r\nPath=\"%ORQFILES%\\Script\\logon.rex\"\r\nScriptPath=\"C:\\OrqTest\\Old5\\x\"\r\n\x1a"))
        << c.what;
    EXPECT_EQ(ReadFileBytes(Join(data, "Options\\orqhosts.ini")),
              BYTES("host1\nscript=\"%ORQFILES%\\Script\\h.rex\"\nscript=\"C:\\OrqTest\\Old5b\\h\"\n"))
        << c.what;
    // Colortable.cfg at the top of the old folder arrives as Options\Colortable.ini with its NUL
    // and control bytes unchanged.
    EXPECT_EQ(ReadFileBytes(Join(data, "Options\\Colortable.ini")), BYTES("colours\0\1\2")) << c.what;
    EXPECT_EQ(ReadFileBytes(Join(data, "Script\\logon.rex")), "say hello") << c.what;
    // The old Options folder is copied to OptionsV4.bak while the original stays in place.
    EXPECT_EQ(ReadFileBytes(Join(old5, "OptionsV4.bak\\standard.cfg")), standard) << c.what;
    EXPECT_EQ(ReadFileBytes(Join(old5, "Options\\standard.cfg")), standard) << c.what;
    EXPECT_EQ(RegRead(HKEY_CURRENT_USER, kRexx, "GlobalSCBs"), std::string(4, '\0'));
  }
  // Without migration only the REXX setting is made.
  SetUp();
  Put(Join(old5, "Options\\standard.cfg"), standard);
  // With false no data folder is made at all, yet GlobalSCBs is still written.
  SETUP::OrqMigrate5(old5.c_str(), data.c_str(), false);
  EXPECT_FALSE(PathExists(data));
  EXPECT_EQ(RegRead(HKEY_CURRENT_USER, kRexx, "GlobalSCBs"), std::string(4, '\0'));
}

TEST_F(OrqHook, RewriteFailureLeavesTheFileIntact) {
  const std::string file = Join(kRoot, "standard.cfg");
  const std::string before = "Path=\"C:\\Old\\a\"\r\n";
  Put(file, before);
  // Held open by another reader that allows no replacement.
  HANDLE held = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  // On failure it returns 0, leaves the bytes as they were and leaves no *.tmp in the folder.
  EXPECT_EQ(SETUP::OrqRewriteFile(file.c_str(), "Path", "C:\\Old"), 0);
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(file), before);
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(Join(kRoot, "*.tmp").c_str(), &found);
  // cFileName is streamed only when the expectation fails, which is exactly when the search found
  // a file and filled it.
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << found.cFileName;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  // Unreadable: nothing happens; readable: replaced.
  EXPECT_EQ(SETUP::OrqRewriteFile(Join(kRoot, "missing.cfg").c_str(), "Path", "C:\\Old"), 0);
  EXPECT_FALSE(PathExists(Join(kRoot, "missing.cfg")));
  // With the handle closed the same call returns 1 and replaces the "C:\Old" prefix of the Path
  // value with %ORQFILES%.
  EXPECT_EQ(SETUP::OrqRewriteFile(file.c_str(), "Path", "C:\\Old"), 1);
  EXPECT_EQ(ReadFileBytes(file), "Path=\"%ORQFILES%\\a\"\r\n");
}

// --- Events 9 and 10: earlier installations in the same folder ---

TEST_F(OrqHook, EarlierEntriesAndGroupGoOnlyWhenTheyPointHere) {
  char programsBuffer[MAX_PATH] = "", desktopBuffer[MAX_PATH] = "";
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAMS, nullptr, 0, programsBuffer), S_OK);
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktopBuffer), S_OK);
  const std::string programs = programsBuffer, desktop = desktopBuffer;
  const std::string group = Join(programs, "ORQ Old Group"), group4 = Join(programs, "ORQ4 Old Group");
  struct {
    const char* what;
    const char* orqPath;   // UninstallPath of ORQ; null: no entry
    const char* orq4Path;  // of ORQ4
    std::string orqGroup, orq4Group;
    bool orqGone, orq4Gone;
    std::string oldGroup;  // gOrqOldGroup after event 9
    bool groupGone;        // the folder orqGroup
  } cases[] = {
      {"ORQ here", "c:\\orqtest\\INSTALL", "C:\\Elsewhere", group, group4, true, false, group, true},
      {"ORQ4 here", "C:\\Elsewhere", kInstall, group, group4, false, true, group4, false},
      {"both here: ORQ4's group, removed with ORQ", kInstall, kInstall, group, group, true, true, group, true},
      {"neither", "C:\\Elsewhere", nullptr, group, group4, false, false, "", false},
      {"group is the Programs folder", kInstall, nullptr, programs, "", true, false, programs, false},
      {"group is the desktop", kInstall, nullptr, desktop, "", true, false, desktop, false},
  };
  for (const auto& c : cases) {
    SetUp();
    for (const std::string& folder : {c.orqGroup, c.orq4Group})
      if (!folder.empty()) Put(Join(folder, "kept by " + std::string(c.what) + ".lnk"), "link");
    if (c.orqPath) {
      Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ"), "UninstallPath", c.orqPath);
      Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ"), "UninstallStartmenu", c.orqGroup);
      // A subkey under ORQ so the check below shows the entry goes with its whole subtree.
      Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ\\Sub"), "x", "y");
    }
    if (c.orq4Path) {
      Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ4"), "UninstallPath", c.orq4Path);
      Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ4"), "UninstallStartmenu", c.orq4Group);
    }
    // Event 9 records the start-menu group of a matching earlier entry in gOrqOldGroup; event 10
    // then removes the matching uninstall keys and, where allowed, that group with its links.
    Event(SETUP::NewSetupHookORQ, HOOKEV_GROUPFOLDER, 0, 0, 0, (UINT_PTR)&gProgramGroup);
    EXPECT_STREQ(gOrqOldGroup.c_str(), c.oldGroup.c_str()) << c.what;
    Event(SETUP::NewSetupHookORQ, HOOKEV_LINKSDONE, 0, 0, 0, (UINT_PTR) "OrqHookTest");
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ")), c.orqPath && !c.orqGone) << c.what;
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ4")), c.orq4Path && !c.orq4Gone) << c.what;
    EXPECT_EQ(PathExists(c.orqGroup), !c.groupGone) << c.what;
    EXPECT_EQ(PathExists(Join(c.orqGroup, "kept by " + std::string(c.what) + ".lnk")), !c.groupGone) << c.what;
    // Programs and desktop are outside kRoot, so each case removes its own link and the two test
    // groups; RemoveDirectoryA only removes empty folders.
    DeleteFileA(Join(c.orqGroup, "kept by " + std::string(c.what) + ".lnk").c_str());
    if (!c.orq4Group.empty()) DeleteFileA(Join(c.orq4Group, "kept by " + std::string(c.what) + ".lnk").c_str());
    RemoveDirectoryA(group.c_str());
    RemoveDirectoryA(group4.c_str());
  }
}

// --- Event 11: the user files folder on removal ---

TEST_F(OrqHook, RemovalAsksOnlyAboutAnOrqFilesFolder) {
  struct {
    const char* what;
    // Of the values here, a box comes only for "ORQ Files" in that letter case and for
    // %APPDATA%\ORQ, never for Userfiles or "orq files", and never when choice is 0.
    const char* value;   // "%ORQFILES%"
    const char* folder;  // created, expanded
    UINT_PTR choice;
    int answer;  // 0: no box expected
    bool gone;
  } cases[] = {
      {"ORQ Files, yes", "C:\\OrqTest\\ORQ Files", "C:\\OrqTest\\ORQ Files", 1, IDYES, true},
      {"ORQ Files, no", "C:\\OrqTest\\ORQ Files", "C:\\OrqTest\\ORQ Files", 1, IDNO, false},
      {"application data", "%APPDATA%\\ORQ", "%APPDATA%\\ORQ", 1, IDYES, true},
      {"Userfiles", "C:\\OrqTest\\Userfiles", "C:\\OrqTest\\Userfiles", 1, 0, false},
      {"lower-case orq", "C:\\OrqTest\\orq files", "C:\\OrqTest\\orq files", 1, 0, false},
      {"program files only", "C:\\OrqTest\\ORQ Files", "C:\\OrqTest\\ORQ Files", 0, 0, false},
  };
  for (const auto& c : cases) {
    SetUp();
    std::string folder = Expanded(c.folder);
    Put(Join(folder, "sub\\settings.ini"), "mine");
    Reg(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", "%ORQFILES%", c.value);
    if (c.answer) {
      // Started before the event because the question is modal on this thread; answering yes
      // deletes the folder with its subfolders, no keeps it.
      windriver::AsyncWindowTask box(windriver::Query::Dialog().Thread(GetCurrentThreadId()),
                                     windriver::PressButton(c.answer));
      Event(SETUP::NewSetupHookORQ, HOOKEV_REMOVESTART, 0, 0, 0, c.choice);
      box.Join();
      EXPECT_NE(box.Text().find(folder), std::string::npos) << c.what << ": " << box.Text();
      EXPECT_NE(box.Text().find("ORQ"), std::string::npos) << c.what;
    } else {
      NOBOX box;
      Event(SETUP::NewSetupHookORQ, HOOKEV_REMOVESTART, 0, 0, 0, c.choice);
      EXPECT_FALSE(box.Shown()) << c.what;
    }
    EXPECT_EQ(PathExists(folder), !c.gone) << c.what;
    // Removes whatever is left, since %APPDATA%\ORQ lies outside kRoot and SetUp would not clear
    // it.
    EmptyFolder(folder);
    RemoveDirectoryA(folder.c_str());
  }
}

// --- The start-configuration page ---

TEST_F(OrqHook, DefaultConfigPageGivesTheSubsystemCodes) {
  struct {
    int radio;  // 0: leave the preset
    int index;  // -1: leave the preset
    const char* config;
    const char* first;
    const char* second;
  } cases[] = {
      {4, 2, "4", "212", "112"}, {1, 0, "1", "120", "110"}, {0, -1, "5", "112", "112"}, {3, 1, "3", "121", "111"},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::string> items;
    int preset = -1;
    int result = RunPage(IDD_ORQ_DEFAULTCONFIG, SETUP::DefaultConfigPage, [&](HWND frame) {
      HWND list = windriver::WaitControl(frame, IDC_ORQ_PRODUCTLIST);
      items = windriver::ListItems(list);
      preset = windriver::ListSelection(list);
      if (c.radio) windriver::Click(frame, IDC_ORQ_CHOICE1 + c.radio - 1);
      if (c.index >= 0) windriver::PickIndex(list, c.index);
      windriver::Click(frame, SETUPDIALOG_NEXT);
    });
    EXPECT_EQ(result, SETUPDIALOG_NEXT);
    // The list always holds three entries with the third preselected, whatever is then clicked.
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(preset, 2);
    EXPECT_STREQ(gOrqDefaultConfig.c_str(), c.config);
    EXPECT_STREQ(gOrqSubsystem1.c_str(), c.first);
    EXPECT_STREQ(gOrqSubsystem2.c_str(), c.second);
  }
  // Cancel keeps the codes.
  SetUp();
  int result = RunPage(IDD_ORQ_DEFAULTCONFIG, SETUP::DefaultConfigPage, [](HWND frame) {
    windriver::WaitControl(frame, IDC_ORQ_CHOICE4);
    windriver::Click(frame, IDC_ORQ_CHOICE4);
    windriver::Click(frame, SETUPDIALOG_CANCEL);
  });
  // Cancel returns 0 and gOrqSubsystem1 keeps the "111" it had after SetUp, although choice 4 was
  // clicked.
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(gOrqSubsystem1.c_str(), "111");
}

TEST_F(OrqHook, AddedPagesSkippedForUpdatesAndExistingData) {
  struct {
    const char* what;
    const char* mode;
    int existing;
    const char* admin;  // admin.ini before; null: none
    const char* after;
  } cases[] = {
      {"update", "1", 0, nullptr, "ConfigDataFolder=\"%ORQ%\"\r\nInstallerConfig=yes\r\nSetupForceWorkdir=yes\r\n"},
      {"existing data", "0", 1, nullptr, "ConfigDataFolder=\"%ORQ%\"\r\nInstallerConfig=yes\r\nSetupForceWorkdir=yes\r\n"},
      {"update with admin.ini", "2", 0, "mine", "mine"},
      {"fresh, admin.ini there", "0", 0, "mine", "mine"},
  };
  for (const auto& c : cases) {
    SetUp();
    gInstallMode = c.mode;
    gOrqExistingData = c.existing;
    if (c.admin) Put(Join(kInstall, "admin.ini"), c.admin);
    // A null user action means no watcher: the page must return -1 without the frame ever being
    // answered.
    EXPECT_EQ(RunPage(IDD_ORQ_DEFAULTCONFIG, SETUP::DefaultConfigPage, nullptr), -1) << c.what;
    // The skipped configuration page writes no admin.ini of its own.
    EXPECT_FALSE(PathExists(Join(kInstall, "admin.ini")) && !c.admin) << c.what;
    EXPECT_EQ(RunPage(IDD_ORQ_USERFOLDER, SETUP::UserFolderPage, nullptr), -1) << c.what;
    // With no admin.ini the skipped user-folder page still writes the three lines of c.after; an
    // existing admin.ini, as in the last two cases, keeps its bytes.
    EXPECT_EQ(ReadFileBytes(Join(kInstall, "admin.ini")), c.after) << c.what;
  }
}

// --- The user-folder page ---

TEST_F(OrqHook, UserFolderPageEveryChoice) {
  struct {
    const char* what;
    int choice;
    int language;
    const char* entry;     // typed for choice 5
    std::string folder;    // written into admin.ini and the uninstall entry
    const char* extra;     // lines between ConfigDataFolder and SetupCreatedConfig
    bool allUsers;
  } cases[] = {
      {"documents", 1, 9, nullptr, "%USERPROFILE%\\ORQ Files", "", false},
      {"documents, German", 1, 7, nullptr, "%USERPROFILE%\\ORQ Dateien", "", false},
      {"application data", 2, 9, nullptr, "%APPDATA%\\ORQ", "", false},
      {"installation folder", 3, 9, nullptr, "C:\\OrqTest\\Install\\Userfiles", "", false},
      {"installation folder, German", 3, 7, nullptr, "C:\\OrqTest\\Install\\Benutzerdateien", "", false},
      {"all users", 4, 9, nullptr, "%ALLUSERPROFILE%", "SharedInstall=yes\r\n", true},
      {"own folder", 5, 9, "C:\\OrqTest\\Mine", "C:\\OrqTest\\Mine", "", false},
      {"own folder is the installation", 5, 9, kInstall, kInstall,
       "DefaultScriptFolder=\"C:\\OrqTest\\Install\\Script\"\r\n", false},
  };
  for (const auto& c : cases) {
    SetUp();
    gOrqLanguage = c.language;
    gAllUsers = c.allUsers ? "1" : "0";
    // The Script folder must exist for the case where the own folder is the installation, which
    // adds a DefaultScriptFolder line naming it.
    OSYS::CreateDirectoryTree(Join(kInstall, "Script").c_str());
    Reg(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ5"), "UninstallPath", kInstall);
    // The hook must remove UserConfigFolder while leaving Other, as the last two expectations
    // check.
    Reg(HKEY_CURRENT_USER, kProductKey, "UserConfigFolder", "C:\\Before");
    Reg(HKEY_CURRENT_USER, kProductKey, "Other", "stays");
    std::string caption3, entryBefore;
    bool enabled4 = false, entryEnabledBefore = true, entryEnabledAfter = false;
    int result = RunPage(IDD_ORQ_USERFOLDER, SETUP::UserFolderPage, [&](HWND frame) {
      windriver::WaitControl(frame, IDC_ORQ_CHOICE1);
      HWND entry = windriver::FindControl(frame, IDC_ORQ_FOLDER);  // disabled until choice 5
      caption3 = windriver::GetText(frame, IDC_ORQ_CHOICE3);
      enabled4 = IsWindowEnabled(windriver::FindControl(frame, IDC_ORQ_CHOICE4)) != 0;
      entryBefore = windriver::GetText(entry);
      entryEnabledBefore = IsWindowEnabled(entry) != 0;
      windriver::Click(frame, IDC_ORQ_CHOICE1 + c.choice - 1);
      entryEnabledAfter = IsWindowEnabled(entry) != 0;
      if (c.entry) windriver::SetText(frame, IDC_ORQ_FOLDER, c.entry);
      windriver::Click(frame, SETUPDIALOG_NEXT);
    });
    EXPECT_EQ(result, SETUPDIALOG_NEXT) << c.what;
    std::string ownName = c.language == 7 ? "Benutzerdateien" : "Userfiles";
    // The third choice shows the install folder with a language-dependent subfolder:
    // Benutzerdateien for language 7, Userfiles otherwise.
    EXPECT_NE(caption3.find(" (C:\\OrqTest\\Install\\" + ownName + ")"), std::string::npos) << caption3;
    // Choice 4 is enabled only when gAllUsers is "1".
    EXPECT_EQ(enabled4, c.allUsers) << c.what;
    EXPECT_EQ(entryBefore, Expanded("%USERPROFILE%")) << c.what;
    EXPECT_FALSE(entryEnabledBefore) << c.what;
    EXPECT_EQ(entryEnabledAfter, c.choice == 5) << c.what;
    EXPECT_EQ(ReadFileBytes(Join(kInstall, "admin.ini")),
              "ConfigDataFolder=\"" + c.folder + "\"\r\n" + c.extra +
                  "SetupCreatedConfig=yes\r\nSetupDefaultConfig=\"5\"\r\nSetupSubsystems=\"11100000.11100000\"\r\n"
                  "SetupForceWorkdir=2\r\n")
        << c.what;
    // %ORQFILES% under the ORQ5 entry holds the chosen folder for choices 1 to 4; for an own
    // folder the value is absent.
    EXPECT_EQ(RegRead(HKEY_LOCAL_MACHINE, Join(kUninstall, "ORQ5"), "%ORQFILES%"),
              c.choice == 5 ? "(absent)" : Sz(c.folder))
        << c.what;
    // The chosen folder is created, after environment names are expanded.
    EXPECT_TRUE(PathExists(Expanded(c.folder.c_str()))) << c.what;
    EXPECT_EQ(RegRead(HKEY_CURRENT_USER, kProductKey, "UserConfigFolder"), "(absent)") << c.what;
    EXPECT_EQ(RegRead(HKEY_CURRENT_USER, kProductKey, "Other"), Sz("stays")) << c.what;
  }
}

TEST_F(OrqHook, UserFolderPageCarriesTheOldDataOver) {
  const std::string old5 = Join(kRoot, "Old5"), mine = Join(kRoot, "Mine");
  Put(Join(old5, "Options\\standard.cfg"), "Path=\"C:\\OrqTest\\Old5\\Script\\a.rex\"\r\n");
  Put(Join(old5, "Script\\a.rex"), "say 1");
  struct {
    const char* what;
    int answer;  // 0: no question
    const char* oldHome;
    const char* last;
  } cases[] = {
      {"yes", IDYES, "C:\\OrqTest\\Old5", "SetupForceWorkdir=1\r\n"},
      {"no", IDNO, "C:\\OrqTest\\Old5", "SetupForceWorkdir=2\r\n"},
      {"old home is the installation", 0, kInstall, "SetupForceWorkdir=2\r\n"},
      {"old home without Script", 0, "C:\\OrqTest\\Old5\\Options", "SetupForceWorkdir=2\r\n"},
  };
  for (const auto& c : cases) {
    // No SetUp per case here: only the target and install folders are emptied and the two globals
    // are set by hand.
    EmptyFolder(mine);
    EmptyFolder(kInstall);
    OSYS::CreateDirectoryTree(Join(kInstall, "Script").c_str());
    OSYS::CreateDirectoryTree(Join(kInstall, "Options").c_str());
    gOrqOldHome = c.oldHome;
    gOrqLanguage = 9;
    std::unique_ptr<BOX> box;
    std::unique_ptr<NOBOX> none;
    DWORD pageThread = GetCurrentThreadId();
    int result = RunPage(IDD_ORQ_USERFOLDER, SETUP::UserFolderPage, [&](HWND frame) {
      windriver::WaitControl(frame, IDC_ORQ_CHOICE1);
      windriver::Click(frame, IDC_ORQ_CHOICE5);
      windriver::SetText(frame, IDC_ORQ_FOLDER, mine.c_str());
      // The watchers are made inside the driver callback, just before NEXT, but watch the page
      // thread, because the question is a box of the page thread; NOBOX skips the frame so the
      // page itself is not answered.
      if (c.answer)
        box.reset(new BOX("Zolan Setup", c.answer, pageThread));
      else
        none.reset(new NOBOX(frame, pageThread));
      windriver::Click(frame, SETUPDIALOG_NEXT);
    });
    EXPECT_EQ(result, SETUPDIALOG_NEXT) << c.what;
    if (c.answer) {
      EXPECT_NE(box->Text().find("C:\\OrqTest\\Old5"), std::string::npos) << c.what;
    } else {
      EXPECT_FALSE(none->Shown()) << c.what;
    }
    std::string admin = ReadFileBytes(Join(kInstall, "admin.ini"));
    // rfind starts at size - 3 to step over the final CRLF, so the result is the last line with
    // its CRLF: "...\r\nSetupForceWorkdir=1\r\n" gives "SetupForceWorkdir=1\r\n".
    EXPECT_EQ(admin.substr(admin.rfind("\r\n", admin.size() - 3) + 2), c.last) << c.what;
    // Only a yes carries the old data over, with the Path value rewritten to %ORQFILES%; otherwise
    // the file is absent and ReadFileBytes returns "(missing)".
    EXPECT_EQ(ReadFileBytes(Join(mine, "Options\\standard.cfg")),
              c.answer == IDYES ? "Path=\"%ORQFILES%\\Script\\a.rex\"\r\n" : "(missing)")
        << c.what;
  }
}

}  // namespace
