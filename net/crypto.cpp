// Blowfish-CBC through libcrypto's low-level interface (deprecated there in favour of EVP,
// which would need the legacy provider loaded at run time; this file is built with
// deprecation warnings off).
#include "net/crypto.h"

#include <cstring>

#include "foundation/zolan.h"

BLOWFISH::BLOWFISH(const char* key, int length) {
  if (length < 0)
    length = (int)strlen(key);
  ASSERTTEXT(length % 8 == 0, "len%8==0", nullptr);
  BF_set_key(&EncryptKey, length, (const unsigned char*)key);
  BF_set_key(&DecryptKey, length, (const unsigned char*)key);
  memset(EncryptIv, 0, sizeof EncryptIv);
  memset(DecryptIv, 0, sizeof DecryptIv);
}

void BLOWFISH::Encrypt(const void* input, void* output, int length) {
  ASSERTTEXT(length % 8 == 0, "len%8==0", nullptr);
  BF_cbc_encrypt((const unsigned char*)input, (unsigned char*)output, length, &EncryptKey,
                 EncryptIv, BF_ENCRYPT);
}

void BLOWFISH::Decrypt(const void* input, void* output, int length) {
  ASSERTTEXT(length % 8 == 0, "len%8==0", nullptr);
  BF_cbc_encrypt((const unsigned char*)input, (unsigned char*)output, length, &DecryptKey,
                 DecryptIv, BF_DECRYPT);
}

STRING HexLines(const void* data, int length) {
  const unsigned char* bytes = (const unsigned char*)data;
  if (length < 0)
    length = (int)strlen((const char*)data);
  static const char digits[] = "0123456789abcdef";
  // Two digits per byte and a CR LF for every started line of 30 bytes.
  int lines = (length + 29) / 30;
  STRING out;
  out.Make(2 * length + 2 * lines);
  char* p = out.Data();
  if (!p)
    return out;
  for (int i = 0; i < length; i++) {
    *p++ = digits[bytes[i] >> 4];
    *p++ = digits[bytes[i] & 15];
    if ((i + 1) % 30 == 0 || i + 1 == length) {
      *p++ = '\r';
      *p++ = '\n';
    }
  }
  return out;
}
