// The benchmark archive of unzipbench and copybench: 100 MB in 249 deflated members (half
// random bytes, half text), made from a fixed seed so both measure the same payload; and the
// timing and clean-up helpers they share.
#ifndef ZOLAN_TOOLS_BENCHARCHIVE_H
#define ZOLAN_TOOLS_BENCHARCHIVE_H

#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace bencharchive {

// Each member gets kTotal / kMembers = 421114 bytes by integer division, so the payload comes to
// 214 bytes short of kTotal.
const int kMembers = 249;
const size_t kTotal = 100u * 1024 * 1024;

struct MEMBER {
  std::string Name;
  // The 32-bit fields are the ones the ZIP headers carry; the archive stays far below 4 GiB, so
  // offsets fit.
  uint32_t Offset;  // of the local header
  uint32_t Compressed;
  uint32_t Size;
  uint32_t Crc;
};

// Even indexes give random bytes, odd ones give text. random is shared across the calls, so each
// member's bytes depend on every earlier call being made in the same order.
inline std::string Content(int index, size_t size, std::mt19937& random) {
  std::string data(size, '\0');
  if (index % 2 == 0) {
    for (char& c : data) c = static_cast<char>(random());
    return data;
  }
  static const char* words[] = {"install ", "folder ", "archive ", "member ", "setup ", "product ", "\r\n"};
  size_t at = 0;
  while (at < size) {
    const char* w = words[random() % 7];
    // The word is cut off when size is reached, so the text is exactly size bytes long.
    for (const char* c = w; *c && at < size; c++) data[at++] = *c;
  }
  return data;
}

inline std::string Deflate(const std::string& data) {
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  // Negative window bits give a raw deflate stream with no zlib header or trailer, which is what a
  // ZIP member holds.
  deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound sizes the buffer so that a single Z_FINISH call can write the whole stream;
  // total_out then trims it.
  std::string out(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// ZIP fields are little-endian: low byte first.
inline void Put16(std::string& s, unsigned v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8); }
inline void Put32(std::string& s, uint32_t v) { Put16(s, v & 0xFFFF), Put16(s, v >> 16); }

inline std::string Header(const MEMBER& m, bool central) {
  std::string h(central ? "PK\1\2" : "PK\3\4");
  // Only the central record has the extra version field before the fields it shares with the local
  // header.
  if (central) Put16(h, 20);
  Put16(h, 20), Put16(h, 0), Put16(h, 8), Put16(h, 0x6000), Put16(h, 0x5A21);
  Put32(h, m.Crc), Put32(h, m.Compressed), Put32(h, m.Size);
  Put16(h, static_cast<unsigned>(m.Name.size())), Put16(h, 0);
  // The central record ends with the member's local header offset, which is how a reader finds the
  // member's data.
  if (central) Put16(h, 0), Put16(h, 0), Put16(h, 0), Put32(h, 0x20), Put32(h, m.Offset);
  return h + m.Name;
}

// The fixed seed makes every run write the same bytes. Members are appended to the caller's
// vector, which is not cleared first.
inline bool MakeArchive(const std::string& path, std::vector<MEMBER>& members) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  std::mt19937 random(2026);
  uint32_t offset = 0;
  for (int i = 0; i < kMembers; i++) {
    MEMBER m;
    m.Name = "data/" + std::string(i % 2 ? "text" : "random") + std::to_string(i) + ".bin";
    std::string data = Content(i, kTotal / kMembers, random);
    std::string packed = Deflate(data);
    m.Offset = offset, m.Compressed = static_cast<uint32_t>(packed.size());
    m.Size = static_cast<uint32_t>(data.size());
    m.Crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), m.Size);
    std::string local = Header(m, false);
    fwrite(local.data(), 1, local.size(), f);
    fwrite(packed.data(), 1, packed.size(), f);
    // offset now points at the next local header; after the loop, it is where the central
    // directory starts.
    offset += static_cast<uint32_t>(local.size() + packed.size());
    members.push_back(m);
  }
  std::string directory;
  for (const MEMBER& m : members) directory += Header(m, true);
  std::string end("PK\5\6");
  // Disk numbers are 0, and both entry counts are kMembers, since the whole archive is one disk.
  Put16(end, 0), Put16(end, 0), Put16(end, kMembers), Put16(end, kMembers);
  Put32(end, static_cast<uint32_t>(directory.size())), Put32(end, offset), Put16(end, 0);
  fwrite(directory.data(), 1, directory.size(), f);
  fwrite(end.data(), 1, end.size(), f);
  return fclose(f) == 0;
}

inline double Seconds(LARGE_INTEGER from) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart - from.QuadPart) / frequency.QuadPart;
}

inline void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName, path = folder + "\\" + name;
      // "." and ".." are skipped, or the walk would recurse into the folder itself or its parent.
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileA(path.c_str());
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  // RemoveDirectoryA only removes an empty folder, so it comes after its contents are deleted; for
  // a missing folder, both steps fail without a word.
  RemoveDirectoryA(folder.c_str());
}

}  // namespace bencharchive

#endif
