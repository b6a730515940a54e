// MEMORYHOST: the extractor's host over memory, for the archive fuzzer. One archive given as
// bytes, a destination folder that exists only in a map, output files that are counted and
// not kept, and bounded memory and "disk". Every folder or file the extractor makes must lie
// inside the destination as Windows would read the path; any other is refused and noted, for
// the fuzzer to report as a fault.
#ifndef ZOLAN_FUZZ_MEMORYHOST_H
#define ZOLAN_FUZZ_MEMORYHOST_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "unzip/ziphost.h"

class MEMORYHOST : public ZIPHOST {
public:
  // archive: size bytes, not owned; archivePath and destination as the argument vector
  // names them (destination without a trailing "/").
  MEMORYHOST(const unsigned char* archive, size_t size, const char* archivePath, const char* destination);
  ~MEMORYHOST() override;
  MEMORYHOST(const MEMORYHOST&) = delete;
  MEMORYHOST& operator=(const MEMORYHOST&) = delete;

  void* Allocate(size_t n) override;
  void Free(void* block) override;
  void Diagnostic(const char* text) override;
  ZIPPATHKIND Kind(const char* path) override;
  bool ListFolder(const char* folder, void (*each)(void* context, const char* name), void* context) override;
  std::unique_ptr<ZIPREADER> OpenArchive(const char* path) override;
  bool MakeFolder(const char* path) override;
  std::unique_ptr<ZIPWRITER> CreateOutput(const char* path, unsigned attributes) override;
  bool IsFatVolume(const char* path) override;
  int64_t FreeSpace(const char* path) override;

  // The path the extractor asked to make that lies outside the destination; empty when none.
  const std::string& Escaped() const { return EscapedPath; }
  // Bytes written to outputs, and what they may reach before a write fails ("disk full").
  uint64_t Written = 0;
  uint64_t DiskSize = 64u << 20;
  // Bytes of working memory held at most at once; a larger request is refused.
  size_t MemoryLimit = 16u << 20;

private:
  bool Inside(const char* path);
  bool ParentExists(const char* path);
  static std::string Folded(const char* path);

  const unsigned char* Archive;  // not owned
  size_t ArchiveSize;
  std::string ArchivePath;
  std::string Destination;
  std::map<std::string, ZIPPATHKIND> Paths;  // by Folded path
  std::map<void*, size_t> Blocks;
  size_t Held = 0;
  std::string EscapedPath;
};

#endif
