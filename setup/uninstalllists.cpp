// The uninstall entry's lists and the safety rules of the removal.
#include "setup/uninstalllists.h"

#include <cstring>

#include "setup/uninstallentry.h"

namespace SETUP {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:" (after trailing separators went) or "\\server\share".
bool IsRoot(const STRING& canonical) {
  const char* s = canonical.c_str();
  if (canonical.Length() == 2 && s[1] == ':')
    return true;
  // For a UNC path the backslashes after the leading two are counted: \\server and \\server\share
  // have at most one and are roots, while \\server\share\app has two and is not.
  if (canonical.Length() > 2 && s[0] == '\\' && s[1] == '\\') {
    int separators = 0;
    for (const char* c = s + 2; *c; c++)
      if (*c == '\\')
        separators++;
    return separators <= 1;
  }
  return false;
}

bool IsAbsolute(const STRING& canonical) {
  const char* s = canonical.c_str();
  // A drive path needs a letter, a colon and a backslash, so a drive-relative form such as C:app
  // is not absolute; any other path must start with two backslashes.
  if (canonical.Length() >= 3 && s[1] == ':' && s[2] == '\\')
    return (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z');
  return canonical.Length() > 2 && s[0] == '\\' && s[1] == '\\';
}

// "." or ".." (or the "..." the system shortens) as a component anywhere.
bool HasDotComponent(const STRING& canonical) {
  const char* s = canonical.c_str();
  const char* start = s;
  // The loop runs up to and including the terminating zero so that the last component is checked
  // too; empty components between doubled backslashes are skipped, and a component of blanks alone
  // also counts.
  for (const char* c = s;; c++) {
    if (*c == '\\' || *c == 0) {
      if (c > start) {
        bool dots = true;
        for (const char* d = start; d < c; d++)
          if (*d != '.' && *d != ' ')
            dots = false;
        if (dots)
          return true;
      }
      if (*c == 0)
        break;
      start = c + 1;
    }
  }
  return false;
}

// Whether inner lies below outer or equals it (canonical forms).
bool IsSameOrBelow(const STRING& inner, const STRING& outer) {
  if (outer.IsEmpty() || inner.Length() < outer.Length())
    return false;
  if (inner.Left(outer.Length()) != outer)
    return false;
  // The boundary check keeps a mere prefix from matching: C:\App against C:\Apps fails because the
  // next character is s, not a backslash.
  return inner.Length() == outer.Length() || inner.c_str()[outer.Length()] == '\\';
}

}  // namespace

STRINGARRAY ListEntries(const STRING& list) {
  STRINGARRAY entries;
  if (list.IsEmpty())
    return entries;
  // The loop below drops any empty pieces, such as the leading one that AppendCopiedFile leaves.
  STRINGARRAY all(list, "|");
  for (int i = 0; i < all.Count(); i++)
    if (all.Get(i).NotEmpty())
      entries.Add(all.Get(i));
  return entries;
}

STRING NamePart(const STRING& path) {
  const char* s = path.NotNull() ? path.c_str() : "";
  const char* name = s;
  for (const char* c = s; *c; c++)
    if (IsSeparator(*c))
      name = c + 1;
  return STRING(name);
}

bool IsProtected(const STRING& file, const STRINGARRAY& protect) {
  // Only the name part is compared, so a protect entry that holds a folder never equals anything.
  STRING name = NamePart(file);
  for (int i = 0; i < protect.Count(); i++)
    if (protect.Get(i) == name)
      return true;
  return false;
}

STRINGARRAY FilesToRemove(const STRING& files, const STRING& protect) {
  STRINGARRAY protectedNames = ListEntries(protect);
  STRINGARRAY listed = ListEntries(files);
  STRINGARRAY remove;
  for (int i = 0; i < listed.Count(); i++) {
    const STRING& file = listed.Get(i);
    if (IsInsideName(file) && !IsProtected(file, protectedNames))
      remove.Add(file);
  }
  return remove;
}

STRINGARRAY FoldersDeepestFirst(const STRINGARRAY& files) {
  STRINGARRAY folders;
  for (int i = 0; i < files.Count(); i++) {
    STRING folder = files.Get(i);
    folder.Replace("/", "\\", 1);
    for (;;) {
      const char* last = folder.NotNull() ? strrchr(folder.c_str(), '\\') : nullptr;
      // Each pass cuts off the last component. A file with no separator gives no folder, and a cut
      // at position 0 (a leading backslash) ends the walk, so an empty folder is never added;
      // a\b\c.txt adds a\b and then a.
      int cut = last ? (int)(last - folder.c_str()) : -1;
      if (cut <= 0)
        break;
      folder = folder.Left(cut);
      bool known = false;
      // The linear search keeps each folder once, in the order it first appears.
      for (int k = 0; k < folders.Count() && !known; k++)
        known = folders.Get(k) == folder;
      if (!known)
        folders.Add(folder);
    }
  }
  // Deeper folders have more separators; a stable insertion sort keeps the list's order
  // among folders of one depth.
  for (int i = 1; i < folders.Count(); i++)
    for (int j = i; j > 0; j--) {
      auto depth = [](const STRING& f) {
        int n = 0;
        for (const char* c = f.c_str(); *c; c++)
          n += *c == '\\';
        return n;
      };
      // A folder stops moving once it is no deeper than its left neighbour, so a\b (depth 1) moves
      // ahead of a (depth 0) while folders of equal depth keep their order.
      if (depth(folders.Get(j)) <= depth(folders.Get(j - 1)))
        break;
      folders.Swap(j, j - 1);
    }
  return folders;
}

STRING CanonicalFolder(const STRING& folder) {
  STRING out = folder.NotNull() ? folder : STRING("");
  out.Replace("/", "\\", 1);
  while (out.Length() > 0 && out.c_str()[out.Length() - 1] == '\\')
    out.SetLength(out.Length() - 1);
  return out;
}

bool MayDeleteTree(const STRING& folder, const STRINGARRAY& forbidden) {
  STRING canonical = CanonicalFolder(folder);
  if (!IsAbsolute(canonical) || IsRoot(canonical) || HasDotComponent(canonical))
    return false;
  for (int i = 0; i < forbidden.Count(); i++) {
    STRING system = CanonicalFolder(forbidden.Get(i));
    // The folder is refused when a system folder lies below it or equals it: a forbidden folder
    // itself cannot be deleted, but a folder below it passes, since the forbidden one is not below
    // that.
    if (system.NotEmpty() && IsSameOrBelow(system, canonical))
      return false;
  }
  return true;
}

bool IsSameOrBelowFolder(const STRING& folder, const STRING& outer) {
  return IsSameOrBelow(CanonicalFolder(folder), CanonicalFolder(outer));
}

bool IsOwnDataFolder(const STRING& data, const STRING& user, const STRING& common) {
  STRING canonical = CanonicalFolder(data);
  // An empty data folder never matches, even when one of the folders compared against is empty
  // too.
  if (canonical.IsEmpty())
    return false;
  return canonical == CanonicalFolder(user) || canonical == CanonicalFolder(common);
}

STRINGARRAY LinkNames(const STRING& links) {
  STRINGARRAY listed = ListEntries(links);
  STRINGARRAY names;
  for (int i = 0; i < listed.Count(); i++) {
    const STRING& name = listed.Get(i);
    // Being equal to its own name part rules out any folder part.
    if (IsInsideName(name) && NamePart(name) == name)
      names.Add(name);
  }
  return names;
}

STRINGARRAY ClassesToRemove(const STRING& classes) {
  static const char* const kSystemKeys[] = {"*", "AllFilesystemObjects", "AppID", "CLSID", "Directory", "Drive",
                                            "exefile", "Folder", "Interface", "MIME", "Network", "Protocols",
                                            "SystemFileAssociations", "TypeLib", "Unknown"};
  STRINGARRAY listed = ListEntries(classes);
  STRINGARRAY remove;
  for (int i = 0; i < listed.Count(); i++) {
    const STRING& name = listed.Get(i);
    // Any separator means a subkey rather than a key directly below the root, and such a name is
    // never removed.
    bool system = name.Pos("\\") >= 0 || name.Pos("/") >= 0;
    for (const char* key : kSystemKeys)
      system = system || name == key;
    if (!system)
      remove.Add(name);
  }
  return remove;
}

STRING CompanyFor(const STRING& key) {
  // Keys shorter than ten characters always get the default company.
  if (key.Length() >= 10 && key.Left(10) == "Mailbarrow")
    return STRING("Dunmo");
  return STRING("Zolan");
}

bool ParseFeedbackAddress(const STRING& uninstallEmail, FEEDBACKADDRESS* address) {
  STRING recipient = uninstallEmail.GetToken(0, ";", GETTOKEN_NOTNULL);
  STRING server = uninstallEmail.GetToken(1, ";", GETTOKEN_NOTNULL);
  int at = recipient.Pos("@");
  if (at < 0 || server.Pos(".") < 0)
    return false;
  STRING domain = recipient.Mid(at + 1);
  // The domain is the text after the first @, cut at a second @ when there is one.
  int second = domain.Pos("@");
  if (second >= 0)
    domain = domain.Left(second);
  address->Recipient = recipient;
  address->Server = server;
  address->Sender = "anonymous@" || domain;
  return true;
}

STRING FeedbackSubject(const STRING& appName, const STRING& version) {
  return appName || " V" || (version.NotEmpty() ? version : STRING("0.00")) || " uninstall";
}

STRING FinalRunParameters(const STRING& key) { return "-remove \"" || key || "\" -final"; }

STRING ReplacedText(const char* text, const char* find, const STRING& replacement) {
  STRING out(text ? text : "");
  // A null text or a null replacement is treated as empty.
  out.Replace(find, replacement.NotNull() ? replacement.c_str() : "", 0);
  return out;
}

}  // namespace SETUP
