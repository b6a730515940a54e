// MD5 after RFC 1321, section 3: the message is padded with one 1 bit, zero bits and its
// length in bits (64 bits, little-endian) to a multiple of 64 bytes, and each block goes
// through four rounds of sixteen steps over the state A, B, C, D.
#include "net/md5.h"

#include <cstdint>
#include <cstring>

namespace {

// One MD5 input block is 64 bytes; the digest is 16 bytes, the four 32-bit state words written out
// low byte first.
const int kBlock = 64;
const int kDigest = 16;

// Per-step shift amounts, four per round.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|), the table of RFC 1321 section 3.4.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

// The shift amounts passed here come only from kShift and all lie between 4 and 23, so neither
// shift reaches 32.
uint32_t Rotate(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// One MD5 computation. State starts at the standard initial words and each Block call folds 64
// more bytes into it, so an object hashes one message and Run belongs on a fresh object.
struct DIGEST {
  uint32_t State[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

  void Block(const unsigned char* p) {
    uint32_t x[16];
    // The block is read as sixteen little-endian words: the bytes 01 02 03 04 give the word
    // 0x04030201.
    for (int i = 0; i < 16; i++)
      x[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16 |
             uint32_t(p[4 * i + 3]) << 24;
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    for (int i = 0; i < 64; i++) {
      // Steps 0-15, 16-31, 32-47 and 48-63 use the four round functions in turn, and k picks the
      // message word of the step: step 17 takes word (5*17+1)%16 = 6, step 50 takes (7*50)%16 =
      // 14.
      int round = i / 16;
      uint32_t f;
      int k;
      switch (round) {
        case 0: f = (b & c) | (~b & d); k = i; break;
        case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
        case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
        default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
      }
      uint32_t next = b + Rotate(a + f + x[k] + kSine[i], kShift[round][i % 4]);
      // The four words move one place each step, so after 64 steps a, b, c and d hold the block's
      // result.
      a = d;
      d = c;
      c = b;
      b = next;
    }
    // Adding the block result to the previous state chains the blocks; without it each block would
    // be hashed on its own.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
  }

  // Digest of the concatenation of two pieces (HMAC hashes a pad block followed by data).
  void Run(const unsigned char* first, size_t firstLength, const unsigned char* second,
           size_t secondLength, unsigned char out[kDigest]) {
    unsigned char block[kBlock];
    size_t filled = 0;
    uint64_t total = uint64_t(firstLength) + secondLength;
    const unsigned char* pieces[2] = {first, second};
    size_t lengths[2] = {firstLength, secondLength};
    // Both pieces stream through one 64-byte buffer as if they were joined. A whole block is
    // hashed straight from the input only while the buffer is empty; otherwise bytes fill the
    // buffer first. A 64-byte pad followed by 10 data bytes gives one direct Block call and 10
    // buffered bytes.
    for (int piece = 0; piece < 2; piece++) {
      const unsigned char* p = pieces[piece];
      size_t left = lengths[piece];
      while (left > 0) {
        if (filled == 0 && left >= size_t(kBlock)) {
          Block(p);
          p += kBlock;
          left -= kBlock;
          continue;
        }
        size_t take = kBlock - filled < left ? kBlock - filled : left;
        memcpy(block + filled, p, take);
        filled += take;
        p += take;
        left -= take;
        if (filled == size_t(kBlock)) {
          Block(block);
          filled = 0;
        }
      }
    }
    // The padding is a 0x80 byte, zeros, and the bit length in the last 8 bytes. With 55 bytes
    // left over, the 0x80 lands at index 55 and the length still fits. With 56 or more, filled
    // passes 56 and an extra block carries the length.
    block[filled++] = 0x80;
    if (filled > size_t(kBlock - 8)) {
      memset(block + filled, 0, kBlock - filled);
      Block(block);
      filled = 0;
    }
    memset(block + filled, 0, kBlock - 8 - filled);
    // The multiplication wraps modulo 2^64, which is the length field MD5 defines; the bytes go
    // out low byte first.
    uint64_t bits = total * 8;
    for (int i = 0; i < 8; i++) block[kBlock - 8 + i] = (unsigned char)(bits >> (8 * i));
    Block(block);
    // The digest is the state words A to D, each written low byte first.
    for (int i = 0; i < kDigest; i++) out[i] = (unsigned char)(State[i / 4] >> (8 * (i % 4)));
  }
};

// Null data counts as empty, and a negative length means measure up to the NUL, so -1 with "abc"
// gives 3.
size_t LengthOf(const void* data, int length) {
  if (!data) return 0;
  return length < 0 ? strlen(static_cast<const char*>(data)) : size_t(length);
}

void Digest(const void* first, size_t firstLength, const void* second, size_t secondLength,
            unsigned char out[kDigest]) {
  DIGEST().Run(static_cast<const unsigned char*>(first), firstLength,
               static_cast<const unsigned char*>(second), secondLength, out);
}

}  // namespace

MD5::MD5() : STRING("") {}

MD5::MD5(const void* data, int length) : STRING("") {
  unsigned char out[kDigest];
  // A fresh DIGEST per call, with no second piece.
  Digest(data, LengthOf(data, length), nullptr, 0, out);
  Make(kDigest, out);
}

STRING MD5::Hmac(const void* key, int keyLength, const void* data, int dataLength) {
  size_t keySize = LengthOf(key, keyLength);
  unsigned char k[kBlock] = {};
  // The key is brought to exactly one block. A key longer than 64 bytes becomes its 16-byte digest
  // followed by 48 zero bytes. A shorter key is copied and zero-filled, and a null or empty key
  // stays all zeros.
  if (keySize > size_t(kBlock))
    Digest(key, keySize, nullptr, 0, k);
  else if (keySize)
    memcpy(k, key, keySize);

  unsigned char pad[kBlock];
  // 0x36 and 0x5c are the HMAC inner and outer pad bytes. The result is MD5((key^outer pad) +
  // MD5((key^inner pad) + data)), each hash taken in one Run over two pieces without building a
  // joined buffer.
  for (int i = 0; i < kBlock; i++) pad[i] = k[i] ^ 0x36;
  unsigned char inner[kDigest];
  Digest(pad, kBlock, data, LengthOf(data, dataLength), inner);
  for (int i = 0; i < kBlock; i++) pad[i] = k[i] ^ 0x5c;
  unsigned char outer[kDigest];
  Digest(pad, kBlock, inner, kDigest, outer);
  return STRING(outer, kDigest);
}
