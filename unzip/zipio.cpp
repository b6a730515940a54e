/*
 * Implements the three layers between the archive and the output file. ZIPINPUT reads the archive
 * through the ZIPREADER in blocks aligned to ZIP_INBUFSIZE. ZIPDATA hands out slices of those
 * blocks and consumes each slice from ZIPINPUT as soon as it takes it, so it never takes more than
 * the member's stored size. ZIPOUTPUT collects decompressed bytes in the circular window; whenever
 * the write position wraps, and again at Finish, it adds the new bytes to the CRC and passes them
 * to the writer.
 */
#include "unzip/zipio.h"

#include <cstring>

#include "unzip/zipcrc.h"

ZIPINPUT::ZIPINPUT(ZIPREADER& reader, unsigned char* buffer) : Reader(reader), Buffer(buffer) {}

bool ZIPINPUT::Seek(int64_t offset) {
  // A negative offset parks the reader: reads find nothing until the next seek. The block
  // stays as it is, so a seek back into it is still served from it.
  Parked = offset < 0;
  if (Parked) return false;
  // The upper bound is inclusive, so the position may sit just past the block; the next Peek then
  // moves on to the following block.
  if (Loaded && offset >= BlockStart && offset <= BlockStart + BlockLength) {
    Pos = static_cast<long>(offset - BlockStart);
    return true;
  }
  // The mask needs ZIP_INBUFSIZE to be a power of two. For example, offset 5000 gives BlockStart
  // 4096 and Pos 904, and nothing is read until the next Peek.
  BlockStart = offset & ~static_cast<int64_t>(ZIP_INBUFSIZE - 1);
  Pos = static_cast<long>(offset - BlockStart);
  Loaded = false;
  return true;
}

long ZIPINPUT::Peek(const unsigned char** data) {
  if (Parked) return 0;
  while (!Loaded || Pos >= BlockLength) {
    if (Loaded) {
      // A block shorter than ZIP_INBUFSIZE can only be the archive's last. A failed read sets the
      // length to 0, which also ends the reading here.
      if (BlockLength < ZIP_INBUFSIZE) return 0;  // the last block: end of the archive
      BlockStart += ZIP_INBUFSIZE;
      Pos -= ZIP_INBUFSIZE;
    }
    long n = Reader.ReadAt(BlockStart, Buffer, ZIP_INBUFSIZE);
    BlockLength = n < 0 ? 0 : n;
    Loaded = true;
  }
  *data = Buffer + Pos;
  return BlockLength - Pos;
}

long ZIPINPUT::Read(void* destination, long n) {
  unsigned char* out = static_cast<unsigned char*>(destination);
  long done = 0;
  while (done < n) {
    const unsigned char* data;
    long avail = Peek(&data);
    if (avail <= 0) break;
    long take = avail < n - done ? avail : n - done;
    memcpy(out + done, data, take);
    Consume(take);
    done += take;
  }
  return done;
}

bool ZIPDATA::Refill() {
  if (Left == 0) {
    AskedTooMuch = true;
    return false;
  }
  const unsigned char* data;
  long n = Input.Peek(&data);
  if (n <= 0) {
    Short = true;
    return false;
  }
  // Without this clamp the slice would reach into the next header. ZIPINPUT moves past the slice
  // at once, and ZIPDATA then hands it out through Current and Avail.
  if (static_cast<uint32_t>(n) > Left) n = static_cast<long>(Left);
  Input.Consume(n);
  Left -= static_cast<uint32_t>(n);
  Current = data;
  Avail = n;
  return true;
}

long ZIPDATA::Peek(const unsigned char** data) {
  if (Avail == 0 && !Refill()) return 0;
  *data = Current;
  return Avail;
}

ZIPOUTPUT::ZIPOUTPUT(unsigned char* window, ZIPWRITER* writer, uint32_t expected)
    : Window(window), Writer(writer), Expected(expected) {}

void ZIPOUTPUT::Copy(uint32_t distance, uint32_t length) {
  // Output is clipped at Expected.
  uint64_t left = Expected - (Total < Expected ? Total : Expected);
  if (length > left) length = static_cast<uint32_t>(left);
  while (length--) {
    unsigned char c = 0;
    // A distance beyond Total reads as zero, so a distance of 10 after 4 bytes of output yields
    // zeros.
    if (distance <= Total) c = Window[(Pos - distance) & (ZIP_WINDOWSIZE - 1)];
    Window[Pos++] = c;
    Total++;
    if (Pos == ZIP_WINDOWSIZE) Flush();
  }
}

void ZIPOUTPUT::Append(const unsigned char* data, uint32_t n) {
  uint64_t left = Expected - (Total < Expected ? Total : Expected);
  if (n > left) n = static_cast<uint32_t>(left);
  while (n > 0) {
    unsigned take = ZIP_WINDOWSIZE - Pos;
    if (take > n) take = n;
    memcpy(Window + Pos, data, take);
    Pos += take;
    Total += take;
    data += take;
    n -= take;
    if (Pos == ZIP_WINDOWSIZE) Flush();
  }
}

unsigned char* ZIPOUTPUT::Space(unsigned* n) {
  *n = ZIP_WINDOWSIZE - Pos;
  return Window + Pos;
}

bool ZIPOUTPUT::Commit(unsigned n) {
  // Unlike Append, Commit refuses the whole request instead of clipping it.
  if (Total + n > Expected) return false;
  Pos += n;
  Total += n;
  if (Pos == ZIP_WINDOWSIZE) Flush();
  return true;
}

void ZIPOUTPUT::Flush() {
  if (Pos > Flushed) {
    CrcValue = ZipCrc32(CrcValue, Window + Flushed, Pos - Flushed);
    if (Writer && !WriteFailed && !Writer->Write(Window + Flushed, Pos - Flushed))
      WriteFailed = true;
  }
  // The window keeps its bytes: the decompressors copy from them across the flush.
  if (Pos == ZIP_WINDOWSIZE) Pos = 0;
  Flushed = Pos;
}
