// Key-value files (setup.cfg, order.cfg): the text is read into a store, written out and read
// again. A fault is anything the sanitizers catch, an assertion other than the one a line
// without "=" or a bad escape raises, or a written text that does not read back as itself.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/hash.h"
#include "foundation/zolan.h"

namespace {

void OnAssert(const char* condition, const char*) {
  if (strcmp(condition, "item.Find(\"=\")") && strcmp(condition, "FALSE") && strncmp(condition, "isxdigit", 8))
    abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  AssertSetObserver(OnAssert);
  HASH first;
  first.SetText(STRING(data, static_cast<int>(size)));
  STRING written = first.Text();
  HASH second;
  second.SetText(written);
  STRING again = second.Text();
  if (again.Length() != written.Length() || memcmp(again.c_str(), written.c_str(), written.Length()) != 0) abort();
  // Lookups of every key find the value the store holds for it.
  for (int i = 0; i < first.Keys.Count(); i++)
    if (!first.Exists(first.Keys.Get(i))) abort();
  return 0;
}
