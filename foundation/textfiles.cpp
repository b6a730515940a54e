// The file operations of the text types: STRING, STRINGARRAY and HASH read and write files
// here through the Windows run-time library; everything else of them is pure.
#include <windows.h>

#include <cstdio>
#include <share.h>
#include <sys/stat.h>

#include "foundation/hash.h"
#include "foundation/stringarray.h"
#include "foundation/strings.h"
#include "foundation/zolan.h"
#include "platform/osys.h"

namespace {

// One read fills at most this much of the 32 KB line buffer.
const int kReadSize = 32766;

// Appends n bytes; false when the line's buffer could not grow (the assertion has been raised).
bool AppendPart(STRING& line, const char* bytes, size_t n) {
  int before = line.Length();
  line.AppendBytes(bytes, static_cast<int>(n));
  return line.Length() == before + static_cast<int>(n);
}

// Adds a copy of item; false when the array could not make room.
bool AddItem(STRINGARRAY& lines, const STRING& item) {
  int before = lines.Count();
  lines.Add(item);
  return lines.Count() == before + 1;
}

// Reads the lines of an open file into lines; false on a read error or when a line or the
// array could not grow, since part of the file would then pass for all of it.
bool ReadLines(FILE* file, STRINGARRAY& lines) {
  char buffer[kReadSize + 2];
  STRING line;
  line.Make(0);
  size_t got;
  while ((got = fread(buffer, 1, kReadSize, file)) > 0) {
    size_t start = 0;
    for (size_t i = 0; i < got; i++) {
      if (buffer[i] != '\n') continue;
      if (!AppendPart(line, buffer + start, i - start) || !AddItem(lines, line)) return false;
      line.Make(0);
      start = i + 1;
    }
    if (!AppendPart(line, buffer + start, got - start)) return false;
  }
  if (ferror(file)) return false;
  return line.IsEmpty() || AddItem(lines, line);
}

// Folder part of path including its last separator, so that a file in a drive's root gets
// its temporary file in that root and not in the drive's working folder; "." without one.
STRING FolderOf(const char* path) {
  STRING name(path);
  int cut = -1;
  for (int i = 0; i < name.Length(); i++)
    if (name.c_str()[i] == '\\' || name.c_str()[i] == '/' || name.c_str()[i] == ':') cut = i;
  return cut < 0 ? STRING(".") : name.Left(cut + 1);
}

// Writes text to a new file beside path and moves it over path; the old file stays as it was
// unless every byte reached the new one.
int ReplaceFileWith(const STRING& text, const char* path) {
  // A read-only file is not ours to replace, the same as when it is written in place.
  DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    Logit("HASH::Save %s is read-only\n", path);
    return 0;
  }
  char temp[MAX_PATH];
  STRING folder = FolderOf(path);
  if (!GetTempFileNameA(folder.c_str(), "hsh", 0, temp)) {
    Logit("HASH::Save GetTempFileNameA %s failed, error=%lu\n", folder.c_str(), GetLastError());
    return 0;
  }
  if (!text.Save(temp, "w")) {
    DeleteFileA(temp);
    return 0;
  }
  if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Logit("HASH::Save MoveFileExA %s failed, error=%lu\n", path, GetLastError());
    DeleteFileA(temp);
    return 0;
  }
  return 1;
}

}  // namespace

int STRING::Save(const char* path, const char* mode) const {
  const char* name = StringNullCheck(path, "STRING::Save");
  Logit("BINARY::Save %s\n", name);
  FILE* file = _fsopen(name, mode ? mode : "w", _SH_DENYRW);
  int written = -1;
  bool ok = false;
  if (file) {
    written = StrLen > 0 ? static_cast<int>(fwrite(Buffer, 1, StrLen, file)) : 0;
    // A short write or a failed flush at close means the file does not hold the text.
    ok = written == StrLen;
    if (fclose(file) != 0) ok = false;
  }
  Logit("BINARY::Save returns %08x, %d bytes, %s\n", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(file)),
        written, OSYS::ErrorText(OSYS_LASTERROR).c_str());
  return ok ? 1 : 0;
}

int STRING::Load(const char* path, const char* mode) {
  const char* name = StringNullCheck(path, "STRING::Load");
  struct _stati64 info;
  long long size = _stati64(name, &info) == 0 ? info.st_size : -1;
  Logit("BINARY::Load %s (%d bytes)\n", name, static_cast<int>(size));
  FILE* file = _fsopen(name, mode ? mode : "r", _SH_DENYWR);
  bool ok = false;
  STRING content(BLOCKSIZE, BlockSize);
  if (file) {
    content.Make(0);
    char chunk[8192];
    // Text mode may hand out less than a chunk before the end (CR LF become one byte), so
    // only an empty read ends the file.
    size_t got;
    ok = true;
    while (ok && (got = fread(chunk, 1, sizeof(chunk), file)) > 0) {
      int before = content.StrLen;
      content.AppendBytes(chunk, static_cast<int>(got));
      // A buffer that could not grow holds only part of the file.
      ok = content.StrLen == before + static_cast<int>(got);
    }
    // A read error must not pass for the whole file either: the content then stays as it was.
    ok = ok && !ferror(file);
    fclose(file);
    if (ok) {
      Make(content.StrLen, content.Buffer);
      ok = Buffer != nullptr && StrLen == content.StrLen;
    }
  }
  Logit("BINARY::Load returns %8x, %d bytes, %s\n", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(file)),
        ok ? StrLen : -1, OSYS::ErrorText(OSYS_LASTERROR).c_str());
  return ok ? 1 : 0;
}

int STRINGARRAY::Load(const char* path, int unescape) {
  const char* name = path ? path : "<NULL>";
  struct _stati64 info;
  long long size = _stati64(name, &info) == 0 ? info.st_size : -1;
  Logit("STRINGARRAY::Load %s (%d bytes)\n", name, static_cast<int>(size));
  int count = 0;
  FILE* file = _fsopen(name, "r", _SH_DENYWR);
  if (file) {
    STRINGARRAY lines;
    // A file that cannot be read to its end adds nothing rather than a part of its lines.
    if (ReadLines(file, lines)) {
      GUARD hold(*this);
      int held = Count();
      for (int i = 0; i < lines.Count(); i++) {
        STRING line;
        if (unescape)
          lines.Get(i).Unescape(line, 0);
        else
          line = lines.Get(i);
        Insert(count, line);
        if (Count() != held + count + 1)
          break;
        count++;
      }
      // An array that could not take every line keeps none of them.
      if (count < lines.Count()) {
        while (count > 0)
          DeleteItem(--count);
      }
    }
    fclose(file);
  }
  Logit("STRINGARRAY::Load returns %d, %s\n", count, OSYS::ErrorText(OSYS_LASTERROR).c_str());
  return count;
}

bool HASH::Load(const char* path) {
  Logit("HASH::Load %s\n", path ? path : "<NULL>");
  BINARY content;
  bool ok = content.Load(path, "r") != 0;
  if (ok) SetText(content);
  Logit("HASH::Load returns %d, %s\n", ok ? 1 : 0, OSYS::ErrorText(OSYS_LASTERROR).c_str());
  return ok;
}

int HASH::Save(const char* path) {
  Keys.Lock();
  STRING text = Text();
  Logit("HASH::Save %s\n", path ? path : "<NULL>");
  int rc = path ? ReplaceFileWith(text, path) : 0;
  Logit("HASH::Save returns %d\n", rc);
  Keys.Unlock();
  return rc;
}
