// Base64 texts (binary values of key-value files, the CRAM-MD5 challenge): any text decodes
// without a fault; encoding, with or without line breaks, decodes to exactly its bytes, and
// a decoded text encodes to a form that decodes to it again.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/strings.h"
#include "foundation/zolan.h"

namespace {

void OnAssert(const char*, const char*) { abort(); }

bool Same(const STRING& a, const STRING& b) {
  return a.NotNull() == b.NotNull() && a.Length() == b.Length() && memcmp(a.c_str(), b.c_str(), a.Length()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  AssertSetObserver(OnAssert);
  int lineBreaks = data[0] & 1;
  STRING input(data + 1, static_cast<int>(size - 1));

  STRING decoded, encoded, back;
  input.FromBase64(decoded);
  decoded.ToBase64(encoded, lineBreaks);
  encoded.FromBase64(back);
  if (!Same(back, decoded)) abort();

  input.ToBase64(encoded, lineBreaks);
  encoded.FromBase64(back);
  if (!Same(back, input)) abort();
  if (encoded.Length() % (lineBreaks ? 2 : 4) != 0) abort();
  return 0;
}
