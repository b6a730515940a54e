// Zolan Pad: the sample product that Zolan Setup installs. A window that shows a note file
// (type .zpd, registered by the setup): the file named on the command line, or one chosen
// with File > Open. Help > Contents opens zolanpad.htm beside the program; Help > About
// shows the version. The window size comes from zolanpad.ini beside the program, the
// settings file the setup never overwrites.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "resource.h"

namespace {

const char kWindowClass[] = "ZolanPadWindow";
const char kProductName[] = "Zolan Pad";
const char kVersion[] = "Version 1.00";
// Notes are small; a larger file is shown up to this size.
const DWORD kMaxNoteBytes = 1 << 20;
const int kEditId = 1;

// Folder of this program, with a trailing backslash.
std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return std::string();
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// The first argument of the command line, without its quotes; empty when there is none.
std::string FirstArgument() {
  const char* p = GetCommandLineA();
  // The program's own name, quoted or not.
  if (*p == '"') {
    p++;
    while (*p && *p != '"') p++;
    if (*p) p++;
  } else {
    while (*p && *p != ' ' && *p != '\t') p++;
  }
  while (*p == ' ' || *p == '\t') p++;
  std::string arg(p);
  while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\t')) arg.pop_back();
  if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') arg = arg.substr(1, arg.size() - 2);
  return arg;
}

// The file's bytes with every line end as CR LF, as the edit control wants them; false when
// the file cannot be read.
bool LoadNote(const std::string& path, std::string* text) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes(kMaxNoteBytes, '\0');
  DWORD read = 0;
  BOOL ok = ReadFile(file, &bytes[0], kMaxNoteBytes, &read, nullptr);
  CloseHandle(file);
  if (!ok) return false;
  bytes.resize(read);
  text->clear();
  text->reserve(read + read / 16);
  for (size_t i = 0; i < bytes.size(); i++) {
    char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
      *text += "\r\n";
    } else if (c == '\n') {
      *text += "\r\n";
    } else if (c != '\0') {
      *text += c;
    }
  }
  return true;
}

void ShowNote(HWND window, const std::string& path) {
  std::string text;
  if (!LoadNote(path, &text)) {
    std::string message = "The note " + path + " cannot be opened.";
    MessageBoxA(window, message.c_str(), kProductName, MB_OK | MB_ICONERROR);
    return;
  }
  SetDlgItemTextA(window, kEditId, text.c_str());
  std::string name = path.substr(path.find_last_of("\\/") + 1);
  std::string caption = name + " - " + kProductName;
  SetWindowTextA(window, caption.c_str());
}

void OpenNoteDialog(HWND window) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window;
  ofn.lpstrFilter = "Zolan Pad notes (*.zpd)\0*.zpd\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrDefExt = "zpd";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (GetOpenFileNameA(&ofn)) ShowNote(window, path);
}

void OpenHelp(HWND window) {
  std::string help = ProgramFolder() + "zolanpad.htm";
  INT_PTR result = (INT_PTR)ShellExecuteA(window, "open", help.c_str(), nullptr, nullptr, SW_SHOW);
  if (result <= 32) {
    std::string message = "The help file " + help + " cannot be opened.";
    MessageBoxA(window, message.c_str(), kProductName, MB_OK | MB_ICONERROR);
  }
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, kVersion);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

void OnCommand(HWND window, int id) {
  switch (id) {
    case IDM_OPEN: OpenNoteDialog(window); break;
    case IDM_EXIT: DestroyWindow(window); break;
    case IDM_HELP: OpenHelp(window); break;
    case IDM_ABOUT:
      DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_ABOUT), window, AboutProc, 0);
      break;
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                  0, 0, 0, 0, window, (HMENU)(INT_PTR)kEditId, GetModuleHandleA(nullptr), nullptr);
      if (!edit) return -1;
      SendMessageA(edit, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), FALSE);
      SetWindowTextA(edit, "Open a note with File > Open, or double-click a .zpd file.");
      return 0;
    }
    case WM_SIZE:
      MoveWindow(GetDlgItem(window, kEditId), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_ZOLANPAD));
  wc.hIconSm = (HICON)LoadImageA(instance, MAKEINTRESOURCEA(IDI_ZOLANPAD), IMAGE_ICON, 16, 16, 0);
  wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  wc.lpszMenuName = MAKEINTRESOURCEA(IDM_MAIN);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExA(&wc)) return 1;

  std::string ini = ProgramFolder() + "zolanpad.ini";
  int width = GetPrivateProfileIntA("Window", "Width", 560, ini.c_str());
  int height = GetPrivateProfileIntA("Window", "Height", 400, ini.c_str());
  HWND window = CreateWindowExA(0, kWindowClass, kProductName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                width, height, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, show);
  UpdateWindow(window);

  std::string note = FirstArgument();
  if (!note.empty()) ShowNote(window, note);

  HACCEL accelerators = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDM_MAIN));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorA(window, accelerators, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return (int)msg.wParam;
}
