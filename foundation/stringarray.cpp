// STRINGARRAY: splitting and ordering of texts (loading is in textfiles.cpp).
#include "foundation/stringarray.h"

#include <cstring>

#include "foundation/zolan.h"

namespace {

const int kInitialSlots = 64;
const int kGrowBy = 64;

}  // namespace

STRINGARRAY::STRINGARRAY() : DYNARRAY<STRING>(kInitialSlots, kGrowBy) { SetTypeName("STRINGARRAY"); }

// Every separator byte ends a segment. "a,,b" with "," gives "a", "" and "b", a trailing separator
// adds an empty last entry, and null separators keep the whole text as one entry. A null source
// raises the assertion and leaves the array empty.
STRINGARRAY::STRINGARRAY(const STRING& source, const char* separators) : STRINGARRAY() {
  if (!source.NotNull()) {
    ASSERT(source.NotNull(), "");
    return;
  }
  const char* text = source.c_str();
  const char* set = separators ? separators : "";
  const char* segment = text;
  for (const char* p = text; *p; p++) {
    if (!strchr(set, *p)) continue;
    Add(STRING(segment, static_cast<int>(p - segment)));
    segment = p + 1;
  }
  Add(STRING(segment, static_cast<int>(strlen(segment))));
}

int STRINGARRAY::Compare(const STRING& a, const STRING& b, int flags) const {
  // Numeric order by ToInt, so "10" sorts after "9".
  if (flags & STRINGARRAY_NUMERIC) {
    int x = a.ToInt(), y = b.ToInt();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (flags & STRINGARRAY_NOCASE) return a < b ? -1 : (a > b ? 1 : 0);
  // The default order is byte-wise. A null entry compares as the six bytes "<NULL>", and equal
  // prefixes are ordered by length.
  const char* pa = a.NotNull() ? a.c_str() : "<NULL>";
  const char* pb = b.NotNull() ? b.c_str() : "<NULL>";
  int la = a.NotNull() ? a.Length() : 6, lb = b.NotNull() ? b.Length() : 6;
  int rc = memcmp(pa, pb, la < lb ? la : lb);
  if (rc) return rc;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}
