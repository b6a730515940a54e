// The texts the copy engine writes into the uninstall entry and HKEY_CLASSES_ROOT, and the
// checks on the file names that setup.cfg hands it. Pure text work, so that the formats the
// uninstaller reads back can be tested without a registry or a disk.
//
// The lists use "|" between entries and none at their ends; the one exception is the
// removal file list, where each CopyToDest name is appended as "|" + name even to an empty
// list (the uninstaller skips the empty entry this leaves at the start).
#ifndef ZOLAN_SETUP_UNINSTALLENTRY_H
#define ZOLAN_SETUP_UNINSTALLENTRY_H

#include "foundation/strings.h"

namespace SETUP {

// Initial block of the list strings: a list of many members grows in steps this large, not
// in the default 96 bytes.
#define UNINSTALL_LIST_BLOCK 4096

// Appends entry, preceded by "|" when the list already has text.
void AppendListEntry(STRING& list, const char* entry);
// Appends "|" + name whatever the list holds (the CopyToDest rule).
void AppendCopiedFile(STRING& list, const char* name);
// Appends extension + "|" + class + "|" to the class list.
void AppendClassPair(STRING& classes, const STRING& extension, const STRING& className);
// The list without the "|" characters at its end.
STRING WithoutTrailingBars(const STRING& list);

// A member whose name ends in "dummy.tmp" (any case) only makes its folder exist.
bool IsDummyMember(const char* member);

// "\"<folder>\\Setup.exe\" -remove \"<key>\"".
STRING UninstallCommand(const STRING& installDir, const STRING& iniKey);
// The removal command without questions: UninstallCommand + " /QUIET".
STRING QuietUninstallCommand(const STRING& installDir, const STRING& iniKey);
// folder + "\\" + icon; without an icon the installed Setup.exe with its first icon, so that
// the list of installed programs never shows a broken icon path.
STRING DisplayIconPath(const STRING& installDir, const STRING& uninstallIcon);

// Percentage of done in total, 0 to 100, without overflow for archives of any size; 0 for
// an empty total.
int ProgressPercent(unsigned long long done, unsigned long long total);

// A file name that setup.cfg gives relative to the installation folder (CopyToDest,
// DeleteAfterExtract) and that must stay below it: no drive or stream (":"), no leading "\\"
// or "/", no component made only of dots and blanks ("..", and the "..." and ". ." that the
// system shortens to "..").
bool IsInsideName(const STRING& name);

// One entry of FileTypes: extension; class=description; open command; icon; options.
struct FILETYPE {
  STRING Extension;
  STRING ClassName;
  STRING Description;
  STRING OpenCommand;  // "{null}" (any case): no open command
  STRING Icon;
  STRING Options;      // "{textedit}" adds the edit verb
  bool HasOpenCommand() const;
  bool HasEditVerb() const;
};
// Parses one entry (blanks and tabs around it are removed); false unless the extension,
// class name, description, open command and icon all have text.
bool ParseFileType(const STRING& entry, FILETYPE* type);
// The folder as the base of the registered commands: trailing "\\" and "/" removed, then
// one "\\" appended.
STRING CommandBase(const STRING& installDir);

}  // namespace SETUP

#endif
