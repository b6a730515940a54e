// copybench [folder]: the copy engine's cost beside the extractor's. Makes unzipbench's 100 MB
// archive of 249 deflated members in folder (default: copybench below the current folder)
// and times, in one run and each into an empty folder,
//   a) the extractor alone: one UNZIPPER listing plus one ExtractFile per member,
//   b) the copy engine's pass over the same archive (SETUP::ExtractArchive): the same calls
//      plus the progress bar of a window owned by the main thread and the removal list,
// both on a worker thread while the main thread serves its window messages, as during the
// copy page. Prints both (best of five rounds) and the ratio b/a.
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

const int kRounds = 5;

struct RUN {
  std::string archive;
  std::string folder;
  PROGRESSBAR* progress;  // null: the extractor alone; not owned
  double seconds;
  int failed;
  int listed;
};

unsigned __stdcall Extract(void* argument) {
  RUN* run = static_cast<RUN*>(argument);
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (run->progress) {
    STRING files(STRING::BLOCKSIZE, UNINSTALL_LIST_BLOCK);
    files = "";
    run->failed = SETUP::ExtractArchive(run->archive.c_str(), "", "", run->folder.c_str(), run->progress, files) ? 0 : 1;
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

double Time(const std::string& archive, const std::string& folder, PROGRESSBAR* progress) {
  RUN run{archive, folder, progress, 0, 0, 0};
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
  double a = 1e9, b = 1e9;
  for (int round = 0; round < kRounds; round++) {
    std::string outA = folder + "\\a", outB = folder + "\\b";
    RemoveTree(outA), RemoveTree(outB);
    CreateDirectoryA(outA.c_str(), nullptr), CreateDirectoryA(outB.c_str(), nullptr);
    // Alternating the order spreads the cost of the system writing back the previous
    // round's output evenly over both.
    double ta = 0, tb = 0;
    if (round % 2) tb = Time(archive, outB, &progress);
    ta = Time(archive, outA, nullptr);
    if (round % 2 == 0) tb = Time(archive, outB, &progress);
    printf("round %d: a %.3f s, b %.3f s\n", round + 1, ta, tb);
    a = ta < a ? ta : a;
    b = tb < b ? tb : b;
  }
  printf("a (extractor alone: UNZIPPER listing + ExtractFile per member): %.3f s\n", a);
  printf("b (copy engine: the same with progress bar and removal list):   %.3f s\n", b);
  printf("ratio b/a: %.3f (overhead %+.1f %%, target <= +5 %%)\n", b / a, (b / a - 1) * 100);
  DestroyWindow(page);
  RemoveTree(folder + "\\a"), RemoveTree(folder + "\\b");
  DeleteFileA(archive.c_str());
  return 0;
}
