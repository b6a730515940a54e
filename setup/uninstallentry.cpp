// Formats of the uninstall entry and the FileTypes entries.
#include "setup/uninstallentry.h"

#include <cstring>

namespace SETUP {

namespace {

// A field of an entry; a missing field is empty.
STRING Field(const STRING& entry, int n, const char* separators) {
  return entry.GetToken(n, separators, GETTOKEN_NOTNULL);
}

// True only for a non-empty run of dots and blanks, so an empty component, such as the one between
// two adjacent separators or after a trailing one, does not count as dots here and IsInsideName
// lets it through.
bool OnlyDotsAndBlanks(const char* begin, const char* end) {
  if (begin == end)
    return false;
  for (const char* c = begin; c < end; c++)
    if (*c != '.' && *c != ' ')
      return false;
  return true;
}

}  // namespace

void AppendListEntry(STRING& list, const char* entry) {
  if (list.NotEmpty())
    list.Append("|");
  list.Append(entry);
}

// Unlike AppendListEntry, the bar is written even on an empty list, so the first name leaves an
// empty entry at the front, which ListEntries later drops.
void AppendCopiedFile(STRING& list, const char* name) {
  list.Append("|");
  list.Append(name);
}

// Every pair ends in a bar, so the class list carries a trailing one until WithoutTrailingBars
// strips it.
void AppendClassPair(STRING& classes, const STRING& extension, const STRING& className) {
  classes.Append(extension);
  classes.Append("|");
  classes.Append(className);
  classes.Append("|");
}

STRING WithoutTrailingBars(const STRING& list) {
  STRING out = list.NotNull() ? list : STRING("");
  out.Strip('R', "|");
  return out;
}

bool IsDummyMember(const char* member) {
  size_t length = strlen(member);
  // The suffix is nine characters long, so shorter names never match, and only the end is
  // compared, so xdummy.tmp counts as well.
  return length >= 9 && STRING(member + length - 9) == "dummy.tmp";
}

STRING UninstallCommand(const STRING& installDir, const STRING& iniKey) {
  return "\"" || installDir || "\\Setup.exe\" -remove \"" || iniKey || "\"";
}

STRING QuietUninstallCommand(const STRING& installDir, const STRING& iniKey) {
  return UninstallCommand(installDir, iniKey) || " /QUIET";
}

STRING DisplayIconPath(const STRING& installDir, const STRING& uninstallIcon) {
  if (uninstallIcon.IsEmpty())
    return installDir || "\\Setup.exe,0";
  return installDir || "\\" || uninstallIcon;
}

int ProgressPercent(unsigned long long done, unsigned long long total) {
  if (total == 0)
    return 0;
  if (done >= total)
    return 100;
  // done < total, so done * 100 only overflows for totals above 2^57 bytes.
  if (done <= ~0ULL / 100)
    return static_cast<int>(done * 100 / total);
  // Reached only when done exceeds ~0ULL / 100 while still below total, so total is at least 100,
  // total / 100 is at least 1 and the division is defined; dividing total first trades a little
  // precision for no overflow.
  return static_cast<int>(done / (total / 100));
}

bool IsInsideName(const STRING& name) {
  if (name.IsEmpty())
    return false;
  const char* text = name.c_str();
  if (text[0] == '\\' || text[0] == '/' || strchr(text, ':'))
    return false;
  const char* begin = text;
  for (;;) {
    // Each pass takes one component up to the next separator of either kind; for sub\..\x the
    // second component is .., so the name is refused.
    const char* end = begin + strcspn(begin, "\\/");
    if (OnlyDotsAndBlanks(begin, end))
      return false;
    if (!*end)
      return true;
    begin = end + 1;
  }
}

bool FILETYPE::HasOpenCommand() const { return OpenCommand != "{null}"; }

bool FILETYPE::HasEditVerb() const { return Options.Pos("{textedit}") >= 0; }

bool ParseFileType(const STRING& entry, FILETYPE* type) {
  STRING trimmed = entry.NotNull() ? entry : STRING("");
  // Only the whole entry is trimmed, so blanks next to a ';' or '=' stay inside the fields; every
  // field is written into type even when the function then returns false.
  trimmed.Strip('B', " \t");
  type->Extension = Field(trimmed, 0, ";");
  STRING named = Field(trimmed, 1, ";");
  type->ClassName = Field(named, 0, "=");
  type->Description = Field(named, 1, "=");
  type->OpenCommand = Field(trimmed, 2, ";");
  type->Icon = Field(trimmed, 3, ";");
  type->Options = Field(trimmed, 4, ";");
  return type->Extension.NotEmpty() && type->ClassName.NotEmpty() && type->Description.NotEmpty() &&
         type->OpenCommand.NotEmpty() && type->Icon.NotEmpty();
}

STRING CommandBase(const STRING& installDir) {
  STRING base = installDir.NotNull() ? installDir : STRING("");
  // An empty or null folder yields a single backslash.
  base.Strip('R', "\\/");
  base.Append("\\");
  return base;
}

}  // namespace SETUP
