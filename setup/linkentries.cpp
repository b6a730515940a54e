// The link entries of the shortcuts step.
#include "setup/linkentries.h"

#include <cstring>

namespace SETUP {

namespace {

const char kBlanks[] = " \t";
const char kSearchPath[] = "%PATH%\\";

bool BeginsWith(const STRING& text, const char* prefix) {
  // A text shorter than the prefix never matches.
  int n = (int)strlen(prefix);
  return text.Length() >= n && text.Left(n) == prefix;
}

// Field n of an entry; "" when missing.
STRING Field(const STRING& entry, int n) {
  // A missing field comes back from GetToken as null and is turned into "".
  STRING field = entry.GetToken(n, ";");
  return field.NotNull() ? field : STRING("");
}

}  // namespace

STRING ListEntry(const STRING& list, int i) {
  // Only non-empty entries count. For "a| |b" with i 1, "a" takes i to 0, the blank token is
  // skipped, and "b" is returned.
  for (int n = 0;; n++) {
    STRING token = list.GetToken(n, "|");
    if (!token.NotNull()) return token;
    token.Strip('B', kBlanks);
    if (token.IsEmpty()) continue;
    if (i-- == 0) return token;
  }
}

bool ParseLinkEntry(const STRING& token, LINKENTRY& entry) {
  STRING text = token;
  text.Strip('B', kBlanks);
  entry.name = Field(text, 0);
  entry.target = Field(text, 1);
  entry.arguments = Field(text, 2);
  // Unlike the other fields, the icon keeps GetToken's null when missing.
  entry.icon = text.GetToken(3, ";");
  entry.internet = BeginsWith(entry.target, "http://") || BeginsWith(entry.target, "https://");
  // Only a first character of '#' marks the desktop.
  entry.desktop = !entry.internet && entry.target.Length() > 0 && entry.target.c_str()[0] == '#';
  entry.searchPath = false;
  entry.program = entry.target;
  if (!entry.internet) {
    // The marks come off before the library-search test, so that the desktop entry and a
    // "*" entry of a program on the search path find the same program as a plain entry.
    entry.program.Strip('L', "*#");
    if (BeginsWith(entry.program, kSearchPath)) {
      entry.searchPath = true;
      entry.program.DeleteLeft((int)strlen(kSearchPath));
    }
  }
  // A target made only of marks, such as "#", leaves no program, so the entry is refused.
  return entry.name.NotEmpty() && entry.program.NotEmpty();
}

void SplitIcon(const STRING& icon, STRING& file, int& index) {
  // "shell32.dll:3" gives "shell32.dll" and 3. "app.ico" gives index 0, and a null icon gives file
  // "".
  file = icon.GetToken(0, ":", GETTOKEN_NOTNULL);
  STRING number = icon.GetToken(1, ":");
  index = number.NotEmpty() ? number.ToInt() : 0;
}

STRING DesktopEntry(const STRING& startmenuOpts) {
  STRING desktop;
  STRING token;
  // Each match overwrites the last one, so the last "*" entry wins. "Run;*app.exe;-x;app.ico"
  // becomes "Run;#app.exe;-x".
  for (int i = 0; (token = ListEntry(startmenuOpts, i)).NotNull(); i++) {
    STRING target = Field(token, 1);
    if (!BeginsWith(target, "*")) continue;
    target.Strip('L', "*");
    desktop = Field(token, 0);
    desktop.Append(";#");
    desktop.Append(target);
    desktop.Append(";");
    desktop.Append(Field(token, 2));
  }
  return desktop;
}

STRING UninstallLinkEntry(const STRING& text, const STRING& appName, const STRING& iniKey) {
  // With "Remove $PROGRAM", "Orq" and "ORQ5" the result is "Remove Orq;setup.exe;-remove
  // ORQ5;setup.exe:1".
  STRING entry = text.NotNull() ? text : STRING("");
  entry.Replace("$PROGRAM", appName.NotNull() ? appName.c_str() : "", 1);
  entry.Append(";setup.exe;-remove ");
  entry.Append(iniKey.NotNull() ? iniKey.c_str() : "");
  entry.Append(";setup.exe:1");
  return entry;
}

STRING LinkEntryList(bool makeGroup, const STRING& startmenuOpts, const STRING& uninstallEntry,
                     const STRING& desktopEntry) {
  STRING list("");
  auto add = [&list](const STRING& entry) {
    // The separator goes in only after existing content, so add never puts "|" in front.
    if (list.NotEmpty()) list.Append("|");
    list.Append(entry);
  };
  // Without the group neither StartmenuOpts nor the uninstall entry is kept, so the desktop entry
  // may be all.
  if (makeGroup) {
    if (startmenuOpts.NotNull()) list = startmenuOpts;
    if (uninstallEntry.NotNull()) add(uninstallEntry);
  }
  if (desktopEntry.NotNull()) add(desktopEntry);
  return list;
}

STRING FirewallName(const STRING& startmenuOpts, const STRING& program, const STRING& appName) {
  STRING token;
  for (int i = 0; (token = ListEntry(startmenuOpts, i)).NotNull(); i++) {
    STRING target = Field(token, 1);
    // Only one "*" is removed before the comparison.
    if (BeginsWith(target, "*")) target.DeleteLeft(1);
    if (target == program) return Field(token, 0);
  }
  return appName;
}

STRING TrimLinkList(const STRING& list) {
  STRING trimmed = list.NotNull() ? list : STRING("");
  trimmed.Strip('B', "|");
  return trimmed;
}

}  // namespace SETUP
