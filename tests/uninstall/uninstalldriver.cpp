/*
 * Starts a program inside a job object and then plays the user of its uninstall wizard, recording
 * what appeared in a SEEN. DriveUninstall polls every 50 ms. On each pass it sorts the job's
 * visible dialogs into the wizard frame (the one with a Next button), the send dialog (the one
 * with a Send button) and any other box, and handles a box first, then the send dialog, then the
 * frame's visible page. Answers come from the PLAN, and the job's process list decides when the
 * run is over. The remaining functions are registry, restart-list and folder helpers that the
 * tests use to check what the removal left behind.
 */
#include "uninstalldriver.h"

#include <shlobj.h>

#include <algorithm>
#include <filesystem>

#include "resids.h"
#include "support/windriver.h"

using namespace windriver;

namespace {

// PendingFileRenameOperations lives under this HKLM key as one REG_MULTI_SZ value; ReadPending
// reads it and PENDINGSAVED writes it back.
const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kPending[] = "PendingFileRenameOperations";

// An empty part always matches, because find("") returns 0.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Carries both the process ids to match and the windows found through the single LPARAM that
// EnumWindows passes on.
struct FOUND {
  std::vector<DWORD> ids;
  std::vector<HWND> windows;
};

// Keeps a top-level window only when it is visible, has the dialog class and belongs to one of the
// listed processes; returning TRUE lets the enumeration reach every top-level window.
BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  FOUND* found = reinterpret_cast<FOUND*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (IsWindowVisible(window) && ClassOf(window) == kDialogClass &&
      std::find(found->ids.begin(), found->ids.end(), process) != found->ids.end())
    found->windows.push_back(window);
  return TRUE;
}

// The visible dialogs and boxes of the job's processes.
std::vector<HWND> JobDialogs(const std::vector<DWORD>& ids) {
  FOUND found{ids, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&found));
  return found.windows;
}

// The frame's page: its visible child dialog.
HWND VisiblePage(HWND frame) {
  HWND shown = nullptr;
  // The loop walks the children in z order, so when several dialogs are visible the last one in
  // that order wins.
  for (HWND c = GetWindow(frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (IsWindowVisible(c) && ClassOf(c) == kDialogClass) shown = c;
  return shown;
}

// Gives an empty string both when the control is missing and when it is hidden, so SEEN fields
// cannot tell those two cases apart.
std::string VisibleText(HWND page, int id) {
  HWND control = FindControl(page, id);
  return control && IsWindowVisible(control) ? GetText(control) : "";
}

// The default is Yes, or OK when there is no Yes button. The first answerNo entry found in the box
// text turns the answer to No, but only if the box has a No button; that entry is then erased, so
// it is used once. Example: with answerNo {"everything"}, a Yes/No box asking "remove everything?"
// gets No, and the next such box gets Yes.
void Answer(HWND box, std::vector<std::string>* answerNo, SEEN* seen) {
  std::string text = BoxText(box);
  seen->log += "box " + GetText(box) + "|" + text + "\n";
  int button = FindControl(box, IDYES, "Button") ? IDYES : IDOK;
  for (auto no = answerNo->begin(); no != answerNo->end(); ++no)
    if (Contains(text, *no) && FindControl(box, IDNO, "Button")) {
      button = IDNO;
      // erase invalidates the iterator, so the loop must stop right here.
      answerNo->erase(no);
      break;
    }
  // A box with neither the chosen button nor No, such as one with only Cancel, is dismissed with
  // Cancel.
  if (!FindControl(box, button, "Button")) button = IDCANCEL;
  Click(box, button);
  WaitGone(box, 5000);
}

}  // namespace

// The job is unnamed and uses default security; hJob stays null if creation fails, which the
// destructor checks.
JOB::JOB() : hJob(CreateJobObjectA(nullptr, nullptr)) {}

JOB::~JOB() {
  if (!hJob) return;
  // Ends every process still in the job with exit code 1, so a wizard still open at the end of a
  // test does not outlive the test.
  TerminateJobObject(hJob, 1);
  CloseHandle(hJob);
}

bool JOB::Start(const std::string& commandLine, const char* folder, const char* dropVariable) {
  std::string environment;
  // Copies the environment block without the entries that begin with dropVariable, compared
  // case-insensitively. For example, "TEMP=" drops "TEMP=C:\..." but keeps "TMP=...". The extra
  // NUL ends the block, as CreateProcess requires.
  if (dropVariable) {
    char* block = GetEnvironmentStringsA();
    for (const char* entry = block; *entry; entry += strlen(entry) + 1)
      if (_strnicmp(entry, dropVariable, strlen(dropVariable)) != 0) environment.append(entry).push_back('\0');
    environment.push_back('\0');
    FreeEnvironmentStringsA(block);
  }
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessA may write into the command-line buffer, so it gets a mutable copy.
  std::string line = commandLine;
  // Started suspended so the process joins the job before it can run; any child it starts, such as
  // the copy in TEMP, then belongs to the job as well.
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      dropVariable ? &environment[0] : nullptr, folder, &si, &pi))
    return false;
  // The process is resumed whether or not the assignment worked; only the return value reports a
  // failed assignment.
  bool assigned = AssignProcessToJobObject(hJob, pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return assigned;
}

std::vector<DWORD> JOB::ProcessIds() const {
  // Room for 64 ids: the struct's own single ProcessIdList slot plus 63 more after it.
  struct {
    JOBOBJECT_BASIC_PROCESS_ID_LIST list;
    ULONG_PTR more[63];
  } ids = {};
  ids.list.NumberOfAssignedProcesses = 64;
  std::vector<DWORD> out;
  // A failed query yields an empty list, which DriveUninstall and WaitEnd read as the job having
  // ended.
  if (!QueryInformationJobObject(hJob, JobObjectBasicProcessIdList, &ids, sizeof ids, nullptr)) return out;
  for (DWORD i = 0; i < ids.list.NumberOfProcessIdsInList; i++) out.push_back((DWORD)ids.list.ProcessIdList[i]);
  return out;
}

// Unsigned tick subtraction stays correct across GetTickCount wraparound; the check after the loop
// catches a job that emptied during the last Sleep.
bool JOB::WaitEnd(DWORD timeoutMs) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50))
    if (ProcessIds().empty()) return true;
  return ProcessIds().empty();
}

SEEN DriveUninstall(JOB& job, const PLAN& plan, DWORD timeoutMs) {
  SEEN seen;
  HWND lastPage = nullptr;
  bool pageDone = false;
  int mailState = 0;  // 0 nothing yet, 1 Send pressed on the page, 2 Send pressed in the dialog, 3 done
  // A copy, because Answer consumes the entries while the plan stays const.
  std::vector<std::string> answerNo = plan.answerNo;
  // A box is answered only after it has been seen on passes at least 200 ms apart. Example: first
  // seen at t=1000, it is skipped at 1050 to 1150 and answered on the first pass at 1200 or later.
  HWND youngBox = nullptr;
  DWORD boxSeen = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(50)) {
    std::vector<DWORD> ids = job.ProcessIds();
    if (ids.empty()) {
      seen.ended = true;
      break;
    }
    HWND frame = nullptr, box = nullptr, send = nullptr;
    // If several windows of one kind are present, the last one enumerated is kept.
    for (HWND window : JobDialogs(ids)) {
      if (FindControl(window, SETUPDIALOG_NEXT, "Button"))
        frame = window;
      else if (FindControl(window, IDC_SENDMAIL_SEND, "Button"))
        send = window;
      else
        box = window;
    }
    // Boxes come first because a box that is showing blocks the wizard underneath it.
    if (box) {
      // A box is answered once it has stood for a moment: one read while Wine still builds it
      // has no text yet.
      if (box != youngBox) {
        youngBox = box, boxSeen = GetTickCount();
        continue;
      }
      if (GetTickCount() - boxSeen < 200) continue;
      Answer(box, &answerNo, &seen);
      // A page may run again after a box (a question answered No).
      pageDone = false;
      continue;
    }
    // In state 1 the dialog has just opened from the page, so its fields are read and Send is
    // pressed. In states 0, 2 and 3 the loop only waits for the send to finish.
    if (send) {
      if (mailState == 1) {
        seen.mailTo = GetText(send, IDC_SENDMAIL_TO);
        seen.mailFrom = GetText(send, IDC_SENDMAIL_FROM);
        seen.mailSubject = GetText(send, IDC_SENDMAIL_SUBJECT);
        seen.mailText = GetText(send, IDC_SENDMAIL_TEXT);
        Click(send, IDC_SENDMAIL_SEND);
        mailState = 2;
      } else {
        // The send is over when Cancel has become the Done button.
        HWND cancel = FindControl(send, IDCANCEL, "Button");
        // The send counts as finished only when the button is both enabled and no longer labelled
        // "Cancel".
        if (cancel && IsWindowEnabled(cancel) && GetText(cancel) != "Cancel") {
          seen.log += "mail " + GetText(send, IDC_SENDMAIL_STATUS) + "\n";
          Click(cancel);
          WaitGone(send, 5000);
          mailState = 3;
        }
      }
      continue;
    }
    if (!frame) continue;
    // Overwritten on every pass, so it holds the last caption seen.
    seen.caption = GetText(frame);
    HWND page = VisiblePage(frame);
    if (!page) continue;
    // A new page resets pageDone, so each page is acted on once; a box answered on the same page
    // also resets it above.
    if (page != lastPage) {
      seen.log += "page " + GetText(frame, SETUPDIALOG_TITLE) + "\n";
      lastPage = page;
      pageDone = false;
    }
    if (pageDone) continue;
    // The choice page is recognised by its files-only radio button; the plan's radio button is
    // clicked before Next.
    if (FindControl(page, IDC_REMOVE_FILESONLY, "Button")) {
      Click(FindControl(page, plan.choice, "Button"));
      Click(frame, SETUPDIALOG_NEXT);
      pageDone = true;
    } else if (FindControl(page, IDC_FEEDBACK_COMMENT, "Edit")) {
      // Typed, not set: a multi-line edit reports no change for WM_SETTEXT, and the Send
      // button waits for one.
      if (mailState == 0 && !plan.comment.empty()) {
        HWND edit = FindControl(page, IDC_FEEDBACK_COMMENT, "Edit");
        // Each character is posted as WM_CHAR, then the loop waits up to 5 s for the edit to hold
        // the whole comment.
        for (char c : plan.comment) PostMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)c, 1);
        for (DWORD typing = GetTickCount(); GetText(edit) != plan.comment && GetTickCount() - typing < 5000;) Sleep(20);
      }
      if (mailState == 0 && plan.send) {
        // pageDone stays false here, so the page is revisited once the mail finishes and is then
        // left with Next or Cancel.
        Click(WaitControl(page, IDC_FEEDBACK_SEND, "Button", 5000));
        mailState = 1;
        continue;
      }
      if (mailState == 1 || mailState == 2) continue;
      Click(frame, plan.cancel ? SETUPDIALOG_CANCEL : SETUPDIALOG_NEXT);
      pageDone = true;
    } else if (HWND bar = FindControl(page, IDC_REMOVE_PROGRESS)) {
      HWND cancel = FindControl(frame, SETUPDIALOG_CANCEL, "Button");
      if (!IsWindowEnabled(cancel)) continue;
      seen.doneTitle = GetText(frame, SETUPDIALOG_TITLE);
      seen.status = VisibleText(page, IDC_REMOVE_STATUS);
      seen.everything = VisibleText(page, IDC_REMOVE_EVERYTHINGTEXT);
      seen.note = GetText(page, IDC_PAGE_NOTE);
      seen.progress = (int)SendMessageA(bar, PBM_GETPOS, 0, 0);
      seen.log += "finish " + GetText(cancel) + "\n";
      Click(cancel);
      pageDone = true;
    }
  }
  // What was on the screen when the walk gave up, for the failure message.
  if (!seen.ended)
    for (DWORD id : job.ProcessIds()) seen.log += "timed out:\n" + DescribeWindows(0, id);
  return seen;
}

// Lists values in the order RegEnumValueA returns them, with no sorting. A value whose name or
// data does not fit the buffers ends the listing at that point.
std::string KeyValues(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return "(no key)";
  std::string lines;
  for (DWORD i = 0;; i++) {
    char name[256], data[8192];
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, (BYTE*)data, &dataSize) != ERROR_SUCCESS) break;
    // Only string types show their data; any other type, for example a REG_DWORD, prints as
    // "name=".
    data[type == REG_SZ || type == REG_EXPAND_SZ ? dataSize : 0] = 0;
    lines += std::string(name) + "=" + data + "\n";
  }
  RegCloseKey(key);
  return lines;
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key)) return false;
  RegCloseKey(key);
  return true;
}

// RegDeleteTreeA removes the subkeys and values, and RegDeleteKeyA then removes the now empty key
// itself; on a missing key both fail and the results are ignored.
void DeleteTree(HKEY root, const std::string& path) {
  RegDeleteTreeA(root, path.c_str());
  RegDeleteKeyA(root, path.c_str());
}

namespace {

// The first query gets the size and the second fills the buffer. A value that exists but is empty
// returns true with no bytes; a missing key or value returns false.
bool ReadPending(std::string* bytes) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key)) return false;
  DWORD size = 0, type = 0;
  bool present = RegQueryValueExA(key, kPending, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  bytes->assign(size, '\0');
  if (present && size) present = RegQueryValueExA(key, kPending, nullptr, &type, (BYTE*)&(*bytes)[0], &size) == 0;
  RegCloseKey(key);
  return present;
}

}  // namespace

std::vector<std::string> PendingDeletions() {
  std::string bytes;
  std::vector<std::string> entries, deletions;
  if (!ReadPending(&bytes)) return deletions;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\0', at);
    if (end == std::string::npos) end = bytes.size();
    entries.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  // Pairs of source and target; an empty target deletes the source. The list ends with an
  // empty entry of its own.
  for (size_t i = 0; i + 1 < entries.size(); i += 2) {
    if (entries[i].empty() || !entries[i + 1].empty()) continue;
    std::string path = entries[i];
    if (path.rfind("\\??\\", 0) == 0) path = path.substr(4);
    deletions.push_back(path);
  }
  return deletions;
}

// Stores the raw bytes and whether the value existed, so the destructor can restore either state.
PENDINGSAVED::PENDINGSAVED() { present = ReadPending(&bytes); }

// Writes the saved bytes back as REG_MULTI_SZ, or deletes the value if it was absent at
// construction; if the key cannot be opened for writing, nothing is restored.
PENDINGSAVED::~PENDINGSAVED() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_WRITE, &key)) return;
  if (present)
    RegSetValueExA(key, kPending, 0, REG_MULTI_SZ, (const BYTE*)bytes.data(), (DWORD)bytes.size());
  else
    RegDeleteValueA(key, kPending);
  RegCloseKey(key);
}

// An iterator error ends the walk early. Names are sorted as byte strings and joined with single
// spaces, for example "notes/ service.log zolanpad.ini".
std::string Listing(const std::string& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return "(no folder)";
  std::vector<std::string> names;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = std::filesystem::relative(it->path(), folder, ec).generic_string();
    bool isFolder = it->is_directory(ec);
    // Only directories are checked for reparse points; a linked folder is listed with "@" and its
    // contents are skipped.
    if (isFolder && GetFileAttributesW(it->path().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link is shown as such and not entered.
      names.push_back(name + "@");
      it.disable_recursion_pending();
      continue;
    }
    names.push_back(isFolder ? name + "/" : name);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

// Waits up to 120 s; returns true only if wineboot -r ended in that time, without checking its
// exit code.
bool RestartWine() {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = std::string(system) + "\\wineboot.exe -r";
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  bool ended = WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ended;
}

std::string SpecialFolder(int csidl) {
  char path[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, path);
  return path;
}

std::string TempFolder() {
  char temp[MAX_PATH] = "";
  // Reads TEMP from this process's environment, which a JOB started with dropVariable does not
  // change.
  GetEnvironmentVariableA("TEMP", temp, sizeof temp);
  return temp;
}
