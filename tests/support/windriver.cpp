/*
 * Implements the window driver: searches over top-level windows and child controls, actions that
 * send the messages a user's input would cause, and thread and process helpers built on both.
 * Searches run EnumWindows, EnumThreadWindows or EnumChildWindows with small callback records and
 * poll every kPollInterval ms until they find something or time out. Messages to other threads go
 * through SendTimed, so a busy or hung window costs at most kSendTimeout ms per message.
 * AsyncWindowTask runs FindTopWindow and an action on a thread of its own. Process owns a started
 * program and finds its windows by process id.
 */
#include "support/windriver.h"

#include <algorithm>
#include <cstdio>

namespace windriver {

namespace {

// Time the driver waits for another thread to handle one message; long enough for a busy
// dialog, short enough that a window which opened a nested modal loop does not stall a test.
constexpr UINT kSendTimeout = 3000;
// Pause between two rounds of a search or wait, in ms.
constexpr DWORD kPollInterval = 20;

// True when the window handled the message within kSendTimeout. A null result sends the reply to a
// local that is then dropped.
bool SendTimed(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
  DWORD_PTR dummy = 0;
  return SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeout,
                             result ? result : &dummy) != 0;
}

// -1 stands for a failed or timed-out send; the list messages use the same value for their own
// errors, so callers treat both alike.
LRESULT SendValue(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendTimed(window, message, wParam, lParam, &result)) {
    return -1;
  }
  return (LRESULT)result;
}

// An empty title matches every caption. Otherwise it is a substring search, or with exactTitle a
// case-sensitive comparison of the whole caption.
bool TitleMatches(const std::string& caption, const Query& query) {
  if (query.title.empty()) {
    return true;
  }
  return query.exactTitle ? caption == query.title : caption.find(query.title) != std::string::npos;
}

std::string RawCaption(HWND window) {
  // GetWindowTextA reads the stored caption of another process's window without sending it
  // a message, so it works even while that window's thread is busy.
  char buffer[512];
  int n = GetWindowTextA(window, buffer, sizeof buffer);
  return std::string(buffer, n > 0 ? n : 0);
}

// Carried through EnumWindows' LPARAM: the query goes in and the first matching window comes out.
struct TopSearch {
  const Query* query;
  HWND found;
};

BOOL CALLBACK TopSearchProc(HWND window, LPARAM param) {
  TopSearch* search = reinterpret_cast<TopSearch*>(param);
  if (Matches(window, *search->query)) {
    search->found = window;
    // FALSE stops the enumeration at the first match.
    return FALSE;
  }
  return TRUE;
}

// Collects every window and leaves filtering to the caller.
BOOL CALLBACK CollectProc(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

struct ChildSearch {
  const int* id;          // null: any id
  const char* className;  // null: any class
  bool all;               // collect every match instead of the first
  std::vector<HWND> found;
};

// Both filters are optional. Returning FALSE after the first match ends EnumChildWindows early,
// unless all is set.
BOOL CALLBACK ChildSearchProc(HWND window, LPARAM param) {
  ChildSearch* search = reinterpret_cast<ChildSearch*>(param);
  if (search->id && GetDlgCtrlID(window) != *search->id) {
    return TRUE;
  }
  if (search->className && lstrcmpiA(ClassOf(window).c_str(), search->className) != 0) {
    return TRUE;
  }
  search->found.push_back(window);
  return search->all ? TRUE : FALSE;
}

// Both the plain and the extended combo box take the CB_ messages; every other class is handled as
// a list box.
bool IsComboBox(HWND control) {
  std::string name = ClassOf(control);
  return lstrcmpiA(name.c_str(), "ComboBox") == 0 || lstrcmpiA(name.c_str(), "ComboBoxEx32") == 0;
}

// Tells the owner of a list or combo box about a new selection as a user's choice would.
void NotifySelection(HWND list, bool combo) {
  // A list box sends selection notices only with LBS_NOTIFY, so none is imitated without that
  // style; a combo box always gets CBN_SELCHANGE.
  if (!combo && !(GetWindowLongA(list, GWL_STYLE) & LBS_NOTIFY)) {
    return;
  }
  WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
  SendTimed(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), code), (LPARAM)list, nullptr);
}

LPARAM KeyParam(WORD virtualKey, bool up) {
  // lParam of a key message: repeat count 1 in bits 0-15 and the scan code in bits 16-23. Key-up
  // also sets bits 30 and 31 (previously down, being released), giving 0xC0000000.
  LPARAM param = 1 | ((LPARAM)(MapVirtualKeyA(virtualKey, 0) & 0xFF) << 16);
  if (up) {
    param |= (LPARAM)0xC0000000u;
  }
  return param;
}

}  // namespace

// The cheap checks run first. Class and caption are read last, and RawCaption sends no message, so
// matching never waits on a busy window.
bool Matches(HWND window, const Query& query) {
  if (std::find(query.exclude.begin(), query.exclude.end(), window) != query.exclude.end()) {
    return false;
  }
  if (query.visibleOnly && !IsWindowVisible(window)) {
    return false;
  }
  // The owner is looked up only when a thread or process is asked for; a zero field matches any
  // owner.
  if (query.threadId || query.processId) {
    DWORD processId = 0;
    DWORD threadId = GetWindowThreadProcessId(window, &processId);
    if ((query.threadId && threadId != query.threadId) ||
        (query.processId && processId != query.processId)) {
      return false;
    }
  }
  if (!query.className.empty() && lstrcmpiA(ClassOf(window).c_str(), query.className.c_str()) != 0) {
    return false;
  }
  return TitleMatches(RawCaption(window), query);
}

HWND FindTopWindow(const Query& query, DWORD timeoutMs) {
  // Elapsed time is measured by unsigned subtraction, which stays correct when GetTickCount wraps.
  // A timeout of 0 searches exactly once.
  DWORD start = GetTickCount();
  for (;;) {
    TopSearch search{&query, nullptr};
    // A query by thread enumerates only that thread's top-level windows; Matches still checks
    // every other field.
    if (query.threadId) {
      EnumThreadWindows(query.threadId, TopSearchProc, (LPARAM)&search);
    } else {
      EnumWindows(TopSearchProc, (LPARAM)&search);
    }
    if (search.found) {
      return search.found;
    }
    if (GetTickCount() - start >= timeoutMs) {
      return nullptr;
    }
    Sleep(kPollInterval);
  }
}

std::string DescribeWindows(DWORD threadId, DWORD processId) {
  // Passing this query to Matches filters a full enumeration by process when only processId is
  // given, and lets hidden windows through.
  Query any;
  any.visibleOnly = false;
  any.threadId = threadId;
  any.processId = processId;
  std::vector<HWND> windows;
  if (threadId) {
    EnumThreadWindows(threadId, CollectProc, (LPARAM)&windows);
  } else {
    EnumWindows(CollectProc, (LPARAM)&windows);
  }
  std::string lines;
  for (HWND window : windows) {
    if (!Matches(window, any)) {
      continue;
    }
    char handle[32];
    snprintf(handle, sizeof handle, "%p", (void*)window);
    lines += std::string(handle) + " class=" + ClassOf(window) + " caption=\"" + RawCaption(window) +
             "\"" + (IsWindowVisible(window) ? " visible" : " hidden") + "\n";
  }
  return lines;
}

bool WaitGone(HWND window, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  // A window that still exists but is hidden also counts as gone.
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start >= timeoutMs) {
      return false;
    }
    Sleep(kPollInterval);
  }
  return true;
}

HWND FindControl(HWND root, int id, const char* className) {
  // The pointer to id stays valid because EnumChildWindows returns before this function does.
  ChildSearch search{&id, className, false, {}};
  EnumChildWindows(root, ChildSearchProc, (LPARAM)&search);
  return search.found.empty() ? nullptr : search.found.front();
}

HWND WaitControl(HWND root, int id, const char* className, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    HWND control = FindControl(root, id, className);
    if (control && IsWindowEnabled(control)) {
      return control;
    }
    // Gives up early once root is destroyed, since none of its controls can come any more. A
    // control that exists but stays disabled is never returned.
    if (!IsWindow(root) || GetTickCount() - start >= timeoutMs) {
      return nullptr;
    }
    Sleep(kPollInterval);
  }
}

std::vector<HWND> FindControls(HWND root, const char* className) {
  // A null id matches every id, and all keeps the enumeration going to the end.
  ChildSearch search{nullptr, className, true, {}};
  EnumChildWindows(root, ChildSearchProc, (LPARAM)&search);
  return search.found;
}

std::string ClassOf(HWND window) {
  char name[256];
  int n = GetClassNameA(window, name, sizeof name);
  // A failed GetClassNameA returns 0, which gives empty text.
  return std::string(name, n > 0 ? n : 0);
}

std::string GetText(HWND window) {
  if (!window) {
    return std::string();
  }
  LRESULT length = SendValue(window, WM_GETTEXTLENGTH);
  // A failed or timed-out send gives -1 here, and so empty text.
  if (length < 0) {
    return std::string();
  }
  // Another thread may set a longer text between the two messages: a text that fills the
  // buffer is read again into a larger one rather than returned cut.
  for (size_t size = (size_t)length + 2;; size *= 2) {
    std::string text(size, '\0');
    LRESULT got = SendValue(window, WM_GETTEXT, text.size(), (LPARAM)&text[0]);
    // A zero reply is also read as failure, so an empty text comes back empty either way.
    if (got <= 0) return std::string();
    // got + 1 < size means the text and its terminator left room in the buffer, so the text was
    // not cut. Above 1 MiB the loop stops with what it has. For example, length 10 gives a 12-byte
    // buffer: a reply of 10 ends the loop, while a reply of 11 doubles the buffer to 24.
    if ((size_t)got + 1 < size || size > 1 << 20) {
      text.resize((size_t)got);
      return text;
    }
  }
}

std::string GetText(HWND root, int id, const char* className) {
  return GetText(FindControl(root, id, className));
}

bool SetText(HWND root, int id, const char* text, const char* className) {
  HWND control = FindControl(root, id, className);
  DWORD_PTR result = 0;
  // True only when the control exists, answered in time, and reported the text as set.
  return control && SendTimed(control, WM_SETTEXT, 0, (LPARAM)text, &result) && result;
}

std::string BoxText(HWND box) {
  return GetText(box, kMsgBoxTextId);
}

bool Settle(HWND window, DWORD timeoutMs) {
  DWORD_PTR result = 0;
  // WM_NULL does nothing; its reply only shows that the thread took a sent message within
  // timeoutMs.
  return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

bool Click(HWND button) {
  if (!button || !IsWindow(button)) {
    return false;
  }
  // Wine drops a sent message that its thread has not taken when the sender's time-out
  // runs out, so a press sent to a thread that is busy for a moment would be lost. A notify
  // message is never dropped; the empty message after it returns once the press was handled
  // or once it opened another modal loop (which takes sent messages), or after the time-out.
  SendTimed(button, BM_CLICK, 0, 0, nullptr);
  // True for any live button, whether or not the press was handled before the time-out.
  return true;
}

bool ClickWhenFree(HWND button) {
  if (!button || !IsWindow(button)) {
    return false;
  }
  // Wine drops a sent message that its thread has not taken when the sender's time-out
  // runs out, so a press sent to a thread that is busy for a moment would be lost. A notify
  // message is never dropped; the empty message after it returns once the press was handled.
  if (!SendNotifyMessageA(button, BM_CLICK, 0, 0)) {
    // Fails only when the message could not be queued; the press itself is not waited for here.
    return false;
  }
  SendTimed(button, WM_NULL, 0, 0, nullptr);
  return true;
}

bool Click(HWND root, int id) {
  return Click(FindControl(root, id, "Button"));
}

bool Close(HWND window) {
  // Posted, not sent, so the caller never waits for the window to handle WM_CLOSE.
  return window && PostMessageA(window, WM_CLOSE, 0, 0);
}

std::vector<std::string> ListItems(HWND list) {
  bool combo = IsComboBox(list);
  std::vector<std::string> items;
  // A failed count reads as -1, so the loop does not run at all.
  LRESULT count = SendValue(list, combo ? CB_GETCOUNT : LB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendValue(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)i);
    if (length < 0) {
      break;
    }
    // One extra byte for the terminating null the list writes after the text.
    std::string text((size_t)length + 1, '\0');
    LRESULT got = SendValue(list, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)&text[0]);
    // A failed read leaves an empty entry in its place, so indexes stay aligned with the list.
    text.resize(got > 0 ? (size_t)got : 0);
    items.push_back(text);
  }
  return items;
}

int ListSelection(HWND list) {
  // -1 both when nothing is selected and when the message failed.
  return (int)SendValue(list, IsComboBox(list) ? CB_GETCURSEL : LB_GETCURSEL);
}

bool PickIndex(HWND list, int index) {
  bool combo = IsComboBox(list);
  LRESULT result = SendValue(list, combo ? CB_SETCURSEL : LB_SETCURSEL, (WPARAM)index);
  // SETCURSEL answers with the new index, or -1 when the index is out of range. Any other answer
  // means the pick did not take, and then no notice is sent.
  if (result < 0 || result != index) {
    return false;
  }
  NotifySelection(list, combo);
  return true;
}

bool PickText(HWND list, const char* text) {
  std::vector<std::string> items = ListItems(list);
  for (size_t i = 0; i < items.size(); ++i) {
    // The comparison ignores case, and the first equal entry wins when texts repeat.
    if (lstrcmpiA(items[i].c_str(), text) == 0) {
      return PickIndex(list, (int)i);
    }
  }
  return false;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // Reads the focus of the window's own thread, not the caller's; 0 when GetGUIThreadInfo fails.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
    return nullptr;
  }
  return info.hwndFocus;
}

bool PostKey(HWND window, WORD virtualKey) {
  // Keys go to the focused control so the dialog handles them as typed; with no focus they go to
  // window itself.
  HWND target = FocusOf(window);
  if (!target) {
    target = window;
  }
  return PostMessageA(target, WM_KEYDOWN, virtualKey, KeyParam(virtualKey, false)) &&
         PostMessageA(target, WM_KEYUP, virtualKey, KeyParam(virtualKey, true));
}

bool SendKey(HWND window, WORD virtualKey, bool ctrl, bool shift) {
  // keybd_event reaches only the foreground window, so the top-level ancestor is brought to the
  // front first; false when that is refused.
  HWND top = GetAncestor(window, GA_ROOT);
  if (!top || !SetForegroundWindow(top)) {
    return false;
  }
  // Modifiers go down before the key and come up after it, in reverse order.
  if (ctrl) keybd_event(VK_CONTROL, 0, 0, 0);
  if (shift) keybd_event(VK_SHIFT, 0, 0, 0);
  keybd_event((BYTE)virtualKey, 0, 0, 0);
  keybd_event((BYTE)virtualKey, 0, KEYEVENTF_KEYUP, 0);
  if (shift) keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
  if (ctrl) keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  return true;
}

AsyncWindowTask::AsyncWindowTask(const Query& query, Action action, DWORD timeoutMs)
    : worker(&AsyncWindowTask::Run, this, query, std::move(action), timeoutMs) {}

AsyncWindowTask::~AsyncWindowTask() {
  Join();
}

void AsyncWindowTask::Join() {
  // A second Join, or the destructor after one, finds the thread no longer joinable and does
  // nothing.
  if (worker.joinable()) {
    worker.join();
  }
}

// Runs on the worker thread. The caller reads the results only after Join, which orders these
// writes before those reads.
void AsyncWindowTask::Run(Query query, Action action, DWORD timeoutMs) {
  HWND window = FindTopWindow(query, timeoutMs);
  if (!window) {
    // On time-out the windows present are recorded first. A query by thread then ends that
    // thread's dialogs, so a test blocked inside one can go on.
    seen = DescribeWindows(query.threadId, query.processId);
    if (query.threadId) {
      DismissDialogs(query.threadId);
    }
    return;
  }
  // Caption and text are read before the action can close the window.
  caption = GetText(window);
  text = BoxText(window);
  found = true;
  action(window);
}

int DismissDialogs(DWORD threadId) {
  std::vector<HWND> windows;
  EnumThreadWindows(threadId, CollectProc, (LPARAM)&windows);
  int dismissed = 0;
  for (HWND window : windows) {
    // Query::Dialog() keeps visibleOnly, so only visible windows of the dialog class count.
    if (!Matches(window, Query::Dialog())) {
      continue;
    }
    ++dismissed;
    bool pressed = false;
    // Buttons are tried in this order; the first one that exists and is enabled is pressed, and no
    // later one is tried.
    for (int id : {IDCANCEL, IDNO, IDOK}) {
      HWND button = FindControl(window, id, "Button");
      if (button && IsWindowEnabled(button)) {
        pressed = Click(button);
        break;
      }
    }
    if (!pressed) {
      // Reached when no listed button is enabled or Click failed; the window is then closed with
      // WM_CLOSE.
      Close(window);
    }
  }
  return dismissed;
}

AsyncWindowTask::Action PressButton(int id) {
  return [id](HWND window) {
    // A button that never comes must not leave the box (and the test) waiting forever.
    HWND button = WaitControl(window, id, "Button", 5000);
    if (!button || !Click(button)) {
      Close(window);
    }
  };
}

AsyncWindowTask::Action CloseWindow() {
  return [](HWND window) { Close(window); };
}

Process::~Process() {
  Terminate();
}

bool Process::Start(const std::string& commandLine, const char* folder) {
  // Refuses to start while a process is still held. Terminate clears info, after which the object
  // can start another process.
  if (info.hProcess) {
    return false;
  }
  // CreateProcessA may write into the command line, so it gets a writable, null-terminated copy.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  // No handles are inherited. The child gets the caller's environment, and the caller's folder
  // when folder is null.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup,
                      &created)) {
    return false;
  }
  info = created;
  return true;
}

bool Process::Wait(DWORD timeoutMs, DWORD* exitCode) {
  // False both with no process and on time-out; the handle stays open, so Wait can be called
  // again.
  if (!info.hProcess || WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    return false;
  }
  if (exitCode) {
    GetExitCodeProcess(info.hProcess, exitCode);
  }
  return true;
}

HWND Process::FindTopWindow(Query query, DWORD timeoutMs) const {
  // query is taken by value, so the process id is set without changing the caller's query.
  query.processId = info.dwProcessId;
  return windriver::FindTopWindow(query, timeoutMs);
}

std::string Process::AnswerBox(int buttonId, DWORD timeoutMs) const {
  HWND box = FindTopWindow(Query::Dialog(), timeoutMs);
  if (!box) {
    return std::string();
  }
  std::string seen = GetText(box) + "|" + BoxText(box);
  PressButton(buttonId)(box);
  // Waits up to 5 s for the box to go, but returns the text whether or not it went.
  WaitGone(box, 5000);
  return seen;
}

void Process::Terminate() {
  if (!info.hProcess) {
    return;
  }
  // Only a process still running is ended, with exit code 1, and it gets up to 5 s to end before
  // its handles are closed.
  if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(info.hProcess, 1);
    WaitForSingleObject(info.hProcess, 5000);
  }
  CloseHandle(info.hProcess);
  if (info.hThread) {
    CloseHandle(info.hThread);
  }
  // Clearing info lets a later Terminate, the destructor and Start all see that no process is
  // held.
  info = PROCESS_INFORMATION{};
}

}  // namespace windriver
