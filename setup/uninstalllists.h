// What the uninstaller makes of the uninstall entry's lists and of the folders it is handed,
// kept apart from the registry and the disk so that each rule can be fed directly.
//
// The entry's lists are the ones the copy engine writes (uninstallentry.h): entries between
// "|" characters, where an empty entry (the leading one of the removal file list, a class
// list's trailing bar) means nothing.
#ifndef ZOLAN_SETUP_UNINSTALLLISTS_H
#define ZOLAN_SETUP_UNINSTALLLISTS_H

#include "foundation/stringarray.h"
#include "foundation/strings.h"

namespace SETUP {

// The non-empty entries of a "|" list, in order; a null list has none.
STRINGARRAY ListEntries(const STRING& list);

// The text after the last "\\" or "/" of a path.
STRING NamePart(const STRING& path);

// An UninstallProtect entry protects a file when the whole entry equals the file's name part
// (any case), in whatever folder the file lies; patterns and ";" fields match nothing.
bool IsProtected(const STRING& file, const STRINGARRAY& protect);

// The UninstallFiles entries the removal deletes, relative to the installation folder: the
// non-empty ones that stay inside it (IsInsideName) and are not protected.
STRINGARRAY FilesToRemove(const STRING& files, const STRING& protect);

// The folders (relative, "\\" between components) that hold the given relative files and
// every folder above them up to the installation folder, each once, deepest first: the
// order in which emptied folders can be removed.
STRINGARRAY FoldersDeepestFirst(const STRINGARRAY& files);

// A folder in a comparable form: "/" turned into "\\", trailing separators removed.
STRING CanonicalFolder(const STRING& folder);

// Whether removing everything may delete the tree below folder: it must be an absolute
// path (drive letter or \\server\share) with no "." or ".." component, not a drive or share
// root, and neither equal to nor above any of the system folders in forbidden (the Windows
// folder, Program Files, the profiles, Programs, the desktop, ...). Existence is the
// caller's check.
bool MayDeleteTree(const STRING& folder, const STRINGARRAY& forbidden);

// Whether folder is outer or lies below it (any case, either separator).
bool IsSameOrBelowFolder(const STRING& folder, const STRING& outer);

// The product's data folder goes only when it is exactly one of the two places the product
// keeps its data in (AppData or Common AppData joined with company and key).
bool IsOwnDataFolder(const STRING& data, const STRING& user, const STRING& common);

// The link names of UninstallStartmenuFiles or UninstallDesktopFiles the removal deletes in
// their folder: plain file names only (no folder part, no drive, not made of dots).
STRINGARRAY LinkNames(const STRING& links);

// The UninstallRootClasses entries the removal deletes below HKEY_CLASSES_ROOT: the non-empty
// ones that name one key directly below it (no "\\"), never the keys the system itself keeps
// there for every program ("*", CLSID, Interface, TypeLib, AppID, Folder, Directory, Drive,
// AllFilesystemObjects, ...): a damaged entry must not take the machine's registrations along.
STRINGARRAY ClassesToRemove(const STRING& classes);

// The company the settings of a product lie under: "Dunmo" for keys beginning with
// "Mailbarrow" (any case), otherwise "Zolan".
STRING CompanyFor(const STRING& key);

// The feedback mail's addresses taken from UninstallEmail ("recipient;server").
struct FEEDBACKADDRESS {
  STRING Recipient;
  STRING Server;
  STRING Sender;  // "anonymous@" + the recipient's domain
};
// False (address left as it was) unless the recipient has an "@" and the server has a ".".
bool ParseFeedbackAddress(const STRING& uninstallEmail, FEEDBACKADDRESS* address);
// UninstallEmail when the entry names none: our uninstall mailbox and its server.
#define UNINSTALL_DEFAULT_EMAIL "uninstall@zolansoft.com;mail.zolansoft.com"
// "<product> V<version> uninstall"; version "0.00" when empty.
STRING FeedbackSubject(const STRING& appName, const STRING& version);

// The arguments of the final run that an interactive first run starts from the temporary
// folder (an unattended run removes by itself).
STRING FinalRunParameters(const STRING& key);

// Text with every occurrence of find replaced (any case).
STRING ReplacedText(const char* text, const char* find, const STRING& replacement);

}  // namespace SETUP

#endif
