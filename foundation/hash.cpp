// HASH: lookups and the key=value text (its files are read and saved in textfiles.cpp).
#include "foundation/hash.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "foundation/zolan.h"

namespace {

typedef std::pair<STRING, STRING> ENTRY;

// Content of one file, parsed before it replaces a store.
struct PARSED {
  int handle = 0;
  bool hasKey = false;
  STRING key;
  std::vector<ENTRY> entries;
};

bool IsIgnored(const STRING& line) {
  const char* p = line.c_str();
  return line.IsEmpty() || (p[0] == '/' && p[1] == '/') || (p[0] == '#' && p[1] == ' ') ||
         (p[0] == '#' && line.Length() == 1);
}

// Text after the first "=" that holds a Base64 value: "={{" and "}}" around it.
bool IsBase64Form(const STRING& raw) {
  int n = raw.Length();
  return n >= 5 && raw.c_str()[0] == '=' && raw.c_str()[1] == '{' && raw.c_str()[2] == '{' &&
         raw.c_str()[n - 2] == '}' && raw.c_str()[n - 1] == '}';
}

// The value after the first "=": Base64 between "={{" and "}}", or the escaped form.
STRING DecodeValue(const STRING& raw) {
  STRING value;
  int n = raw.Length();
  if (IsBase64Form(raw)) {
    raw.Mid(3, n - 5).FromBase64(value);
    value.Flags |= STRINGFLAG_BASE64;
  } else {
    raw.Unescape(value, 0);
  }
  return value;
}

void ParseLine(const STRING& item, PARSED& out) {
  if (IsIgnored(item)) return;
  int eq = item.Pos("=");
  if (eq < 0) {
    ASSERT(item.Find("="), item.c_str());
    return;
  }
  STRING key = item.Left(eq);
  STRING value = DecodeValue(item.Mid(eq + 1));
  if (key == "#Handle") {
    out.handle = value.ToInt();
  } else if (key == "#Key") {
    out.key = value;
    out.hasKey = true;
  } else {
    out.entries.emplace_back(key, value);
  }
}

void Parse(const STRING& text, PARSED& out) {
  const char* p = text.c_str();
  int length = text.Length();
  int start = 0;
  for (int i = 0; i <= length; i++) {
    if (i < length && p[i] != '\n') continue;
    ParseLine(STRING(p + start, i - start), out);
    start = i + 1;
  }
  // Equal keys keep their file order (a stable sort: the neighbour exchange sort of the
  // format gives the same order), so a lookup finds the first occurrence.
  std::stable_sort(out.entries.begin(), out.entries.end(),
                   [](const ENTRY& a, const ENTRY& b) { return a.first < b.first; });
}

// The "#Key" line carries the key as it is; only a key that would not read back that way (a
// backslash or a control byte in it, or the form of a Base64 value) is written in the escaped
// form that the reader decodes, where "=" cannot begin that form.
STRING KeyLineText(const STRING& key) {
  bool plain = !IsBase64Form(key);
  for (int i = 0; plain && i < key.Length(); i++) {
    unsigned char c = static_cast<unsigned char>(key.c_str()[i]);
    plain = c != '\\' && c >= 32;
  }
  if (plain) return key;
  STRING escaped;
  key.Escape(escaped, "={}");
  return escaped;
}

}  // namespace

HASH::HASH() : Handle(0), LockTable(false) {
  Keys.SetTypeName("HASH-KEYS");
  Values.SetTypeName("HASH-VALUES");
}

HASH::HASH(const HASH& other) : HASH() { *this = other; }

HASH& HASH::operator=(const HASH& other) {
  if (this == &other) return *this;
  // The copy is taken under the other's lock, then installed under ours.
  other.Keys.Lock();
  STRINGARRAY keys(other.Keys), values(other.Values);
  int handle = other.Handle;
  bool lockTable = other.LockTable;
  STRING key = other.Key;
  other.Keys.Unlock();

  Keys.Lock();
  Keys = keys;
  Values = values;
  Handle = handle;
  LockTable = lockTable;
  Key = key;
  Keys.Unlock();
  return *this;
}

HASH::~HASH() {}

int HASH::Find(const STRING& key, bool& found) const {
  found = false;
  int i = 0;
  for (; i < Keys.ItemCount; i++) {
    const STRING& k = *Keys.ppItems[i];
    if (k == key) {
      found = true;
      break;
    }
    if (k > key) break;
  }
  return i;
}

STRING& HASH::operator[](const STRING& key) {
  Keys.Lock();
  bool found;
  int i = Find(key, found);
  if (!found) {
    if (LockTable) ASSERT(!this->LockTable, key.NotNull() ? key.c_str() : "<NULL>");
    Keys.Insert(i, key);
    Values.Insert(i, STRING());
  }
  STRING& value = Values.Get(i);
  Keys.Unlock();
  return value;
}

bool HASH::Exists(const STRING& key) const {
  Keys.Lock();
  bool found;
  Find(key, found);
  Keys.Unlock();
  return found;
}

int HASH::Delete(const STRING& key) {
  Keys.Lock();
  int deleted = 0;
  for (int i = 0; i < Keys.Count() && !deleted; i++) {
    if (Keys.Get(i) != key) continue;
    Keys.DeleteItem(i);
    Values.DeleteItem(i);
    deleted = 1;
  }
  Keys.Unlock();
  return deleted;
}

STRINGARRAY HASH::GetKeys() const {
  Keys.Lock();
  STRINGARRAY keys(Keys);
  Keys.Unlock();
  return keys;
}

void HASH::SetKey(const char* text) {
  Keys.Lock();
  Key = text;
  Keys.Unlock();
}

void HASH::SetText(const STRING& text) {
  PARSED parsed;
  Parse(text, parsed);
  Keys.Lock();
  Keys.Clear();
  Values.Clear();
  for (const ENTRY& e : parsed.entries) {
    Keys.Add(e.first);
    Values.Add(e.second);
  }
  Handle = parsed.handle;
  if (parsed.hasKey) Key = parsed.key;
  Keys.Unlock();
}

STRING HASH::Text() const {
  STRING text;
  text.Make(0);
  if (Handle != 0) text.AppendFormat("#Handle=%d\n", Handle);
  if (Key.NotNull()) {
    text.Append("#Key=");
    text.Append(KeyLineText(Key));
    text.Append("\n");
  }
  for (int i = 0; i < Keys.Count(); i++) {
    const STRING& value = Values.Get(i);
    text.Append(Keys.Get(i));
    text.Append("=");
    // A null value (a key created by a lookup) is written as an empty one.
    if (value.NotNull()) {
      STRING written;
      if (value.Flags & STRINGFLAG_BASE64) {
        value.ToBase64(written, 0);
        text.Append("={{");
        text.Append(written);
        text.Append("}}");
      } else {
        value.Escape(written, "={}");
        text.Append(written);
      }
    }
    text.Append("\n");
  }
  return text;
}
