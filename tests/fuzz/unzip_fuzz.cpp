// Archives: the listing and the extraction of every member, over memory. A fault is anything
// the sanitizers catch, a path made outside the destination, a result code the extractor
// does not document, or an entry table that breaks its own limits.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memoryhost.h"
#include "unzip/zipextract.h"

namespace {

bool Documented(int code) {
  static const int kCodes[] = {0, 1, 2, 3, 4, 5, 9, 10, 11, 50, 51, 76};
  for (int known : kCodes)
    if (code == known) return true;
  return false;
}

void CheckTable(const UNZIPTABLE& table) {
  if (table.Count < 0 || table.Count >= UNZIPTABLE_SLOTS) abort();
  uint32_t total = 0;
  for (int i = 0; i < UNZIPTABLE_SLOTS; i++) {
    if (!memchr(table.Names[i], 0, UNZIPTABLE_NAMESIZE)) abort();
    // Listed members have names (an empty one would end the list); the slots behind are empty.
    if ((i < table.Count) != (table.Names[i][0] != 0)) abort();
    total += table.Sizes[i];
  }
  if (total != table.Total) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static UNZIPTABLE table;
  MEMORYHOST host(data, size, "fuzz.zip", "dest");
  const char* list[] = {"unzip", "-v", "fuzz.zip"};
  if (!Documented(unzip_run(host, table, 3, list))) abort();
  CheckTable(table);
  const char* extract[] = {"unzip", "-qq", "fuzz.zip", "-d", "dest"};
  if (!Documented(unzip_run(host, table, 5, extract))) abort();
  if (!host.Escaped().empty()) abort();
  return 0;
}
