#include "unzip/ziptable.h"

#include <cstring>

void UNZIPTABLE::Clear() {
  memset(Names, 0, sizeof Names);
  memset(Sizes, 0, sizeof Sizes);
  Total = 0;
  Count = 0;
}

bool UNZIPTABLE::Add(const char* name, uint32_t size) {
  size_t length = strlen(name);
  // An empty name would end the list there and hide the members behind it.
  if (Count >= UNZIPTABLE_SLOTS - 1 || length == 0 || length >= UNZIPTABLE_NAMESIZE || size > UINT32_MAX - Total)
    return false;
  memcpy(Names[Count], name, length + 1);
  Sizes[Count] = size;
  Total += size;
  Count++;
  return true;
}
