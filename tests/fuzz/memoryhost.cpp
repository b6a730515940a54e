/*
 * Stands in for disk, memory and the archive file while a zip extractor runs over a fuzz buffer.
 * The one archive, at ArchivePath, is served from memory by MEMORYREADER. Folders and files the
 * extractor makes are only recorded in Paths, keyed by folded path, and the Destination always
 * counts as a folder. Allocations are tracked in Blocks against MemoryLimit, and every
 * MEMORYWRITER adds its byte count to the host's shared Written total against DiskSize. The first
 * path found outside the destination is kept in EscapedPath.
 */
#include "memoryhost.h"

#include <cstdlib>
#include <cstring>

namespace {

// Serves reads from the fuzz buffer. An offset at or past the end gives 0, and a negative offset
// or count gives -1.
class MEMORYREADER : public ZIPREADER {
public:
  MEMORYREADER(const unsigned char* data, size_t size) : Data(data), Length(size) {}
  int64_t Size() override { return static_cast<int64_t>(Length); }
  long ReadAt(int64_t offset, void* buffer, long n) override {
    if (offset < 0 || n < 0) return -1;
    if (static_cast<uint64_t>(offset) >= Length) return 0;
    // With Length 100, offset 90 and n 50, take is 100 - 90 = 10.
    size_t take = Length - static_cast<size_t>(offset);
    if (take > static_cast<size_t>(n)) take = static_cast<size_t>(n);
    memcpy(buffer, Data + offset, take);
    return static_cast<long>(take);
  }

private:
  const unsigned char* Data;  // not owned
  size_t Length;
};

// Keeps no bytes and only counts them. A write larger than Disk - Written is refused whole, so
// Written, which starts at or below Disk, never exceeds it. For example, with disk 100 and written
// 90, a 20-byte write fails and nothing is counted.
class MEMORYWRITER : public ZIPWRITER {
public:
  MEMORYWRITER(uint64_t& written, uint64_t disk) : Written(written), Disk(disk) {}
  bool Write(const void*, size_t n) override {
    if (Closed || n > Disk - Written) return false;
    Written += n;
    return true;
  }
  void Close(unsigned, unsigned) override { Closed = true; }

private:
  uint64_t& Written;  // the host's, not owned
  uint64_t Disk;
  bool Closed = false;
};

// Windows drops trailing dots and blanks from a component.
std::string Trimmed(const std::string& component) {
  // "name. ." becomes "name". A component of only dots and blanks becomes "", which Inside
  // rejects.
  size_t end = component.find_last_not_of(". ");
  return end == std::string::npos ? "" : component.substr(0, end + 1);
}

}  // namespace

MEMORYHOST::MEMORYHOST(const unsigned char* archive, size_t size, const char* archivePath, const char* destination)
    : Archive(archive), ArchiveSize(size), ArchivePath(archivePath), Destination(destination) {
  // The archive path is registered as a file so that Kind reports it as existing.
  Paths[Folded(archivePath)] = ZIPPATH_FILE;
}

MEMORYHOST::~MEMORYHOST() {
  // Frees the blocks the extractor never gave back.
  for (auto& block : Blocks) free(block.first);
}

void* MEMORYHOST::Allocate(size_t n) {
  // The check is written as n > MemoryLimit - Held so that Held + n cannot overflow. A zero-byte
  // request still gets a real one-byte block but counts as 0.
  if (n > MemoryLimit - Held) return nullptr;
  void* block = malloc(n ? n : 1);
  if (!block) return nullptr;
  Blocks[block] = n;
  Held += n;
  return block;
}

void MEMORYHOST::Free(void* block) {
  auto found = Blocks.find(block);
  if (found == Blocks.end()) {
    // A null pointer is ignored, as free does. Any other pointer not in Blocks ends the run.
    if (block) abort();  // not ours: the extractor lost track of its memory
    return;
  }
  Held -= found->second;
  Blocks.erase(found);
  free(block);
}

void MEMORYHOST::Diagnostic(const char*) {}

// Folds ASCII uppercase to lowercase and "\" to "/", so "Dest\A.TXT" and "dest/a.txt" become one
// key.
std::string MEMORYHOST::Folded(const char* path) {
  std::string folded(path);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return folded;
}

ZIPPATHKIND MEMORYHOST::Kind(const char* path) {
  std::string folded = Folded(path);
  if (folded == Folded(Destination.c_str())) return ZIPPATH_FOLDER;
  auto found = Paths.find(folded);
  return found == Paths.end() ? ZIPPATH_MISSING : found->second;
}

bool MEMORYHOST::ListFolder(const char* folder, void (*each)(void* context, const char* name), void* context) {
  // Only the empty folder name lists, and it holds only the archive.
  if (*folder) return false;
  each(context, ArchivePath.c_str());
  return true;
}

std::unique_ptr<ZIPREADER> MEMORYHOST::OpenArchive(const char* path) {
  if (Folded(path) != Folded(ArchivePath.c_str())) return nullptr;
  return std::unique_ptr<ZIPREADER>(new MEMORYREADER(Archive, ArchiveSize));
}

// Below the destination, every component a name Windows would open as a plain file or folder
// of its own: no drive, stream or root, nothing that climbs, no character Windows refuses.
bool MEMORYHOST::Inside(const char* path) {
  std::string p(path);
  std::string prefix = Destination + "/";
  // The destination prefix is compared after folding, and something must follow it.
  bool inside = Folded(p.c_str()).compare(0, prefix.size(), Folded(prefix.c_str())) == 0 && p.size() > prefix.size();
  // The "<=" bound lets a trailing slash produce an empty last component, which is rejected. For
  // example, "dest/a/../b" fails at "..", which trims to "", and "dest/c:x" fails at its colon.
  for (size_t start = prefix.size(); inside && start <= p.size();) {
    size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    std::string component = p.substr(start, end - start);
    std::string trimmed = Trimmed(component);
    if (trimmed.empty() || trimmed == "." || component.size() > 255) inside = false;
    for (char c : component)
      if (static_cast<unsigned char>(c) < 0x20 || strchr("\\:<>\"|?*", c)) inside = false;
    start = end + 1;
  }
  // Only the first escaping path is kept.
  if (!inside && EscapedPath.empty()) EscapedPath = p;
  return inside;
}

// As on a disk, a folder or file can only be made in a folder that exists.
bool MEMORYHOST::ParentExists(const char* path) {
  std::string p(path);
  size_t slash = p.rfind('/');
  // A path with no slash has no parent. The parent must be the Destination or a folder made
  // earlier.
  return slash != std::string::npos && Kind(p.substr(0, slash).c_str()) == ZIPPATH_FOLDER;
}

bool MEMORYHOST::MakeFolder(const char* path) {
  if (Folded(path) == Folded(Destination.c_str())) return true;
  // A file of the same name blocks the folder, while an existing folder is simply recorded again.
  if (!Inside(path) || !ParentExists(path) || Kind(path) == ZIPPATH_FILE) return false;
  Paths[Folded(path)] = ZIPPATH_FOLDER;
  return true;
}

std::unique_ptr<ZIPWRITER> MEMORYHOST::CreateOutput(const char* path, unsigned) {
  // An existing folder blocks the file, while an existing file is recorded again and gets a new
  // writer.
  if (!Inside(path) || !ParentExists(path) || Kind(path) == ZIPPATH_FOLDER) return nullptr;
  Paths[Folded(path)] = ZIPPATH_FILE;
  return std::unique_ptr<ZIPWRITER>(new MEMORYWRITER(Written, DiskSize));
}

bool MEMORYHOST::IsFatVolume(const char*) { return false; }

// The free space is whatever DiskSize leaves after all writers' bytes.
int64_t MEMORYHOST::FreeSpace(const char*) { return static_cast<int64_t>(DiskSize - Written); }
