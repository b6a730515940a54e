// installbench: the stopwatch of scripts/bench-install.sh, run inside the wine prefix so that
// the times exclude the start of the timer itself.
//
//   installbench run <timeout seconds> <command line>
//       starts the command line in a job object and waits until every process of the job has
//       ended (installers and uninstallers often hand over to a copy of themselves and let
//       the first process end early); prints "elapsed <ms> exit <code>" with the exit code of
//       the first process. Exit code 0, or 3 when the job did not end in time (it is then
//       ended).
//   installbench firstpage <runs> <setup.exe> [arguments...]
//       starts setup.exe <runs> times; each time waits for the wizard frame with its first page
//       and prints "firstpage visible <ms> ready <ms>": visible when frame and page are shown,
//       ready when the wizard's thread has also taken a message (it has drawn the page and
//       waits for the user). Then ends that setup.exe. Exit code 0, or 3 when a start showed
//       no page in time.
//
// Times run from just before CreateProcess, so they include the process start as a double
// click would see it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/windriver.h"

namespace {

// The wizard frame's Next button.
const int kNext = 10781;
const DWORD kPoll = 5;
const DWORD kPageTimeout = 30000;

class STOPWATCH {
public:
  STOPWATCH() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
  }
  double Ms() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (double)(now.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart;
  }

private:
  LARGE_INTEGER frequency;
  LARGE_INTEGER start;
};

// A handle this program opened; closed with it.
class OWNEDHANDLE {
public:
  explicit OWNEDHANDLE(HANDLE h = nullptr) : handle(h) {}
  ~OWNEDHANDLE() {
    if (handle) CloseHandle(handle);
  }
  OWNEDHANDLE(const OWNEDHANDLE&) = delete;
  OWNEDHANDLE& operator=(const OWNEDHANDLE&) = delete;
  void Reset(HANDLE h) {
    if (handle) CloseHandle(handle);
    handle = h;
  }
  HANDLE Get() const { return handle; }

private:
  HANDLE handle;
};

// A program started inside a job of its own: the job holds it and everything it starts.
class JOBPROCESS {
public:
  JOBPROCESS() : job(CreateJobObjectA(nullptr, nullptr)) {}
  ~JOBPROCESS() {
    if (job.Get() && Active() > 0) {
      TerminateJobObject(job.Get(), 1);
      WaitEmpty(5000);
    }
  }
  JOBPROCESS(const JOBPROCESS&) = delete;
  JOBPROCESS& operator=(const JOBPROCESS&) = delete;

  bool Start(const std::string& commandLine, const char* folder) {
    if (!job.Get()) return false;
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, folder, &startup,
                        &info)) {
      return false;
    }
    process.Reset(info.hProcess);
    OWNEDHANDLE thread(info.hThread);
    id = info.dwProcessId;
    if (!AssignProcessToJobObject(job.Get(), info.hProcess)) {
      TerminateProcess(info.hProcess, 1);
      return false;
    }
    ResumeThread(info.hThread);
    return true;
  }

  DWORD Active() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                   nullptr)) {
      return 0;
    }
    return accounting.ActiveProcesses;
  }

  // True once no process of the job runs any more.
  bool WaitEmpty(DWORD timeoutMs) const {
    DWORD start = GetTickCount();
    while (Active() > 0) {
      if (GetTickCount() - start > timeoutMs) return false;
      Sleep(kPoll);
    }
    return true;
  }

  void Stop() {
    TerminateJobObject(job.Get(), 1);
    WaitEmpty(5000);
  }

  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    return code;
  }
  DWORD Id() const { return id; }

private:
  OWNEDHANDLE job;
  OWNEDHANDLE process;
  DWORD id = 0;
};

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int Run(DWORD timeoutSeconds, const std::string& commandLine) {
  JOBPROCESS program;
  STOPWATCH watch;
  if (!program.Start(commandLine, nullptr)) {
    printf("cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
    return 2;
  }
  if (!program.WaitEmpty(timeoutSeconds * 1000)) {
    printf("timeout after %lu s: %s (%lu active, first %s)\n", timeoutSeconds, commandLine.c_str(), program.Active(), program.ExitCode() == STILL_ACTIVE ? "running" : "ended");
    program.Stop();
    return 3;
  }
  printf("elapsed %.1f exit %lu\n", watch.Ms(), program.ExitCode());
  return 0;
}

struct FRAMESEARCH {
  DWORD processId;
  HWND frame;
};

BOOL CALLBACK FindFrameProc(HWND window, LPARAM param) {
  FRAMESEARCH* search = reinterpret_cast<FRAMESEARCH*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->processId && IsWindowVisible(window) && windriver::FindControl(window, kNext)) {
    search->frame = window;
    return FALSE;
  }
  return TRUE;
}

// The process's wizard frame once it shows a page; 0 before.
HWND FrameWithPage(DWORD processId) {
  FRAMESEARCH search{processId, nullptr};
  EnumWindows(FindFrameProc, (LPARAM)&search);
  if (!search.frame) return nullptr;
  for (HWND c = GetWindow(search.frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (IsWindowVisible(c) && windriver::ClassOf(c) == windriver::kDialogClass) return search.frame;
  }
  return nullptr;
}

int FirstPage(int runs, const std::string& setup, const std::string& arguments) {
  std::string line = "\"" + setup + "\"" + arguments;
  for (int run = 0; run < runs; run++) {
    JOBPROCESS program;
    STOPWATCH watch;
    if (!program.Start(line, FolderOf(setup).c_str())) {
      printf("cannot start %s (error %lu)\n", line.c_str(), GetLastError());
      return 2;
    }
    HWND frame = nullptr;
    while (!(frame = FrameWithPage(program.Id()))) {
      if (watch.Ms() > kPageTimeout || program.Active() == 0) {
        printf("no wizard page came (%s)\n", program.Active() ? "timeout" : "setup.exe ended");
        return 3;
      }
      Sleep(kPoll);
    }
    double visible = watch.Ms();
    windriver::Settle(frame, kPageTimeout);
    printf("firstpage visible %.1f ready %.1f\n", visible, watch.Ms());
    program.Stop();
  }
  return 0;
}

std::string Quoted(const char* argument) {
  std::string a = argument;
  return a.find_first_of(" \t") == std::string::npos ? a : "\"" + a + "\"";
}

// Under Wine the first window of a session starts the desktop process (explorer.exe); made by
// a timed program, that process would join its job and keep it alive. Make one here first.
void StartDesktop() {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (window) DestroyWindow(window);
}

int Usage() {
  fprintf(stderr,
          "usage: installbench run <timeout seconds> <command line>\n"
          "       installbench firstpage <runs> <setup.exe> [arguments...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  StartDesktop();
  if (argc == 4 && strcmp(argv[1], "run") == 0 && atoi(argv[2]) > 0) {
    return Run((DWORD)atoi(argv[2]), argv[3]);
  }
  if (argc >= 4 && strcmp(argv[1], "firstpage") == 0 && atoi(argv[2]) > 0) {
    std::string arguments;
    for (int i = 4; i < argc; i++) arguments += " " + Quoted(argv[i]);
    return FirstPage(atoi(argv[2]), argv[3], arguments);
  }
  return Usage();
}
