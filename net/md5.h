// MD5: the 16 raw bytes of the MD5 digest (RFC 1321) of some data, as a byte STRING; and
// HMAC-MD5 (RFC 2104), which SMTP authentication by CRAM-MD5 needs.
#ifndef ZOLAN_NET_MD5_H
#define ZOLAN_NET_MD5_H

#include "foundation/strings.h"

class MD5 : public STRING {
public:
  // Empty: no digest.
  MD5();
  // Digest of length bytes of data; -1 = up to the NUL.
  MD5(const void* data, int length);

  // HMAC-MD5 of the data under the key (lengths -1 = up to the NUL); a key longer than one
  // block (64 bytes) is first replaced by its digest.
  static STRING Hmac(const void* key, int keyLength, const void* data, int dataLength);
};

#endif
