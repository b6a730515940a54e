// The texts and rules of the Orq hook that need no system: the product's "admin.ini", the
// subsystem codes of the start configuration, the folder rewrite in the product's
// configuration files, and the checks that keep the hook's deletions inside their folders.
#ifndef ZOLAN_ORQADMIN_H
#define ZOLAN_ORQADMIN_H

#include "foundation/strings.h"

namespace SETUP {

// "admin.ini" as the user-folder page writes it, up to the "SetupSubsystems" line (which has
// no line end). scriptFolder: the installation's "Script" folder when the data folder is the
// installation folder and that folder exists, else null; shared: choice 4 (all users).
STRING OrqAdminText(const STRING& dataFolder, const STRING& scriptFolder, bool shared,
                    const STRING& defaultConfig, const STRING& subsystem1,
                    const STRING& subsystem2);
// The line appended after the migration: 1 when the old data was carried over, else 2.
STRING OrqForceWorkdirText(bool migrated);
// "admin.ini" of an installation that skipped the two pages (an update, or existing data).
STRING OrqSkippedAdminText();

// The three-character subsystem codes of a start configuration (1 to 5) and the index of the
// product list: the third character is "0" for index 0, "2" for index 2, else "1".
void OrqSubsystemCodes(const STRING& defaultConfig, int listIndex, STRING& subsystem1,
                       STRING& subsystem2);

// Rewrites, in data, every value of key that starts with oldFolder: key="<oldFolder>... becomes
// key="<replacement>.... The key must stand on its own (ScriptPath is not Path) and oldFolder
// must end there (at a separator or the closing quote), so C:\Orq2 is not taken for C:\Orq.
// Key and folder compare without regard to case; every other byte stays as it was. Returns
// the number of values rewritten.
int OrqRewriteFolder(BINARY& data, const char* key, const STRING& oldFolder,
                     const char* replacement);

// A path in the form the checks compare: "/" as "\", no trailing separator (a drive root
// keeps "C:"), null when it has a "." or ".." component or is empty.
STRING OrqCanonicalPath(const STRING& path);
// Whether folder lies strictly below parent (both canonical; case ignored).
bool OrqIsBelow(const STRING& folder, const STRING& parent);
// Whether the old program group may be emptied and removed: it lies strictly below one of the
// Programs folders and is not the desktop. Empty entries of programs are ignored.
bool OrqGroupRemovable(const STRING& group, const STRING* programs, int count,
                       const STRING& desktop);
// Whether a user files folder may be deleted as a tree: it is no drive or share root, and
// neither equals nor contains any of the protected folders (profiles, Windows, program files).
bool OrqTreeDeletable(const STRING& folder, const STRING* protectedFolders, int count);

}  // namespace SETUP

#endif
