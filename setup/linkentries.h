// The link entries of the shortcuts step: StartmenuOpts and the entries the step adds to
// it, parsed and put together without touching the system.
//
// An entry is "name;target;arguments;icon" (the last two may be missing); entries of a list
// are separated by "|", with blanks and tabs around an entry removed and empty ones skipped.
#ifndef ZOLAN_SETUP_LINKENTRIES_H
#define ZOLAN_SETUP_LINKENTRIES_H

#include "foundation/strings.h"

namespace SETUP {

struct LINKENTRY {
  STRING name;       // file name of the link without extension, also its description
  STRING target;     // as written in the entry
  STRING arguments;  // "" when missing
  STRING icon;       // "file:index", null when missing (the target's own icon)
  bool internet;     // an http:// or https:// address: an internet shortcut
  bool desktop;      // "#": a link on the desktop rather than in the group
  bool searchPath;   // "%PATH%\": a program the system's library search finds
  // The program: the target without its leading "*" and "#" marks, and without "%PATH%\"
  // for a program of the library search; the address for an internet shortcut.
  STRING program;
};

// The entry of one token; false when it has no name or no target (nothing a link could be
// made of).
bool ParseLinkEntry(const STRING& token, LINKENTRY& entry);
// Icon file (the part before ":", "" when none) and index (after ":", 0 when none).
void SplitIcon(const STRING& icon, STRING& file, int& index);
// The i-th non-empty entry of a list, trimmed; null when there are no more.
STRING ListEntry(const STRING& list, int i);

// The desktop entry offered by the desktop check box: from the last entry whose target
// begins with "*", "name;#target;arguments" (target without "*", icon dropped); null when
// no entry begins with "*".
STRING DesktopEntry(const STRING& startmenuOpts);
// The uninstall link: text (every "$PROGRAM" replaced by appName) followed by
// ";setup.exe;-remove <iniKey>;setup.exe:1".
STRING UninstallLinkEntry(const STRING& text, const STRING& appName, const STRING& iniKey);
// The entries to make: with the group StartmenuOpts and then the uninstall entry (null: none),
// then the desktop entry (null: none), joined by "|".
STRING LinkEntryList(bool makeGroup, const STRING& startmenuOpts, const STRING& uninstallEntry,
                     const STRING& desktopEntry);
// The firewall's name for a program: the name of the first StartmenuOpts entry whose target,
// without one leading "*", is the program (without regard to case), else appName.
STRING FirewallName(const STRING& startmenuOpts, const STRING& program, const STRING& appName);
// The list without "|" at either end.
STRING TrimLinkList(const STRING& list);

}  // namespace SETUP

#endif
