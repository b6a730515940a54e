// The pure parts of the Orq hook: texts, codes, the folder rewrite and the deletion checks.
#include "producthook/orqadmin.h"

#include <cstring>

namespace SETUP {

namespace {

// Lowers only the ASCII letters A to Z; every other byte, including non-ASCII letters, is returned
// unchanged and so compares exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

// Compares exactly n bytes and does not stop at a zero byte, so the caller must make sure both a
// and b have at least n bytes.
bool SameBytesNoCase(const char* a, const char* b, int n) {
  for (int i = 0; i < n; i++)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

// Bytes that can belong to a key name. OrqRewriteFolder rejects a match that has one of these just
// before it, so "ScriptPath=" is not taken for the key "Path".
bool IsKeyChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.' || c == '-';
}

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

STRING OrqAdminText(const STRING& dataFolder, const STRING& scriptFolder, bool shared,
                    const STRING& defaultConfig, const STRING& subsystem1,
                    const STRING& subsystem2) {
  STRING text("");
  text.AppendFormat("ConfigDataFolder=\"%s\"\n", dataFolder.c_str());
  if (scriptFolder.NotNull())
    text.AppendFormat("DefaultScriptFolder=\"%s\"\n", scriptFolder.c_str());
  if (shared)
    text.Append("SharedInstall=yes\n");
  text.Append("SetupCreatedConfig=yes\n");
  text.AppendFormat("SetupDefaultConfig=\"%s\"\n", defaultConfig.c_str());
  // "%.3s" takes at most three characters of each code, and five zeros follow each one. For
  // example, "120" and "110" give SetupSubsystems="12000000.11000000". The text ends without a
  // line end, which is why OrqForceWorkdirText starts with one.
  text.AppendFormat("SetupSubsystems=\"%.3s00000.%.3s00000\"", subsystem1.c_str(), subsystem2.c_str());
  return text;
}

STRING OrqForceWorkdirText(bool migrated) {
  STRING text;
  text.Format("\nSetupForceWorkdir=%d\n", migrated ? 1 : 2);
  return text;
}

STRING OrqSkippedAdminText() {
  STRING text;
  // "%ORQ%" goes in as an argument, so its percent signs reach the text as they are and are not
  // read as a format.
  text.Format("ConfigDataFolder=\"%s\"\n", "%ORQ%");
  text.Append("InstallerConfig=yes\n");
  text.Append("SetupForceWorkdir=yes\n");
  return text;
}

void OrqSubsystemCodes(const STRING& defaultConfig, int listIndex, STRING& subsystem1,
                       STRING& subsystem2) {
  int config = defaultConfig.ToInt();
  // Configurations 1 to 3 give "12#" and 4 gives "21#". Any other value, 5 included, gives "11#".
  // The "#" is only a placeholder for the third character set below.
  subsystem1 = config >= 1 && config <= 3 ? "12#" : config == 4 ? "21#" : "11#";
  subsystem2 = "11#";
  char product = listIndex == 0 ? '0' : listIndex == 2 ? '2' : '1';
  // For example, configuration "4" with list index 2 gives "212" and "112".
  subsystem1.At(2) = product;
  subsystem2.At(2) = product;
}

int OrqRewriteFolder(BINARY& data, const char* key, const STRING& oldFolder,
                     const char* replacement) {
  STRING folder(oldFolder);
  // Trailing separators are stripped so that "C:\Orq\" matches exactly like "C:\Orq". A folder
  // made only of separators becomes empty and rewrites nothing.
  while (folder.Length() > 0 && IsSeparator(folder.c_str()[folder.Length() - 1]))
    folder.SetLength(folder.Length() - 1);
  int keyLength = (int)strlen(key);
  int folderLength = folder.Length();
  // Empty input leaves data untouched and reports no rewrites.
  if (keyLength == 0 || folderLength == 0 || data.IsEmpty())
    return 0;
  int prefixLength = keyLength + 2;  // key, "=" and the opening quote
  int replacementLength = (int)strlen(replacement);
  int count = 0;
  BINARY out(BINARY::BLOCKSIZE, data.Length() + 256);
  out.Make(0);
  const char* bytes = data.c_str();
  int length = data.Length();
  int copied = 0;
  // The bound keeps key, "=", quote and folder inside data, so the byte compares below never read
  // past its end.
  for (int i = 0; i + prefixLength + folderLength <= length; i++) {
    const char* at = bytes + i;
    if (!SameBytesNoCase(at, key, keyLength) || at[keyLength] != '=' || at[keyLength + 1] != '"')
      continue;
    if (i > 0 && IsKeyChar(bytes[i - 1]))
      continue;
    if (!SameBytesNoCase(at + prefixLength, folder.c_str(), folderLength))
      continue;
    int end = i + prefixLength + folderLength;
    // A match at the very end of data is accepted. Otherwise the next byte must be a separator or
    // a quote, so that C:\Orq2 is not taken for C:\Orq.
    if (end < length && !IsSeparator(bytes[end]) && bytes[end] != '"')
      continue;
    // Copies everything since the last match, including the key, "=" and the quote, so the key
    // keeps its original case and only the folder is replaced.
    out.AppendBytes(bytes + copied, i + prefixLength - copied);
    out.AppendBytes(replacement, replacementLength);
    copied = end;
    // Scanning resumes just after the replaced folder (the loop adds one). For example,
    // Path="C:\Orq\Script" with folder C:\Orq becomes Path="%ORQFILES%\Script".
    i = end - 1;
    count++;
  }
  // Without a match, data is left exactly as it was.
  if (count == 0)
    return 0;
  out.AppendBytes(bytes + copied, length - copied);
  data = out;
  return count;
}

STRING OrqCanonicalPath(const STRING& path) {
  if (path.IsEmpty())
    return STRING();
  STRING canonical(path);
  for (int i = 0; i < canonical.Length(); i++)
    if (canonical.At(i) == '/')
      canonical.At(i) = '\\';
  // Components "." and ".." would let a path leave the folder it names.
  STRING padded = "\\" || canonical || "\\";
  if (padded.Find("\\.\\") || padded.Find("\\..\\"))
    return STRING();
  int n = canonical.Length();
  // A drive root "C:\" becomes "C:", and a path made only of separators becomes null.
  while (n > 0 && canonical.c_str()[n - 1] == '\\')
    n--;
  canonical.SetLength(n);
  return n > 0 ? canonical : STRING();
}

bool OrqIsBelow(const STRING& folder, const STRING& parent) {
  if (folder.IsEmpty() || parent.IsEmpty())
    return false;
  int p = parent.Length();
  // Requires a separator right after parent and at least one byte beyond it. With parent C:\Orq,
  // the folder C:\Orq\x is below it, while C:\Orq2 and C:\Orq itself are not.
  return folder.Length() > p + 1 && folder.c_str()[p] == '\\' && SameBytesNoCase(folder.c_str(), parent.c_str(), p);
}

bool OrqGroupRemovable(const STRING& group, const STRING* programs, int count,
                       const STRING& desktop) {
  STRING folder = OrqCanonicalPath(group);
  if (folder.IsEmpty())
    return false;
  STRING desk = OrqCanonicalPath(desktop);
  // The group is refused when it is the desktop itself or contains the desktop.
  if (desk.NotEmpty() && (folder == desk || OrqIsBelow(desk, folder)))
    return false;
  // The answer is true at the first Programs folder that strictly contains the group. With count
  // 0, or only unusable entries, it is false.
  for (int i = 0; i < count; i++) {
    STRING base = OrqCanonicalPath(programs[i]);
    if (base.NotEmpty() && OrqIsBelow(folder, base))
      return true;
  }
  return false;
}

bool OrqTreeDeletable(const STRING& folder, const STRING* protectedFolders, int count) {
  STRING path = OrqCanonicalPath(folder);
  if (path.IsEmpty())
    return false;
  // A drive ("C:") or a share (\\server\share) root.
  if (path.Length() <= 2 && path.Find(":"))
    return false;
  if (path.Left(2) == "\\\\") {
    int slash = 0;
    // A share path needs two more separators after the leading "\\", after the server and after
    // the share name. So "\\server\share" alone is refused, and "\\server\share\x" passes.
    if (!path.Find("\\", &slash, 2) || !path.Find("\\", &slash, slash + 1))
      return false;
  }
  // Folders below a drive letter only.
  if (path.Length() < 3 || path.c_str()[1] != ':' || path.c_str()[2] != '\\') {
    if (path.Left(2) != "\\\\")
      return false;
  }
  for (int i = 0; i < count; i++) {
    STRING kept = OrqCanonicalPath(protectedFolders[i]);
    if (kept.IsEmpty())
      continue;
    // Refuses the folder when it is a protected folder or contains one. Protected entries that are
    // empty or not canonical are skipped.
    if (path == kept || OrqIsBelow(kept, path))
      return false;
  }
  return true;
}

}  // namespace SETUP
