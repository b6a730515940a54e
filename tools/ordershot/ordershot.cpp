// Walks the order form of setup.exe through its eleven pages, as a customer would fill it
// in, and stops on each page until its screenshot has been taken.
//
//   ordershot.exe <folder> <language> <rectangle file prefix>
//
// <folder> holds setup.exe, the language libraries, order.cfg and the distributor files;
// <language> is the /LANG: value (ENGL, GER, FRENCH, HUNGARIAN). On page n the program writes
// the frame's screen rectangle to <prefix>-<nn>.txt and goes on once that file is deleted.
// The saved order goes to order-shot.txt in <folder>. Exit code 0 when all pages were shown.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/windowrect.h"
#include "ids/order.h"
#include "ids/setupdialog.h"
#include "support/windriver.h"

namespace {

const DWORD kTimeout = 30000;

// The page dialog inside the frame.
HWND CurrentPage(HWND frame) {
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (windriver::ClassOf(child) == windriver::kDialogClass && IsWindowVisible(child)) return child;
  return nullptr;
}

HWND WaitNewPage(HWND frame, HWND last) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < kTimeout; Sleep(50)) {
    HWND page = CurrentPage(frame);
    if (page && page != last) return page;
  }
  return nullptr;
}

bool Shoot(HWND frame, const std::string& prefix, int n) {
  Sleep(700);  // the page's last paint
  char name[16];
  snprintf(name, sizeof name, "-%02d.txt", n);
  std::string file = prefix + name;
  if (!WriteWindowRect(frame, file.c_str())) return false;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 60000; Sleep(50))
    if (GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  return false;
}

// Sample entries of a page (the same customer in every language).
void Fill(HWND page, int n) {
  switch (n) {
    case 4:
      windriver::SetText(page, IDC_ORDER_FIELD, "3", "Edit");
      windriver::SetText(page, IDC_ORDER_FIELD + 3, "1", "Edit");
      break;
    case 5:
      windriver::SetText(page, IDC_ORDER_ENTRY1, "ZT-4711", "Edit");
      break;
    case 6: {
      const char* const address[] = {"Erika Mustermann", "Hauptstr. 5", "Hinterhaus", "12345 Berlin",
                                     "Germany", "030 1234", "030 1235", "erika@example.com"};
      for (int i = 0; i < 8; i++) windriver::SetText(page, IDC_ORDER_ENTRY1 + i, address[i], "Edit");
      break;
    }
    case 7:
      windriver::Click(page, IDC_ORDER_RADIO0);
      windriver::SetText(page, IDC_ORDER_ENTRY1, "4111-1111-1111-1111", "Edit");
      windriver::SetText(page, IDC_ORDER_ENTRY2, "12/29", "Edit");
      break;
    case 8:
      windriver::SetText(page, IDC_ORDER_FIELD, "Please send the manual with the CD.", "Edit");
      break;
    default:
      break;
  }
}

// Saves the order so that Next leads on to the finish page.
bool SaveOrder(HWND frame, HWND page, const std::string& folder, DWORD process) {
  windriver::Click(page, IDC_ORDER_SAVE);
  windriver::Query others = windriver::Query::Dialog().Process(process).Except(frame);
  HWND dialog = windriver::FindTopWindow(others, kTimeout);
  if (!dialog) return false;
  windriver::SetText(dialog, 0x47c, (folder + "\\order-shot.txt").c_str(), "Edit");
  windriver::PressButton(IDOK)(dialog);
  windriver::WaitGone(dialog, 5000);
  HWND box = windriver::FindTopWindow(others, kTimeout);
  if (!box) return false;
  windriver::PressButton(IDOK)(box);
  windriver::WaitGone(box, 5000);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: ordershot <folder> <language> <rectangle file prefix>\n");
    return 2;
  }
  std::string folder = argv[1], prefix = argv[3];
  windriver::Process program;
  if (!program.Start("\"" + folder + "\\setup.exe\" /LANG:" + argv[2] + " /ORDER", folder.c_str())) {
    fprintf(stderr, "cannot start setup.exe in %s\n", folder.c_str());
    return 1;
  }
  HWND frame = program.FindTopWindow(windriver::Query::Dialog(), kTimeout);
  HWND page = nullptr;
  for (int n = 1; frame && n <= 11; n++) {
    page = WaitNewPage(frame, page);
    if (!page) break;
    // The header icon of the welcome page is the program's, not Wine's default.
    SetForegroundWindow(frame);
    Fill(page, n);
    if (!Shoot(frame, prefix, n)) break;
    if (n == 10 && !SaveOrder(frame, page, folder, program.Id())) break;
    if (n == 11) {
      windriver::Click(frame, SETUPDIALOG_CANCEL);
      HWND box = program.FindTopWindow(windriver::Query::Dialog().Except(frame), kTimeout);
      if (box) windriver::PressButton(IDOK)(box);
      DWORD code = 1;
      program.Wait(kTimeout, &code);
      return code == 0 ? 0 : 1;
    }
    windriver::Click(frame, SETUPDIALOG_NEXT);
  }
  fprintf(stderr, "the order form did not reach its last page\n");
  return 1;
}
