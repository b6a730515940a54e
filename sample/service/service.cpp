// service.exe of Zolan Pad: the product's service control program, which the setup runs
// with /STOP before it replaces the files, /START afterwards and /UNINSTALL before removal.
// Zolan Pad has no background service of its own; this program records each call, one line
// "argument<TAB>working folder" in service.log beside it, so that a maker (and the tests)
// can see which calls came in which order, and answers 0 ("stopped", "done") to every call.
#include <windows.h>

#include <string>

namespace {

std::string LogPath() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return "service.log";
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + "service.log";
}

// The command line after the program's own name.
std::string Arguments() {
  const char* p = GetCommandLineA();
  if (*p == '"') {
    p++;
    while (*p && *p != '"') p++;
    if (*p) p++;
  } else {
    while (*p && *p != ' ' && *p != '\t') p++;
  }
  while (*p == ' ' || *p == '\t') p++;
  std::string args(p);
  while (!args.empty() && (args.back() == ' ' || args.back() == '\t')) args.pop_back();
  return args;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char folder[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
  std::string line = Arguments() + "\t" + (n > 0 && n < sizeof folder ? std::string(folder, n) : "") + "\r\n";
  // Appending: every write goes to the end, also when two calls overlap.
  HANDLE log = CreateFileA(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(log, line.data(), (DWORD)line.size(), &written, nullptr);
    CloseHandle(log);
  }
  return 0;
}
