// unzipbench [folder]: makes a 100 MB archive of 249 deflated members (half random bytes,
// half text) in folder (default: unzipbench below the current folder) and times, in one run,
//   a) the copy engine's pattern: one UNZIPPER listing plus one ExtractFile per member,
//   b) zlib raw inflate of the same members written with CreateFileA/WriteFile,
// each into an empty folder. Prints both (best of five rounds) and the ratio a/b.
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "../common/bencharchive.h"
#include "foundation/zolan.h"
#include "unzip/unzipper.h"

using namespace bencharchive;

namespace {

const int kRounds = 5;

double WithUnzipper(const std::string& archive, const std::string& folder) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  UNZIPPER zip(archive.c_str(), "<NULL>", "<NULL>");
  char name[UNZIPTABLE_NAMESIZE];
  int failed = 0;
  for (zip.GetFirstFile(name); name[0]; zip.GetNextFile(name)) failed += zip.ExtractFile(name, folder.c_str()) != 1;
  double seconds = Seconds(start);
  if (failed) fprintf(stderr, "unzipbench: %d members failed\n", failed);
  return seconds;
}

bool InflateMember(HANDLE in, const MEMBER& m, const std::string& path, std::string& packed, std::string& out) {
  LARGE_INTEGER at;
  at.QuadPart = m.Offset + 30 + m.Name.size();
  DWORD got = 0;
  packed.resize(m.Compressed);
  if (!SetFilePointerEx(in, at, nullptr, FILE_BEGIN) || !ReadFile(in, &packed[0], m.Compressed, &got, nullptr))
    return false;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  inflateInit2(&zs, -MAX_WBITS);
  zs.next_in = reinterpret_cast<Bytef*>(&packed[0]);
  zs.avail_in = got;
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    DWORD written;
    WriteFile(file, out.data(), static_cast<DWORD>(out.size() - zs.avail_out), &written, nullptr);
  }
  inflateEnd(&zs);
  CloseHandle(file);
  return rc == Z_STREAM_END;
}

double WithInflate(const std::string& archive, const std::vector<MEMBER>& members, const std::string& folder) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  HANDLE in = CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  std::string packed, out(256 * 1024, '\0');
  CreateDirectoryA(folder.c_str(), nullptr);
  CreateDirectoryA((folder + "\\data").c_str(), nullptr);
  int failed = 0;
  for (const MEMBER& m : members) failed += !InflateMember(in, m, folder + "\\" + m.Name, packed, out);
  CloseHandle(in);
  double seconds = Seconds(start);
  if (failed) fprintf(stderr, "unzipbench: %d members failed to inflate\n", failed);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  LogitOption("/NOASSERT");  // a failed listing is reported below, not asked about
  std::string folder = argc > 1 ? argv[1] : "unzipbench";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string archive = folder + "\\bench.zip";
  std::vector<MEMBER> members;
  printf("making %s (%d members, %u MB)...\n", archive.c_str(), kMembers, static_cast<unsigned>(kTotal >> 20));
  if (!MakeArchive(archive, members)) {
    fprintf(stderr, "unzipbench: cannot write %s\n", archive.c_str());
    return 1;
  }
  double a = 1e9, b = 1e9;
  for (int round = 0; round < kRounds; round++) {
    std::string outA = folder + "\\a", outB = folder + "\\b";
    RemoveTree(outA), RemoveTree(outB);
    // Alternating the order spreads the cost of the system writing back the previous
    // round's output evenly over both.
    double ta = 0, tb = 0;
    if (round % 2) ta = WithUnzipper(archive, outA);
    tb = WithInflate(archive, members, outB);
    if (round % 2 == 0) ta = WithUnzipper(archive, outA);
    printf("round %d: a %.3f s, b %.3f s\n", round + 1, ta, tb);
    a = ta < a ? ta : a;
    b = tb < b ? tb : b;
  }
  printf("a (UNZIPPER listing + ExtractFile per member): %.3f s\n", a);
  printf("b (raw inflate + CreateFileA/WriteFile):        %.3f s\n", b);
  printf("ratio a/b: %.2f (target <= 1.25)\n", a / b);
  RemoveTree(folder + "\\a"), RemoveTree(folder + "\\b");
  DeleteFileA(archive.c_str());
  return 0;
}
