// The uninstaller's two stages, its three pages and the removal thread.
#include "setup/uninstall.h"

#include <windows.h>
#include <shlwapi.h>

#include <cstdlib>
#include <initializer_list>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "net/email.h"
#include "platform/firewall.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "platform/semaphores.h"
#include "resids.h"
#include "setup/builtinhook.h"
#include "setup/hooksdk/zolansetuphook.h"
#include "setup/setupglobals.h"
#include "setup/unattended.h"
#include "setup/uninstalllists.h"
#include "ui/windows.h"
#include "ui/winmisc.h"

STRING gUninstallKey;
STRING gUninstallPath;
STRING gUninstallAppName;
STRING gUninstallMode("0");

namespace SETUP {

namespace {

const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const char kAppPathsManager[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

#define STEPFEEDBACK   11
#define STEPREMOVEMODE 12

// A registry text up to its first zero byte; a missing value is empty.
STRING TextOf(const STRING& value) { return STRING(value.NotNull() ? value.c_str() : ""); }

// The uninstall entry, opened for reading only: looking at a key that has no entry must not
// create one.
STRING ReadEntry(const char* name) {
  REGISTRY entry(HKEY_LOCAL_MACHINE, kUninstallBase, gUninstallKey.c_str(), REGMODE_READ);
  // An empty REG_SZ reads as its one zero byte.
  return TextOf(entry.IsOpen() ? entry.Read(name) : STRING());
}

STRING TempFolder() {
  const char* temp = getenv("TEMP");
  return STRING(temp ? temp : "");
}

// Everything a removal can remember between the thread's steps.
struct REMOVAL {
  bool restartNeeded = false;
  bool treeRefused = false;
  // The program and libraries in the installation folder that a run of this program may
  // hold open while the removal goes on: an unattended run, or an interactive one that could
  // not copy itself to TEMP, removes from there.
  STRINGARRAY runningFiles;
};

// The removal lists of the uninstall entry.
struct REMOVALLISTS {
  STRING files, group, groupLinks, desktopLinks, protect, classes, firewall;
};

bool Cancelled(const REMOVEARGS* args) { return args->cancel && *args->cancel; }

HWND FrameOf(const REMOVEARGS* args) { return args->frame ? args->frame->Hwnd() : nullptr; }
HWND ProgressOf(const REMOVEARGS* args) { return args->progress ? args->progress->Hwnd() : nullptr; }

// The files of the installation folder a run of this program uses: this program's name and
// the libraries beside it.
STRINGARRAY RunningFiles() {
  STRINGARRAY files;
  OSYS::ListFiles(gUninstallPath.c_str(), "setup*.dll", &files, 0);
  char program[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, program, sizeof program - 1);
  files.Add(gUninstallPath || "\\" || NamePart(STRING(program)));
  return files;
}

bool IsRunningFile(const STRING& path, const REMOVAL& removal) {
  for (int i = 0; i < removal.runningFiles.Count(); i++)
    if (_stricmp(CanonicalFolder(removal.runningFiles.Get(i)).c_str(), CanonicalFolder(path).c_str()) == 0)
      return true;
  return false;
}

// A file of the running program cannot be deleted, but it can be moved (a running program
// may be renamed): into TEMP under a name of its own, deleted there at the next restart like
// the uninstaller's other copies. The installation folder can then go at once, and the
// removal needs no restart for it.
bool MoveAside(const STRING& path) {
  STRING temp = TempFolder();
  char aside[MAX_PATH] = "";
  if (temp.IsEmpty() || !GetTempFileNameA(temp.c_str(), "zsu", 0, aside))
    return false;
  if (!MoveFileExA(path.c_str(), aside, MOVEFILE_REPLACE_EXISTING)) {
    Logit("SETUP::ActualRemove %s cannot be moved aside, error %lu\n", path.c_str(), GetLastError());
    DeleteFileA(aside);
    return false;
  }
  BOOL scheduled = MoveFileExA(aside, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  Logit("SETUP::ActualRemove %s in use by this run moved to %s, removed at the next restart: %d\n", path.c_str(), aside,
        scheduled ? 1 : 0);
  return true;
}

// Deletes a file, or when it cannot be deleted (in use) has it deleted at the next restart.
void RemoveFile(const STRING& path, REMOVAL* removal) {
  if (DeleteFileA(path.c_str()) || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return;
  DWORD error = GetLastError();
  if (IsRunningFile(path, *removal) && MoveAside(path))
    return;
  if (MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    removal->restartNeeded = true;
    Logit("SETUP::ActualRemove %s in use (error %lu), removed at the next restart\n", path.c_str(), error);
  } else {
    Logit("SETUP::ActualRemove %s cannot be removed, error %lu/%lu\n", path.c_str(), error, GetLastError());
  }
}

// Removes an empty folder; one that is only held open goes at the next restart, when the
// files scheduled before it have gone.
void RemoveFolder(const STRING& path, REMOVAL* removal) {
  if (RemoveDirectoryA(path.c_str()) || !OSYS::IsDirectory(path.c_str()))
    return;
  if (removal->restartNeeded && MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    Logit("SETUP::ActualRemove folder %s removed at the next restart\n", path.c_str());
}

// The whole tree below folder. A junction or symbolic link inside is removed as a link; what
// it points to is never entered.
void RemoveTree(const STRING& folder, REMOVAL* removal) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder || "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      STRING name(found.cFileName);
      if (name == "." || name == "..")
        continue;
      STRING path = folder || "\\" || name;
      bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      bool isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesA(path.c_str(), found.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      if (isFolder && isLink) {
        if (!RemoveDirectoryA(path.c_str()))
          DeleteFileA(path.c_str());
        Logit("SETUP::ActualRemove link %s removed, its target left alone\n", path.c_str());
      } else if (isFolder) {
        RemoveTree(path, removal);
      } else {
        RemoveFile(path, removal);
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveFolder(folder, removal);
}

// The folders a tree deletion must never start at: the system's own and the user's.
STRINGARRAY SystemFolders() {
  STRINGARRAY folders;
  char windows[MAX_PATH] = "";
  if (GetWindowsDirectoryA(windows, sizeof windows))
    folders.Add(STRING(windows));
  for (int index : {SYSPATH_PROGRAMS, SYSPATH_STARTUP, SYSPATH_PROGRAMFILES, SYSPATH_APPDATA,
                    SYSPATH_PERSONAL, SYSPATH_MYPICTURES, SYSPATH_DESKTOP, SYSPATH_SENDTO,
                    SYSPATH_COMMONPROGRAMS, SYSPATH_COMMONSTARTUP, SYSPATH_COMMONDOCUMENTS,
                    SYSPATH_COMMONAPPDATA}) {
    STRING path = GetWin32SystemPath(index);
    if (path.NotEmpty())
      folders.Add(path);
  }
  for (const char* variable : {"USERPROFILE", "ProgramFiles", "ProgramFiles(x86)", "ProgramW6432",
                               "SystemRoot", "PUBLIC", "ALLUSERSPROFILE", "TEMP"}) {
    const char* value = getenv(variable);
    if (value && *value)
      folders.Add(STRING(value));
  }
  return folders;
}

// Whether removing everything may delete the tree below folder: not a system folder or one
// above it, and nothing below the Windows folder (System32 is no product's folder).
bool MayRemoveTree(const STRING& folder) {
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, sizeof windows);
  return MayDeleteTree(folder, SystemFolders()) && !(windows[0] && IsSameOrBelowFolder(folder, STRING(windows)));
}

// The installation made the folders above the installation folder (the maker's folder below
// Program Files); once the installation folder has gone, those left empty go as well, up to
// the first system folder.
void RemoveEmptyParents(const STRING& folder) {
  STRING current = CanonicalFolder(folder);
  while (!OSYS::IsDirectory(current.c_str())) {
    STRING parent = CanonicalFolder(OSYS::FolderOf(current.c_str()));
    if (parent.IsEmpty() || parent == current || !MayRemoveTree(parent) || !RemoveDirectoryA(parent.c_str()))
      return;
    Logit("SETUP::ActualRemove emptied folder %s removed\n", parent.c_str());
    current = parent;
  }
}

void RemoveService(const STRING& folder) {
  STRING service = folder || "\\service.exe";
  if (!OSYS::FileExists(service.c_str()) || OSYS::GetOSType() < 1)
    return;
  for (const char* command : {"/STOP", "/UNINSTALL"})
    WINZOLAN::StartProgram(service.c_str(), command, folder.c_str(), "Zolan Service-Control", true, nullptr);
  Logit("SETUP::ActualRemove service stopped and uninstalled\n");
}

void RemoveProgramGroup(const STRING& group, const STRINGARRAY& links) {
  if (group.IsEmpty() || !OSYS::IsDirectory(group.c_str()))
    return;
  for (int i = 0; i < links.Count(); i++) {
    DeleteFileA((group || "\\" || links.Get(i) || ".LNK").c_str());
    DeleteFileA((group || "\\" || links.Get(i) || ".URL").c_str());
  }
  // A product without a group of its own lists the Programs folder itself, which stays even
  // when it is empty.
  if (MayRemoveTree(group))
    RemoveDirectoryA(group.c_str());
  else
    Logit("SETUP::ActualRemove %s is a system folder and stays\n", group.c_str());
}

// The data folder, and the product's settings below the company's key.
void RemoveProductData() {
  STRING company = CompanyFor(gUninstallKey);
  STRING data;
  {
    REGISTRY settings(HKEY_CURRENT_USER, ("Software\\" || company).c_str(), gUninstallKey.c_str(), REGMODE_READ);
    if (settings.IsOpen())
      data = TextOf(settings.Read("ApplicationDataDir"));
  }
  STRING user = FILENAME(GetWin32SystemPath(SYSPATH_APPDATA).c_str(), company.c_str(), gUninstallKey.c_str()).c_str();
  STRING common =
      FILENAME(GetWin32SystemPath(SYSPATH_COMMONAPPDATA).c_str(), company.c_str(), gUninstallKey.c_str()).c_str();
  if (data.NotEmpty() && OSYS::IsDirectory(data.c_str()) && IsOwnDataFolder(data, user, common)) {
    REMOVAL ignored;
    RemoveTree(CanonicalFolder(data), &ignored);
    Logit("SETUP::ActualRemove data folder %s removed\n", data.c_str());
  } else if (data.NotEmpty()) {
    Logit("SETUP::ActualRemove data folder %s left alone\n", data.c_str());
  }
  for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    REGISTRY base(hive, "Software", company.c_str(), REGMODE_WRITE);
    if (base.IsOpen())
      base.DeleteKey(gUninstallKey.c_str(), 0);
  }
}

void RemoveFirewallEntries(const STRINGARRAY& programs) {
  if (programs.Count() == 0)
    return;
  FIREWALL firewall;
  if (!firewall.IsUpAndRunning())
    return;
  for (int i = 0; i < programs.Count(); i++)
    firewall.RemoveApplication(gUninstallPath || "\\" || programs.Get(i));
}

void FinishHeader(REMOVEARGS* args, const REMOVAL& removal) {
  HWND frame = args->frame->Hwnd();
  HWND page = args->page->Hwnd();
  SetDlgItemTextA(frame, SETUPDIALOG_TITLE, Text(IDS_UNINSTALL_DONE_TITLE).c_str());
  SetDlgItemTextA(frame, SETUPDIALOG_SUBTITLE, "");
  if (gUninstallMode.ToInt() != 0) {
    SetDlgItemTextA(page, IDC_REMOVE_EVERYTHINGTEXT, Text(IDS_UNINSTALL_EVERYTHING_DONE).c_str());
    ShowWindow(GetDlgItem(page, IDC_REMOVE_EVERYTHINGTEXT), SW_SHOW);
    ShowWindow(GetDlgItem(page, IDC_REMOVE_STATUS), SW_HIDE);
  }
  STRING note;
  if (removal.treeRefused)
    note = ReplacedText(Text(IDS_UNINSTALL_REFUSED).c_str(), "$DIR", gUninstallPath);
  if (removal.restartNeeded)
    note = note.NotEmpty() ? note || " " || Text(IDS_UNINSTALL_RESTART) : Text(IDS_UNINSTALL_RESTART);
  SetDlgItemTextA(page, IDC_PAGE_NOTE, note.NotNull() ? note.c_str() : "");
  SendMessageA(frame, WMU_SETFOCUSID, SETUPDIALOG_CANCEL, 0);
  EnableWindow(GetDlgItem(frame, SETUPDIALOG_BACK), TRUE);
  EnableWindow(GetDlgItem(frame, SETUPDIALOG_CANCEL), TRUE);
}

// The uninstaller's icon in the frame's header.
void SetHeaderIcon(SETUPDIALOGBOX* frame) {
  HICON icon = LoadIconA(gResourceInstance, MAKEINTRESOURCEA(IDI_UNINSTALL_HEADER));
  if (icon)
    SendDlgItemMessageA(frame->Hwnd(), SETUPDIALOG_ICON, STM_SETICON, (WPARAM)icon, 0);
}

// The page's placeholder for the progress bar goes; the bar takes its place.
RECT TakeProgressPlaceholder(HWND page) {
  CONTROL placeholder(page, IDC_REMOVE_PROGRESS);
  RECT rect = placeholder.GetRect();
  DestroyWindow(placeholder.Hwnd());
  return rect;
}

// The first run: the program and its libraries to TEMP, the copy started there. False when
// the copy cannot be made (the caller removes from here).
bool StartFromTemp(const char* program) {
  STRING temp = TempFolder();
  STRINGARRAY libraries;
  if (temp.IsEmpty() || !OSYS::IsDirectory(temp.c_str()))
    return false;
  OSYS::ListFiles(gUninstallPath.c_str(), "setup*.dll", &libraries, 0);
  if (libraries.Count() < 2)
    return false;
  libraries.Insert(0, STRING(program));
  for (int i = 0; i < libraries.Count(); i++) {
    STRING target = temp || "\\" || NamePart(libraries.Get(i));
    if (!CopyFileA(libraries.Get(i).c_str(), target.c_str(), FALSE)) {
      Logit("SETUP::Uninstall copy of %s to %s failed, error %lu\n", libraries.Get(i).c_str(), target.c_str(),
            GetLastError());
      return false;
    }
  }
  STRING copy = temp || "\\setup.exe";
  Logit("SETUP::Uninstall %d files copied, starting %s\n", libraries.Count(), copy.c_str());
  WINZOLAN::StartProgram(copy.c_str(), FinalRunParameters(gUninstallKey).c_str(), temp.c_str(), "", false, nullptr);
  return true;
}

// A process's working folder cannot be removed: a removal started with its working folder in
// the installation folder works from TEMP (or the Windows folder) instead.
void LeaveInstallationFolder() {
  char current[MAX_PATH] = "";
  DWORD length = GetCurrentDirectoryA(sizeof current, current);
  if (length == 0 || length >= sizeof current || !IsSameOrBelowFolder(STRING(current), gUninstallPath))
    return;
  STRING temp = TempFolder();
  char windows[MAX_PATH] = "";
  GetWindowsDirectoryA(windows, sizeof windows);
  if (!(temp.NotEmpty() && SetCurrentDirectoryA(temp.c_str())) && windows[0])
    SetCurrentDirectoryA(windows);
}

// The copies in TEMP go at the next restart: the program and every library the first run
// copied beside it, that is each library of the installation folder (listed before the
// removal); other files of TEMP that happen to match are not ours.
void ScheduleSelfDeletion(const char* program, const STRINGARRAY& libraries) {
  STRING temp = TempFolder();
  if (temp.IsEmpty() || !OSYS::IsDirectory(temp.c_str()) ||
      CanonicalFolder(OSYS::FolderOf(program)) != CanonicalFolder(temp))
    return;
  STRINGARRAY files;
  files.Add(temp || "\\" || NamePart(STRING(program)));
  for (int i = 0; i < libraries.Count(); i++)
    files.Add(temp || "\\" || NamePart(libraries.Get(i)));
  for (int i = 0; i < files.Count(); i++) {
    BOOL scheduled = MoveFileExA(files.Get(i).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    Logit("SETUP::Uninstall %s removed at the next restart: %d\n", files.Get(i).c_str(), scheduled ? 1 : 0);
  }
}

// The removal's steps from the service to the uninstall entry; false when it was cancelled
// on the way, which leaves the entry (and what was not reached yet) for another removal.
bool RemoveInstallation(REMOVEARGS* args, const REMOVALLISTS& lists, REMOVAL* removal) {
  bool folderExisted = OSYS::IsDirectory(gUninstallPath.c_str());
  removal->runningFiles = RunningFiles();
  RemoveService(gUninstallPath);

  STRINGARRAY removeFiles = FilesToRemove(lists.files, lists.protect);
  for (int i = 0; i < removeFiles.Count(); i++) {
    if (Cancelled(args)) {
      Logit("SETUP::ActualRemove cancelled after %d of %d files\n", i, removeFiles.Count());
      return false;
    }
    RemoveFile(gUninstallPath || "\\" || removeFiles.Get(i), removal);
  }
  Logit("SETUP::ActualRemove %d of the listed files removed or scheduled\n", removeFiles.Count());

  RemoveProgramGroup(lists.group, LinkNames(lists.groupLinks));
  STRINGARRAY desktop = LinkNames(lists.desktopLinks);
  STRING desktopFolder = GetWin32SystemPath(SYSPATH_DESKTOP);
  for (int i = 0; i < desktop.Count(); i++)
    DeleteFileA(FILENAME(desktopFolder.c_str(), (desktop.Get(i) || ".LNK").c_str()).c_str());

  if (gUninstallMode.ToInt() != 0) {
    if (Cancelled(args)) {
      Logit("SETUP::ActualRemove cancelled before the folder\n");
      return false;
    }
    if (OSYS::IsDirectory(gUninstallPath.c_str()) && MayRemoveTree(gUninstallPath)) {
      RemoveTree(CanonicalFolder(gUninstallPath), removal);
    } else {
      removal->treeRefused = true;
      Logit("SETUP::ActualRemove %s is not removed as a whole\n", gUninstallPath.c_str());
      STRING title = args->frame ? args->frame->GetText() : Text(IDS_UNINSTALL_TITLE);
      WINZOLAN::ErrorMsgBox(nullptr, title.c_str(),
                            ReplacedText(Text(IDS_UNINSTALL_REFUSED).c_str(), "$DIR", gUninstallPath).c_str());
    }
    RemoveProductData();
  }
  // The folders the listed files lay in go once they are empty, the deepest first.
  STRINGARRAY folders = FoldersDeepestFirst(removeFiles);
  for (int i = 0; i < folders.Count(); i++)
    RemoveFolder(gUninstallPath || "\\" || folders.Get(i), removal);
  if (OSYS::IsDirectory(gUninstallPath.c_str()) && MayRemoveTree(gUninstallPath))
    RemoveFolder(CanonicalFolder(gUninstallPath), removal);
  if (folderExisted)
    RemoveEmptyParents(gUninstallPath);

  STRINGARRAY rootClasses = ClassesToRemove(lists.classes);
  for (int i = 0; i < rootClasses.Count(); i++)
    SHDeleteKeyA(HKEY_CLASSES_ROOT, rootClasses.Get(i).c_str());
  RemoveFirewallEntries(ListEntries(lists.firewall));
  {
    REGISTRY base(HKEY_LOCAL_MACHINE, kUninstallBase, nullptr, REGMODE_WRITE);
    if (base.IsOpen())
      base.DeleteKey(gUninstallKey.c_str(), 0);
  }
  OSYS::SetAutostart(gUninstallKey.c_str(), nullptr);
  return true;
}

// The passive removal's progress window: the wizard frame on the removal page, nothing to
// click; closing it cancels the removal where it stands.
int PassiveRemove(const STRING& title) {
  SETUPDIALOGBOX frame(title, Text(IDS_UNINSTALL_CANCELQUESTION));
  frame.SetHook(fpNewSetupHook);
  CallNewSetupHook(HOOKEV_UNINSTALLSTART, 0, (UINT_PTR)frame.Hwnd(), 0, 0, (UINT_PTR)gUninstallKey.c_str());
  int outcome = SETUPEXIT_FAILED;
  DATADIALOG* page = frame.CreatePage(IDD_PAGE_REMOVE, nullptr, Text(IDS_UNINSTALL_REMOVE_TITLE),
                                      Text(IDS_UNINSTALL_REMOVE_SUBTITLE));
  if (page) {
    HWND hFrame = frame.Hwnd();
    SetHeaderIcon(&frame);
    for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT})
      ShowWindow(GetDlgItem(hFrame, id), SW_HIDE);
    for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT, SETUPDIALOG_CANCEL})
      EnableWindow(GetDlgItem(hFrame, id), FALSE);
    RECT rect = TakeProgressPlaceholder(page->Hwnd());
    PROGRESSBAR progress(page->Hwnd(), IDC_REMOVE_PROGRESS);
    progress.Move(rect);
    progress.SetRange(100);
    ShowWindow(hFrame, SW_SHOW);
    UpdateWindow(hFrame);

    std::atomic<bool> cancel{false};
    REMOVEARGS args{&frame, page, &progress};
    args.cancel = &cancel;
    HANDLE thread = OSYS::CreateThread(ActualRemove, &args);
    ASSERT(thread != nullptr, "removal thread");
    if (thread) {
      // The thread's window calls are messages to this thread: serve them until it ends.
      while (!WINDOWS::WinWaitForSingleObject(thread, 100))
        if (frame.CloseAsked())
          cancel = true;
      CloseHandle(thread);
      outcome = args.outcome;
    }
    progress.Destroy();
    frame.DestroyPage();
  }
  frame.Show(0);
  CallNewSetupHook(HOOKEV_UNINSTALLDONE, 0, 0, 0, 0, 0);
  return outcome;
}

// An unattended removal: no pages, what to remove given by /ALL; /QUIET without a window.
int RemoveUnattended(const STRING& title) {
  gUninstallMode = gUnattended.All ? "1" : "0";
  Logit("SETUP::Uninstall unattended run=%d, mode=%s\n", gUnattended.Run, gUninstallMode.c_str());
  if (gUnattended.Passive())
    return PassiveRemove(title);
  CallNewSetupHook(HOOKEV_UNINSTALLSTART, 0, 0, 0, 0, (UINT_PTR)gUninstallKey.c_str());
  REMOVEARGS args{nullptr, nullptr, nullptr};
  ActualRemove(&args);
  CallNewSetupHook(HOOKEV_UNINSTALLDONE, 0, 0, 0, 0, 0);
  return args.outcome;
}

}  // namespace

int FeedbackPage(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  SetHeaderIcon(frame);
  STRING comment("");
  STRING send("");
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_FEEDBACK_COMMENT, &comment, 1024));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_FEEDBACK_SEND, &send, SendFeedback, IDC_FEEDBACK_COMMENT));
  page->AddDisableItem(IDC_FEEDBACK_SEND, IDC_FEEDBACK_COMMENT, DDCOND_UNCHECKED, nullptr);
  SendMessageA(frame->Hwnd(), WMU_SETFOCUSID, IDC_FEEDBACK_COMMENT, 0);
  SetFocus(GetDlgItem(page->Hwnd(), IDC_FEEDBACK_COMMENT));
  return frame->RunPage();
}

STRING SendFeedback(UINT_PTR userValue, HWND page, STRING) {
  STRING comment = WINDOW(GetDlgItem(page, (int)userValue)).GetText();
  STRING version = ReadEntry("Version");
  STRING email = ReadEntry("UninstallEmail");
  if (email.IsEmpty())
    email = UNINSTALL_DEFAULT_EMAIL;
  FEEDBACKADDRESS address;
  if (!ParseFeedbackAddress(email, &address)) {
    Logit("SETUP::SendFeedback no usable address in \"%s\"\n", email.c_str());
    return STRING("");
  }
  STRING subject = FeedbackSubject(gUninstallAppName, version);
  EMAIL mail(address.Sender.c_str(), address.Recipient.c_str(), subject.c_str(),
             comment.NotNull() ? comment.c_str() : "", address.Server.c_str());
  STRING title = Text(IDS_UNINSTALL_SENDTITLE).GetToken(0, "|", GETTOKEN_NOTNULL);
  int sent = mail.SendDialog(IDD_SENDMAIL, title.c_str());
  Logit("SETUP::SendFeedback to %s via %s, sent=%d\n", address.Recipient.c_str(), address.Server.c_str(), sent);
  return STRING("");
}

int RemoveModePage(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  gUninstallMode = "0";
  STRING manager;
  {
    REGISTRY key(HKEY_LOCAL_MACHINE, kAppPathsManager, nullptr, REGMODE_READ);
    if (key.IsOpen())
      manager = TextOf(key.Read(""));
  }
  // Below the manager's folder, not merely beginning with its name: a product in a sibling
  // folder such as "...\\ActiveSync Tools" must not lose everything without being asked.
  STRING managerFolder = manager.NotEmpty() ? CanonicalFolder(OSYS::FolderOf(manager.c_str())) : STRING("");
  if (managerFolder.NotEmpty() && IsSameOrBelowFolder(gUninstallPath, managerFolder)) {
    Logit("SETUP::RemoveModePage device installation: %s runs first\n", manager.c_str());
    WINZOLAN::StartProgram(manager.c_str(), nullptr, nullptr, Text(IDS_UNINSTALL_TITLE).c_str(), true, nullptr);
    gUninstallMode = "1";
    return SETUPDIALOG_NEXT;
  }
  page->AddItem(new RADIODATADIALOGITEM(IDC_REMOVE_FILESONLY, &gUninstallMode, 0));
  page->AddItem(new RADIODATADIALOGITEM(IDC_REMOVE_EVERYTHING, &gUninstallMode, 1));
  for (;;) {
    int result = frame->RunPage();
    if (result == 0)
      return 0;
    if (gUninstallMode.ToInt() == 0)
      return result;
    STRING question = Text(IDS_UNINSTALL_CONFIRM1) || Text(IDS_UNINSTALL_CONFIRM2);
    question = ReplacedText(question.c_str(), "$PROGRAM", gUninstallAppName);
    question = ReplacedText(question.c_str(), "$DIR", gUninstallPath);
    if (WINZOLAN::YesNoMsgBox(frame->Hwnd(), Text(IDS_UNINSTALL_TITLE).c_str(), question.c_str()))
      return result;
  }
}

int RemovePage(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  RECT rect = TakeProgressPlaceholder(page->Hwnd());
  PROGRESSBAR progress(page->Hwnd(), IDC_REMOVE_PROGRESS);
  progress.Move(rect);
  progress.SetRange(100);
  HWND hFrame = frame->Hwnd();
  SetFocus(GetDlgItem(hFrame, SETUPDIALOG_CANCEL));
  for (int id : {SETUPDIALOG_BACK, SETUPDIALOG_NEXT, SETUPDIALOG_CANCEL})
    EnableWindow(GetDlgItem(hFrame, id), FALSE);

  REMOVEARGS args{frame, page, &progress};
  HANDLE thread = OSYS::CreateThread(ActualRemove, &args);
  if (!thread) {
    ASSERT(thread != nullptr, "removal thread");
    EnableWindow(GetDlgItem(hFrame, SETUPDIALOG_CANCEL), TRUE);
  }
  int result = frame->RunPage();
  if (thread) {
    // The thread's last calls are messages to this thread: keep serving them while waiting.
    WINDOWS::WinWaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  SetFocus(hFrame);
  progress.Destroy();
  Logit("SETUP::RemovePage result=%d\n", result);
  return result;
}

unsigned __stdcall ActualRemove(void* argument) {
  REMOVEARGS* args = static_cast<REMOVEARGS*>(argument);
  REMOVAL removal;
  CallNewSetupHook(HOOKEV_REMOVESTART, 0, (UINT_PTR)FrameOf(args), (UINT_PTR)ProgressOf(args), 0,
                   (UINT_PTR)gUninstallMode.ToInt());

  REMOVALLISTS lists;
  {
    REGISTRY entry(HKEY_LOCAL_MACHINE, kUninstallBase, gUninstallKey.c_str(), REGMODE_READ);
    if (entry.IsOpen()) {
      lists.files = TextOf(entry.Read("UninstallFiles"));
      lists.group = TextOf(entry.Read("UninstallStartmenu"));
      lists.groupLinks = TextOf(entry.Read("UninstallStartmenuFiles"));
      lists.desktopLinks = TextOf(entry.Read("UninstallDesktopFiles"));
      lists.protect = TextOf(entry.Read("UninstallProtect"));
      lists.classes = TextOf(entry.Read("UninstallRootClasses"));
      lists.firewall = TextOf(entry.Read("UninstallFirewall"));
    }
  }
  CallSetupHook(3, gUninstallPath.c_str());
  bool completed = RemoveInstallation(args, lists, &removal);
  CallSetupHook(4, nullptr);
  CallNewSetupHook(HOOKEV_REMOVEDONE, 0, (UINT_PTR)FrameOf(args), (UINT_PTR)ProgressOf(args), 0, 0);
  if (removal.restartNeeded)
    gRestartNeeded = true;
  args->outcome = !completed ? SETUPEXIT_CANCELLED : removal.treeRefused ? SETUPEXIT_FAILED : SETUPEXIT_SUCCESS;

  // An unattended run has nobody to watch the bar fill.
  if (gUnattended.Unattended()) {
    if (args->progress)
      args->progress->SetPos(100);
  } else {
    for (int i = 0; i <= 2000; i += 100) {
      args->progress->SetPos(i / 20);
      OSYS::Sleep(50);
    }
  }
  Logit("SETUP::ActualRemove done, mode=%s, restart needed=%d, outcome=%d\n", gUninstallMode.c_str(),
        removal.restartNeeded ? 1 : 0, args->outcome);
  if (!gUnattended.Unattended())
    FinishHeader(args, removal);
  return 0;
}

int Uninstall(const char* program) {
  gUninstallKey = GetArgValue("REMOVE", 0);
  if (!gUninstallKey.NotNull())
    gUninstallKey = "";
  gUninstallPath = "";
  gUninstallAppName = "";
  if (gUninstallKey.NotEmpty()) {
    gUninstallPath = ReadEntry("UninstallPath");
    gUninstallAppName = ReadEntry("AppName");
  }
  if (gUninstallAppName.IsEmpty())
    gUninstallAppName = gUninstallKey;
  STRING title = ReplacedText(Text(IDS_UNINSTALL_TITLE).c_str(), "Zolan", gUninstallAppName);
  STRING atomName = "Zolan_Uninstall_" || gUninstallAppName;
  Logit("SETUP::Uninstall key=%s, path=%s, name=%s, final=%d\n", gUninstallKey.c_str(), gUninstallPath.c_str(),
        gUninstallAppName.c_str(), TestArg("FINAL"));
  if (GlobalFindAtomA(atomName.c_str())) {
    Logit("SETUP::Uninstall an uninstall of %s is running\n", gUninstallAppName.c_str());
    return SETUPEXIT_RUNNING;
  }
  if (gUninstallPath.IsEmpty() || gUninstallKey.IsEmpty()) {
    WINZOLAN::ErrorMsgBox(nullptr, "Zolan Uninstall", "Files missing or this software has already been uninstalled!");
    return SETUPEXIT_FAILED;
  }
  bool unattended = gUnattended.Unattended();
  STRING question = ReplacedText(Text(IDS_UNINSTALL_QUESTION).c_str(), "$PROGRAM", gUninstallAppName);
  // An unattended run removes from where it is, in one process: the files it runs from are
  // moved aside (MoveAside) as a final run's waiting first run would be, and the copy to
  // TEMP with a second process start, a third of a quiet removal's time, is saved.
  if (!TestArg("FINAL") && !unattended) {
    {
      // Held while the question is up; the final run takes it over once this one has let go.
      PRODUCTLOCK lock(gUninstallKey, "SETUP::Uninstall");
      if (!WINZOLAN::YesNoMsgBox(nullptr, title.c_str(), question.c_str()))
        return SETUPEXIT_CANCELLED;
    }
    if (StartFromTemp(program))
      return SETUPEXIT_SUCCESS;
    WINZOLAN::InfoMsgBox(nullptr, "Uninst", "Cannot copy to temp directory. Local uninstall.");
  }
  LeaveInstallationFolder();
  PRODUCTLOCK lock(gUninstallKey, "SETUP::Uninstall");
  if (unattended && !lock.Held())
    return SETUPEXIT_RUNNING;

  ATOM atom = GlobalAddAtomA(atomName.c_str());
  STRINGARRAY libraries;
  OSYS::ListFiles(gUninstallPath.c_str(), "setup*.dll", &libraries, 0);
  NEWSETUPHOOKFN builtin = SelectUninstallHook(gUninstallKey.c_str());
  if (builtin)
    fpNewSetupHook = builtin;
  int code = SETUPEXIT_SUCCESS;
  if (unattended) {
    code = RemoveUnattended(title);
    ScheduleSelfDeletion(program, libraries);
  } else {
    SETUPDIALOGBOX frame(title, Text(IDS_UNINSTALL_CANCELQUESTION));
    frame.SetHook(fpNewSetupHook);
    CallNewSetupHook(HOOKEV_UNINSTALLSTART, 0, (UINT_PTR)frame.Hwnd(), 0, 0, (UINT_PTR)gUninstallKey.c_str());
    STEP steps[7] = {
        {STEPFEEDBACK, IDS_UNINSTALL_FEEDBACK_TITLE, IDS_UNINSTALL_FEEDBACK_SUBTITLE, IDD_PAGE_FEEDBACK, nullptr,
         FeedbackPage, 0},
        {STEPREMOVEMODE, IDS_UNINSTALL_MODE_TITLE, IDS_UNINSTALL_MODE_SUBTITLE, IDD_PAGE_REMOVEMODE, nullptr,
         RemoveModePage, 0},
        {STEPFINISH, IDS_UNINSTALL_REMOVE_TITLE, IDS_UNINSTALL_REMOVE_SUBTITLE, IDD_PAGE_REMOVE, nullptr, RemovePage, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0},
        {0, 0, 0, 0, nullptr, nullptr, 0},
        {9, 0, 0, 0, nullptr, nullptr, 0},
    };
    int done = frame.RunSteps(steps, STEPFINISH);
    CallNewSetupHook(HOOKEV_UNINSTALLDONE, 0, 0, 0, 0, 0);
    Logit("SETUP::Uninstall wizard ended, completed=%d\n", done);
    ScheduleSelfDeletion(program, libraries);
    code = done == 1 ? SETUPEXIT_SUCCESS : SETUPEXIT_CANCELLED;
  }
  if (atom)
    GlobalDeleteAtom(atom);
  Logit("SETUP::Uninstall ends with %d\n", code);
  return code;
}

}  // namespace SETUP
