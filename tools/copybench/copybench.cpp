// copybench [folder]: the copy engine's cost beside the extractor's. Makes unzipbench's 100 MB
// archive of 249 deflated members in folder (default: copybench below the current folder)
// and times, in one run and each into an empty folder,
//   a) the extractor alone: one UNZIPPER listing plus one ExtractFile per member,
//   b) the copy engine's pass over the same archive (SETUP::ExtractArchive): the same calls
//      plus the progress bar of a window owned by the main thread and the removal list,
//   c) the copy engine's pass without a progress bar, to tell the bar's share from the list's,
// each on a worker thread while the main thread serves its window messages, as during the
// copy page. Prints each (best of nine rounds) and the ratios b/a and c/a.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../common/bencharchive.h"
#include "foundation/zolan.h"
#include "platform/osys.h"
#include "setup/actualcopy.h"
#include "setup/uninstallentry.h"
#include "ui/windows.h"
#include "unzip/unzipper.h"

using namespace bencharchive;

namespace {

const int kRounds = 9;

enum KIND { EXTRACTOR, ENGINE, ENGINE_WITHOUT_BAR };

struct RUN {
  std::string archive;
  std::string folder;
  KIND kind;
  PROGRESSBAR* progress;  // not owned
  double seconds;
  int failed;
  int listed;
};

unsigned __stdcall Extract(void* argument) {
  RUN* run = static_cast<RUN*>(argument);
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (run->kind != EXTRACTOR) {
    STRING files(STRING::BLOCKSIZE, UNINSTALL_LIST_BLOCK);
    files = "";
    PROGRESSBAR* progress = run->kind == ENGINE ? run->progress : nullptr;
    run->failed = SETUP::ExtractArchive(run->archive.c_str(), "", "", run->folder.c_str(), progress, files) ? 0 : 1;
    run->listed = files.Length();
  } else {
    UNZIPPER zip(run->archive.c_str(), "", "");
    char name[UNZIPTABLE_NAMESIZE];
    for (zip.GetFirstFile(name); name[0]; zip.GetNextFile(name))
      run->failed += zip.ExtractFile(name, run->folder.c_str()) != 1;
  }
  run->seconds = Seconds(start);
  return 0;
}

double Time(const std::string& archive, const std::string& folder, KIND kind, PROGRESSBAR* progress) {
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  RUN run{archive, folder, kind, progress, 0, 0, 0};
  // The copy thread's own kind of thread (32 KB stack).
  HANDLE thread = OSYS::CreateThread(Extract, &run);
  WINDOWS::WinWaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (run.failed) fprintf(stderr, "copybench: %d members failed\n", run.failed);
  return run.seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  LogitOption("/NOASSERT");
  InitCommonControls();
  std::string folder = argc > 1 ? argv[1] : "copybench";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string archive = folder + "\\bench.zip";
  std::vector<MEMBER> members;
  printf("making %s (%d members, %u MB)...\n", archive.c_str(), kMembers, static_cast<unsigned>(kTotal >> 20));
  if (!MakeArchive(archive, members)) {
    fprintf(stderr, "copybench: cannot write %s\n", archive.c_str());
    return 1;
  }
  // The page the bar sits on; shown, so the bar paints as it does in the wizard.
  HWND page = CreateWindowExA(0, "STATIC", "copybench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
  PROGRESSBAR progress(page, 901);
  progress.Move(RECT{10, 10, 370, 30});
  // Best of the rounds for each; the order of the three turns each round, so that the cost
  // of the system writing back an earlier run's output falls on each alike.
  double best[3] = {1e9, 1e9, 1e9};
  const char* names[3] = {"a", "b", "c"};
  for (int round = 0; round < kRounds; round++) {
    double t[3];
    for (int i = 0; i < 3; i++) {
      int kind = (round + i) % 3;
      t[kind] = Time(archive, folder + "\\" + names[kind], static_cast<KIND>(kind), &progress);
    }
    printf("round %d: a %.3f s, b %.3f s, c %.3f s\n", round + 1, t[0], t[1], t[2]);
    for (int i = 0; i < 3; i++) best[i] = t[i] < best[i] ? t[i] : best[i];
  }
  printf("a (extractor alone: UNZIPPER listing + ExtractFile per member): %.3f s\n", best[0]);
  printf("b (copy engine: the same with progress bar and removal list):   %.3f s\n", best[1]);
  printf("c (copy engine without the bar: removal list only):             %.3f s\n", best[2]);
  printf("ratio b/a: %.3f (overhead %+.1f %%, target <= +5 %%); c/a: %.3f\n", best[1] / best[0],
         (best[1] / best[0] - 1) * 100, best[2] / best[0]);
  DestroyWindow(page);
  for (const char* name : names) RemoveTree(folder + "\\" + name);
  DeleteFileA(archive.c_str());
  return 0;
}
