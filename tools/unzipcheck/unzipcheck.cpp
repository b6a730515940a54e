// unzipcheck: reads a package archive back with the setup's own archive reader, natively, for
// mkdist's check of a distribution folder. It lists the archive as UNZIPPER does, then
// extracts every listed member by its own name into the installation folder, as the copy
// engine does, with a host that keeps no file: output is counted, folders exist in a map.
//
//   unzipcheck ARCHIVE FOLDER
//
// FOLDER is the installation folder the paths are checked against (for example
// "C:\Program Files (x86)\Zolan\Zolan Pad"); nothing is written there. Output, one line each:
//
//   list <code>
//   member <size> <code> <name> <path>     (name and path written as hexadecimal bytes;
//                                           path "-" when nothing was written)
//
// The exit code is 0 when the archive could be read at all, 2 on a wrong command line.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "unzip/zipextract.h"
#include "unzip/ziptable.h"

namespace {

std::string Folded(const std::string& path) {
  std::string folded(path);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return folded;
}

class FILEREADER : public ZIPREADER {
public:
  explicit FILEREADER(FILE* file) : File(file) {}
  ~FILEREADER() override { fclose(File); }
  FILEREADER(const FILEREADER&) = delete;
  FILEREADER& operator=(const FILEREADER&) = delete;
  int64_t Size() override {
    struct stat st;
    return fstat(fileno(File), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  }
  long ReadAt(int64_t offset, void* buffer, long n) override {
    if (offset < 0 || n < 0 || fseeko(File, static_cast<off_t>(offset), SEEK_SET) != 0) return -1;
    size_t got = fread(buffer, 1, static_cast<size_t>(n), File);
    return ferror(File) ? -1 : static_cast<long>(got);
  }

private:
  FILE* File;  // owned
};

// Counts what would be written; the CRC check happens in the reader itself.
class COUNTINGWRITER : public ZIPWRITER {
public:
  bool Write(const void*, size_t) override { return true; }
  void Close(unsigned, unsigned) override {}
};

// The archive is a real file; the installation folder and everything below it exist only in
// a map, so a check never touches the disk beyond reading the archive.
class CHECKHOST : public ZIPHOST {
public:
  CHECKHOST(const std::string& archive, const std::string& folder) : Archive(archive), Folder(folder) {}

  void* Allocate(size_t n) override { return malloc(n ? n : 1); }
  void Free(void* block) override { free(block); }
  void Diagnostic(const char* text) override { fputs(text, stderr); }

  ZIPPATHKIND Kind(const char* path) override {
    std::string folded = Folded(path);
    if (Inside(folded)) {
      auto found = Paths.find(folded);
      return found == Paths.end() ? ZIPPATH_MISSING : found->second;
    }
    if (folded == Folded(Folder) || Folded(Folder).compare(0, folded.size() + 1, folded + "/") == 0)
      return ZIPPATH_FOLDER;
    struct stat st;
    if (stat(path, &st) != 0) return ZIPPATH_MISSING;
    return S_ISDIR(st.st_mode) ? ZIPPATH_FOLDER : ZIPPATH_FILE;
  }

  bool ListFolder(const char* folder, void (*each)(void* context, const char* name), void* context) override {
    DIR* dir = opendir(*folder ? folder : ".");
    if (!dir) return false;
    while (struct dirent* entry = readdir(dir)) each(context, entry->d_name);
    closedir(dir);
    return true;
  }

  std::unique_ptr<ZIPREADER> OpenArchive(const char* path) override {
    FILE* file = fopen(path, "rb");
    if (!file) return nullptr;
    return std::unique_ptr<ZIPREADER>(new FILEREADER(file));
  }

  bool MakeFolder(const char* path) override {
    std::string folded = Folded(path);
    if (!Inside(folded) || Paths.count(folded)) return false;
    Paths[folded] = ZIPPATH_FOLDER;
    return true;
  }

  std::unique_ptr<ZIPWRITER> CreateOutput(const char* path, unsigned) override {
    std::string folded = Folded(path);
    if (!Inside(folded) || Kind(path) == ZIPPATH_FOLDER) return nullptr;
    Paths[folded] = ZIPPATH_FILE;
    Written.push_back(path);
    return std::unique_ptr<ZIPWRITER>(new COUNTINGWRITER);
  }

  bool IsFatVolume(const char*) override { return false; }
  int64_t FreeSpace(const char*) override { return -1; }

  // Paths of the output files made since the last call.
  std::vector<std::string> TakeWritten() {
    std::vector<std::string> taken;
    taken.swap(Written);
    return taken;
  }

private:
  bool Inside(const std::string& folded) const {
    std::string prefix = Folded(Folder) + "/";
    return folded.size() > prefix.size() && folded.compare(0, prefix.size(), prefix) == 0;
  }

  std::string Archive;
  std::string Folder;
  std::map<std::string, ZIPPATHKIND> Paths;  // below Folder, by folded path
  std::vector<std::string> Written;
};

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex.empty() ? "-" : hex;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: unzipcheck ARCHIVE FOLDER\n");
    return 2;
  }
  std::string folder(argv[2]);
  for (char& c : folder)
    if (c == '\\') c = '/';
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  CHECKHOST host(argv[1], folder);
  static UNZIPTABLE table;
  const char* list[] = {"unzip", "-v", argv[1]};
  printf("list %d\n", unzip_run(host, table, 3, list));
  // The table is refilled by nothing below: extraction runs leave it alone.
  for (int i = 0; i < table.Count; i++) {
    const char* extract[] = {"unzip", "-qq", argv[1], table.Names[i], "-d", folder.c_str()};
    int code = unzip_run(host, table, 6, extract);
    std::vector<std::string> written = host.TakeWritten();
    printf("member %u %d %s %s\n", table.Sizes[i], code, Hex(table.Names[i]).c_str(),
           written.empty() ? "-" : Hex(written.back()).c_str());
  }
  return 0;
}
