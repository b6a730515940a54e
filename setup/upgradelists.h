// What an update in place leaves behind: the files the installed version listed for removal
// that the new version no longer ships. Pure list work over the uninstall entry's values, so
// that the rules can be fed directly.
#ifndef ZOLAN_SETUP_UPGRADELISTS_H
#define ZOLAN_SETUP_UPGRADELISTS_H

#include "foundation/stringarray.h"
#include "foundation/strings.h"

namespace SETUP {

// The entries of the old UninstallFiles that the new list does not hold (names compared
// without regard to case, "/" and "\\" alike), that stay inside the installation folder and
// whose name is protected by neither the old UninstallProtect nor the new ProtectedFiles.
// Only listed files can come out: whatever the user made in the folder is never listed.
STRINGARRAY StaleFiles(const STRING& oldFiles, const STRING& newFiles, const STRING& oldProtect,
                       const STRING& newProtect);

// Bytes as the installed-programs list counts them: KiB, a started KiB counted in full, and
// no more than a 32-bit value holds.
unsigned long SizeInKiB(unsigned long long bytes);

// Today's date as InstallDate holds it: "YYYYMMDD" from the "YYYY-MM-DD" form.
STRING InstallDateValue(const STRING& isoDate);

}  // namespace SETUP

#endif
