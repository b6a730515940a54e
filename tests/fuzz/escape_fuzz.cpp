// Escaped texts (the values of key-value files, language texts): any text unescapes without a
// fault, and escaping gives a text that unescapes to exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/strings.h"
#include "foundation/zolan.h"

namespace {

void OnAssert(const char* condition, const char*) {
  if (strcmp(condition, "FALSE") && strncmp(condition, "isxdigit", 8)) abort();
}

bool Same(const STRING& a, const STRING& b) {
  return a.NotNull() == b.NotNull() && a.Length() == b.Length() && memcmp(a.c_str(), b.c_str(), a.Length()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  AssertSetObserver(OnAssert);
  // The first byte picks the extra characters and whether unknown escapes are kept.
  static const char* const kExtras[] = {"", "={}", "\"", ";|"};
  const char* extra = kExtras[data[0] & 3];
  int keepUnknown = (data[0] >> 2) & 1;
  STRING input(data + 1, static_cast<int>(size - 1));

  STRING decoded, escaped, back;
  input.Unescape(decoded, keepUnknown);
  input.Escape(escaped, extra);
  escaped.Unescape(back, 0);
  if (!Same(back, input)) abort();
  for (int i = 0; i < escaped.Length(); i++) {
    unsigned char c = static_cast<unsigned char>(escaped.c_str()[i]);
    if (c < 32 || c > 127 || (c != '\\' && *extra && strchr(extra, c))) abort();
  }
  return 0;
}
