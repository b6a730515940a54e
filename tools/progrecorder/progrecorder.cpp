// progrecorder: a stand-in for the programs that the setup program starts.
//
//   progrecorder [/out=file] [/sleep=ms] [/exit=code] [anything else]
//
// Writes what it was started with to the file of /out=, or else to the file named by the
// environment variable PROGRECORDER_OUT, as key=value lines:
//   cmdline=<the command line exactly as received>
//   cwd=<working folder>
//   flags=<STARTUPINFO dwFlags, hex>  show=<wShowWindow>  title=<lpTitle>
// The file appears complete or not at all (written beside it, then renamed), and only after
// the sleep, so a test that finds it knows the program has come to its end.
//
// Started by a program that passes its own arguments (the installer runs a product's
// service.exe with /STOP and /START), it takes its settings from the environment instead:
//   PROGRECORDER_LOG   a file to which each run appends one line "<arguments>|<cwd>|<title>"
//   PROGRECORDER_EXIT  the exit code, unless /exit= gives one
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
  std::string out;
  DWORD sleepMs = 0;
  int exitCode = 0;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  char* fromEnv = getenv("PROGRECORDER_OUT");
  if (fromEnv) {
    options.out = fromEnv;
  }
  char* exitCode = getenv("PROGRECORDER_EXIT");
  if (exitCode) {
    options.exitCode = (int)strtol(exitCode, nullptr, 10);
  }
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "/out=", 5) == 0) {
      options.out = argv[i] + 5;
    } else if (strncmp(argv[i], "/sleep=", 7) == 0) {
      options.sleepMs = (DWORD)strtoul(argv[i] + 7, nullptr, 10);
    } else if (strncmp(argv[i], "/exit=", 6) == 0) {
      options.exitCode = (int)strtol(argv[i] + 6, nullptr, 10);
    }
  }
  return options;
}

std::string Record() {
  char folder[MAX_PATH + 1] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char numbers[64];
  snprintf(numbers, sizeof numbers, "flags=%lx\nshow=%u\n", (unsigned long)startup.dwFlags,
           (unsigned)startup.wShowWindow);
  std::string text = std::string("cmdline=") + GetCommandLineA() + "\ncwd=" + folder + "\n" + numbers;
  text += std::string("title=") + (startup.lpTitle ? startup.lpTitle : "") + "\n";
  return text;
}

bool WriteWhole(const std::string& path, const std::string& text) {
  std::string partial = path + ".part";
  FILE* file = fopen(partial.c_str(), "wb");
  if (!file) {
    return false;
  }
  bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  written = fclose(file) == 0 && written;
  return written && MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// The arguments after the program name, as one text.
std::string Arguments(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    text += (i > 1 ? " " : "") + std::string(argv[i]);
  }
  return text;
}

bool AppendLine(const char* path, int argc, char** argv) {
  char folder[MAX_PATH + 1] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  std::string line = Arguments(argc, argv) + "|" + folder + "|" + (startup.lpTitle ? startup.lpTitle : "") + "\n";
  FILE* file = fopen(path, "ab");
  if (!file) {
    return false;
  }
  bool written = fwrite(line.data(), 1, line.size(), file) == line.size();
  return fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  std::string text = Record();
  char* log = getenv("PROGRECORDER_LOG");
  if (log && !AppendLine(log, argc, argv)) {
    fprintf(stderr, "progrecorder: cannot append to %s\n", log);
    return 255;
  }
  if (options.sleepMs) {
    Sleep(options.sleepMs);
  }
  if (!options.out.empty() && !WriteWhole(options.out, text)) {
    fprintf(stderr, "progrecorder: cannot write %s\n", options.out.c_str());
    return 255;
  }
  return options.exitCode;
}
