// What an update in place removes, and the sizes and dates of the installed-programs entry.
#include "setup/upgradelists.h"

#include <string.h>

#include "setup/uninstalllists.h"

namespace SETUP {

namespace {

STRING Comparable(const STRING& name) {
  STRING text = name;
  text.Replace("/", "\\", 1);
  return text;
}

bool Listed(const STRING& file, const STRINGARRAY& list) {
  STRING wanted = Comparable(file);
  for (int i = 0; i < list.Count(); i++)
    if (_stricmp(Comparable(list.Get(i)).c_str(), wanted.c_str()) == 0)
      return true;
  return false;
}

}  // namespace

STRINGARRAY StaleFiles(const STRING& oldFiles, const STRING& newFiles, const STRING& oldProtect,
                       const STRING& newProtect) {
  // FilesToRemove has already dropped names that leave the folder and those the old protect list
  // covers; checking against stale keeps a name listed twice from coming out twice.
  STRINGARRAY candidates = FilesToRemove(oldFiles, oldProtect);
  STRINGARRAY shipped = ListEntries(newFiles);
  STRINGARRAY newProtected = ListEntries(newProtect);
  STRINGARRAY stale;
  for (int i = 0; i < candidates.Count(); i++) {
    const STRING& file = candidates.Get(i);
    if (!Listed(file, shipped) && !IsProtected(file, newProtected) && !Listed(file, stale))
      stale.Add(file);
  }
  return stale;
}

unsigned long SizeInKiB(unsigned long long bytes) {
  // A started KiB counts in full: 1025 bytes gives 2, 1024 gives 1, and 0 stays 0.
  unsigned long long kib = bytes / 1024 + (bytes % 1024 ? 1 : 0);
  return kib > 0xFFFFFFFFull ? 0xFFFFFFFFul : (unsigned long)kib;
}

STRING InstallDateValue(const STRING& isoDate) {
  STRING value = isoDate;
  value.Replace("-", "", 1);
  return value;
}

}  // namespace SETUP
