// wizardwalk: installs a product the way a user who accepts every default would. It starts
// setup.exe, and on each wizard page waits until the page is ready, has it photographed,
// and moves on: Next; on a page whose Next waits for check box 241 (the licence acceptance),
// the box first; Finish (the relabelled Cancel) on the last page. Message boxes get their
// default button. scripts/run.sh uses it on a private X display.
//
//   wizardwalk <setup.exe> <shot folder or -> [setup.exe arguments...]
//
// Photographs: for each page or box the walker writes "NN-name.rect" (the window's rectangle
// as "x y width height") into the shot folder and waits until "NN-name.done" appears there;
// the calling script shoots the screen in between (scripts/run.sh). With "-" it takes none.
// Exit code: setup.exe's; 3 when the wizard got stuck (setup.exe is then ended).
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "common/windowrect.h"
#include "support/windriver.h"

namespace {

// Frame controls of the wizard and the licence page's acceptance box.
const int kNext = 10781;
const int kTitle = 10782;
const int kSubtitle = 10783;
const int kAccept = 241;

const DWORD kPoll = 50;
// A page counts as ready once its buttons have kept their state this long.
const DWORD kSettle = 500;
// How long one page may take (the copy page runs the whole extraction).
const DWORD kPageTimeout = 180000;
const DWORD kShotTimeout = 30000;

// What the walker sees of the wizard at one moment.
struct View {
  HWND frame = nullptr;
  HWND page = nullptr;
  bool nextVisible = false;
  bool nextEnabled = false;
  bool cancelEnabled = false;
  int accept = -1;  // state of check box 241 on the page; -1 when the page has none
  std::string title;

  bool operator==(const View& o) const {
    return frame == o.frame && page == o.page && nextVisible == o.nextVisible && nextEnabled == o.nextEnabled &&
           cancelEnabled == o.cancelEnabled && accept == o.accept && title == o.title;
  }
  bool operator!=(const View& o) const { return !(*this == o); }
};

// How a ready page is left.
enum class Move { Wait, Next, AcceptThenNext, Finish };

Move MoveFor(const View& v) {
  if (!v.page) return Move::Wait;
  if (!v.nextVisible) return v.cancelEnabled ? Move::Finish : Move::Wait;
  if (v.nextEnabled) return Move::Next;
  // Next waits for the licence to be accepted; a busy page (the copy) disables Cancel too.
  if (v.accept == BST_UNCHECKED && v.cancelEnabled) return Move::AcceptThenNext;
  return Move::Wait;
}

std::string Slug(const std::string& text) {
  std::string slug;
  for (unsigned char c : text) {
    if (isalnum(c) && c < 128) {
      slug += (char)tolower(c);
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
    if (slug.size() >= 40) break;
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "window" : slug;
}

LRESULT SendTimed(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 3000, &result)) return -1;
  return (LRESULT)result;
}

class Walker {
public:
  Walker(std::string shotFolder) : shots(std::move(shotFolder)) {}

  bool Start(const std::string& setup, const std::vector<std::string>& args) {
    std::string folder = setup.substr(0, setup.find_last_of("\\/") + 1);
    std::string line = "\"" + setup + "\"";
    for (const std::string& a : args) {
      line += a.find_first_of(" \t") == std::string::npos ? " " + a : " \"" + a + "\"";
    }
    printf("Starting %s\n", line.c_str());
    return process.Start(line, folder.empty() ? nullptr : folder.c_str());
  }

  // Walks until setup.exe ends; false when it got stuck.
  bool Walk(DWORD* exitCode) {
    View last;
    HWND donePage = nullptr;
    DWORD since = GetTickCount();
    DWORD lastChange = since;
    while (!process.Wait(0, exitCode)) {
      if (HWND box = FindBox()) {
        AnswerBox(box);
        since = lastChange = GetTickCount();
        continue;
      }
      View v = Look();
      if (v != last) {
        last = v;
        since = GetTickCount();
        if (v.page != donePage) lastChange = since;
      }
      if (v.page && v.page != donePage && GetTickCount() - since >= kSettle && MoveFor(v) != Move::Wait) {
        Leave(v);
        donePage = v.page;
        lastChange = GetTickCount();
      } else if (GetTickCount() - lastChange > kPageTimeout) {
        printf("The wizard did not go on. Windows of setup.exe:\n%s",
               windriver::DescribeWindows(0, process.Id()).c_str());
        return false;
      }
      Sleep(kPoll);
    }
    return true;
  }

  void Stop() { process.Terminate(); }

private:
  HWND FindFrame() const {
    std::vector<HWND> windows;
    EnumWindows(Collect, (LPARAM)&windows);
    for (HWND w : windows) {
      if (Owned(w) && IsWindowVisible(w) && windriver::FindControl(w, kNext)) return w;
    }
    return nullptr;
  }

  // A visible dialog of setup.exe that is not the wizard: a message box or a question.
  HWND FindBox() const {
    std::vector<HWND> windows;
    EnumWindows(Collect, (LPARAM)&windows);
    for (HWND w : windows) {
      if (Owned(w) && IsWindowVisible(w) && windriver::ClassOf(w) == windriver::kDialogClass &&
          !windriver::FindControl(w, kNext)) {
        return w;
      }
    }
    return nullptr;
  }

  bool Owned(HWND w) const {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid == process.Id();
  }

  static BOOL CALLBACK Collect(HWND w, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(w);
    return TRUE;
  }

  View Look() const {
    View v;
    v.frame = FindFrame();
    if (!v.frame) return v;
    // The page is the frame's visible child dialog.
    for (HWND c = GetWindow(v.frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (IsWindowVisible(c) && windriver::ClassOf(c) == windriver::kDialogClass) {
        v.page = c;
        break;
      }
    }
    HWND next = GetDlgItem(v.frame, kNext);
    HWND cancel = GetDlgItem(v.frame, IDCANCEL);
    v.nextVisible = next && IsWindowVisible(next);
    v.nextEnabled = next && IsWindowEnabled(next);
    v.cancelEnabled = cancel && IsWindowVisible(cancel) && IsWindowEnabled(cancel);
    if (v.page) {
      HWND accept = windriver::FindControl(v.page, kAccept, "Button");
      if (accept && IsWindowVisible(accept) && IsWindowEnabled(accept)) v.accept = (int)SendTimed(accept, BM_GETCHECK);
    }
    v.title = windriver::GetText(v.frame, kTitle);
    return v;
  }

  void Leave(const View& v) {
    Move move = MoveFor(v);
    pageCount++;
    printf("Page %d: %s | %s\n", pageCount, v.title.c_str(), windriver::GetText(v.frame, kSubtitle).c_str());
    Shoot(v.frame, Slug(v.title));
    switch (move) {
      case Move::AcceptThenNext: {
        printf("  checking box %d\n", kAccept);
        windriver::Click(v.page, kAccept);
        HWND next = windriver::WaitControl(v.frame, kNext, "Button", 5000);
        if (next) windriver::Click(next);
        else printf("  Next stayed disabled\n");
        break;
      }
      case Move::Next:
        windriver::Click(v.frame, kNext);
        break;
      case Move::Finish:
        printf("  %s\n", windriver::GetText(GetDlgItem(v.frame, IDCANCEL)).c_str());
        windriver::Click(v.frame, IDCANCEL);
        break;
      case Move::Wait:
        break;
    }
  }

  void AnswerBox(HWND box) {
    std::string caption = windriver::GetText(box);
    printf("Box: %s | %s\n", caption.c_str(), windriver::BoxText(box).c_str());
    Shoot(box, "box-" + Slug(caption));
    // The default button, as Enter would press it; but a question that keeps coming back
    // (a retry that keeps failing) gets No the third time.
    LRESULT def = SendTimed(box, DM_GETDEFID);
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    if (!windriver::FindControl(box, id, "Button")) id = windriver::FindControl(box, IDYES, "Button") ? IDYES : IDOK;
    std::string seen = caption + "|" + windriver::BoxText(box);
    if (seen == lastBox) {
      if (++lastBoxCount >= 3 && windriver::FindControl(box, IDNO, "Button")) id = IDNO;
    } else {
      lastBox = seen;
      lastBoxCount = 1;
    }
    printf("  pressing %d\n", id);
    windriver::PressButton(id)(box);
    windriver::WaitGone(box, 5000);
  }

  void Shoot(HWND window, const std::string& name) {
    if (shots == "-") return;
    char base[64];
    snprintf(base, sizeof base, "%02d-", ++shotCount);
    std::string stem = shots + "\\" + base + name;
    std::string partial = stem + ".rect.partial";
    std::string rect = stem + ".rect";
    std::string done = stem + ".done";
    if (!WriteWindowRect(window, partial.c_str()) || !MoveFileExA(partial.c_str(), rect.c_str(), MOVEFILE_REPLACE_EXISTING)) {
      printf("  cannot write %s\n", rect.c_str());
      return;
    }
    DWORD start = GetTickCount();
    while (GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount() - start > kShotTimeout) {
        printf("  no screenshot came for %s\n", rect.c_str());
        return;
      }
      Sleep(kPoll);
    }
  }

  std::string shots;
  windriver::Process process;
  int pageCount = 0;
  int shotCount = 0;
  std::string lastBox;
  int lastBoxCount = 0;
};

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 3) {
    fprintf(stderr, "usage: wizardwalk <setup.exe> <shot folder or -> [setup.exe arguments...]\n");
    return 2;
  }
  Walker walker(argv[2]);
  if (!walker.Start(argv[1], std::vector<std::string>(argv + 3, argv + argc))) {
    printf("Cannot start %s (error %lu)\n", argv[1], GetLastError());
    return 2;
  }
  DWORD exitCode = 0;
  if (!walker.Walk(&exitCode)) {
    walker.Stop();
    return 3;
  }
  return (int)exitCode;
}
