// Shows the send-mail dialog of a language library with a sample order mail, as a user would
// see it, until it is closed:
//
//   sendmailshot.exe <language library> <language id> [rectangle file]
//
// With a rectangle file, writes the dialog's screen rectangle there as "x y width height"
// once the dialog is on the screen, so that a screenshot can be cut to it.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/approot.h"
#include "net/email.h"
#include "resids.h"

namespace {

struct WATCH {
  DWORD thread;
  const char* file;
};

BOOL CALLBACK FirstVisible(HWND window, LPARAM found) {
  if (!IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Waits for the dialog of the main thread, lets it paint, and reports its rectangle.
DWORD WINAPI ReportRectangle(void* param) {
  const WATCH* watch = static_cast<const WATCH*>(param);
  HWND dialog = nullptr;
  for (int i = 0; i < 600 && !dialog; i++) {
    EnumThreadWindows(watch->thread, FirstVisible, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) Sleep(50);
  }
  if (!dialog) return 1;
  Sleep(500);
  RECT r;
  GetWindowRect(dialog, &r);
  if (FILE* f = fopen(watch->file, "w")) {
    fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    fclose(f);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: sendmailshot <language library> <language id> [rectangle file]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX icc = {sizeof icc, 0x7FF};
  InitCommonControlsEx(&icc);
  gAppInstance = GetModuleHandleA(nullptr);
  gResourceInstance = LoadLibraryA(argv[1]);
  if (!gResourceInstance) {
    fprintf(stderr, "sendmailshot: cannot load %s\n", argv[1]);
    return 1;
  }
  gLanguageId = atoi(argv[2]);

  WATCH watch = {GetCurrentThreadId(), argc > 3 ? argv[3] : nullptr};
  if (watch.file) CloseHandle(CreateThread(nullptr, 0, ReportRectangle, &watch, 0, nullptr));

  EMAIL mail("jane.doe@example.com", "orders@zolansoft.com", "Order: Orq Terminal, 2 licences",
             "Company: Example Ltd.\r\nName: Jane Doe\r\n\r\n2 x Orq Terminal licence\r\n"
             "Total: EUR 398.00\r\n",
             "mail.example.com");
  // No title: the dialog keeps its template's caption, in the library's language.
  int sent = mail.SendDialog(IDD_SENDMAIL, nullptr);
  FreeLibrary(gResourceInstance);
  return sent;
}
