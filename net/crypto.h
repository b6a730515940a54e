// BLOWFISH: Blowfish in CBC mode over OpenSSL's libcrypto, and HexLines for writing cipher
// bytes as text.
//
// Each direction keeps its own chaining value, starting at 8 zero bytes and carried from call
// to call, so a long text can be encrypted in pieces. Lengths must be multiples of 8.
#ifndef ZOLAN_CRYPTO_H
#define ZOLAN_CRYPTO_H

#include <openssl/blowfish.h>

#include "foundation/strings.h"

class BLOWFISH {
public:
  // key of length bytes (-1: up to the NUL); the length must be a multiple of 8.
  BLOWFISH(const char* key, int length = -1);
  // Input and output may be the same buffer.
  void Encrypt(const void* input, void* output, int length);
  void Decrypt(const void* input, void* output, int length);

private:
  BF_KEY EncryptKey;
  unsigned char EncryptIv[8];
  BF_KEY DecryptKey;
  unsigned char DecryptIv[8];
};

// Two lower-case hexadecimal digits per byte, CR LF after every 30 bytes and at the end
// (length -1: up to the NUL).
STRING HexLines(const void* data, int length = -1);

#endif
