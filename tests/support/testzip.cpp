// A minimal ZIP writer after the APPNOTE: local headers, central directory, end record.
#include "support/testzip.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "support/testfiles.h"

namespace {

// ZIP fields are little-endian: 0x1234 appends the byte 0x34 and then 0x12.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, unsigned long v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

std::string Deflate(const std::string& data) {
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  // Negative window bits select raw deflate, with no zlib header or checksum, as ZIP method 8
  // expects.
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // A buffer of deflateBound's size lets the single Z_FINISH call below complete the whole stream.
  std::string out(deflateBound(&zs, data.size()) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Builds a local header or, with central set, a central directory entry. The central form adds the
// "version made by" field before the shared fields. After them it adds comment length, disk
// number, internal and external attributes, and the local header's offset.
std::string Header(const TESTZIPMEMBER& m, unsigned long crc, size_t packed, unsigned long offset, bool central) {
  std::string h(central ? "PK\1\2" : "PK\3\4");
  if (central) Put16(h, 20);
  Put16(h, 20);
  Put16(h, 0);
  // Method 8 is deflate and 0 is stored.
  Put16(h, m.deflate ? 8 : 0);
  Put16(h, m.dosTime);
  Put16(h, m.dosDate);
  Put32(h, crc);
  Put32(h, static_cast<unsigned long>(packed));
  Put32(h, static_cast<unsigned long>(m.data.size()));
  Put16(h, static_cast<unsigned>(m.name.size()));
  Put16(h, 0);
  if (central) {
    Put16(h, 0), Put16(h, 0), Put16(h, 0), Put32(h, 0x20), Put32(h, offset);
  }
  return h + m.name;
}

}  // namespace

bool WriteTestZip(const std::string& path, const std::vector<TESTZIPMEMBER>& members) {
  std::string archive, directory;
  for (const TESTZIPMEMBER& m : members) {
    // The CRC is taken over the uncompressed data, and both headers record it.
    unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size()));
    std::string payload = m.deflate ? Deflate(m.data) : m.data;
    // The offset is taken before the local header is appended, so the central entry points at that
    // header's signature.
    unsigned long offset = static_cast<unsigned long>(archive.size());
    archive += Header(m, crc, payload.size(), offset, false) + payload;
    directory += Header(m, crc, payload.size(), offset, true);
  }
  // End record: disk numbers 0, entry counts for this disk and in total, directory size, and the
  // directory's offset, which is the length of everything written before it; no comment.
  std::string end("PK\5\6");
  Put16(end, 0), Put16(end, 0);
  Put16(end, static_cast<unsigned>(members.size())), Put16(end, static_cast<unsigned>(members.size()));
  Put32(end, static_cast<unsigned long>(directory.size()));
  Put32(end, static_cast<unsigned long>(archive.size()));
  Put16(end, 0);
  return WriteFileBytes(path, archive + directory + end);
}
