/*
 * Points the two firewall COM classes' in-process server registrations under HKEY_LOCAL_MACHINE at
 * another DLL for the life of a TESTFIREWALL, and puts them back afterwards. The constructor saves
 * each class key's default value and ThreadingModel, records whether a server was registered, and
 * then overwrites both values. The destructor either writes the saved values back or deletes the
 * keys that had no server. The fake's own key (FAKEFIREWALL_KEY) is deleted at both ends.
 * SetEntry, Entry and FailAt read and write values below that key directly.
 */
#include "support/testfirewall.h"

#include <shlwapi.h>

#include "tools/fakefirewall/fakefirewall.h"

namespace {

// Both classes live in one server; COM finds it in the machine-wide classes only.
const char* const kClassKeys[2] = {
    "Software\\Classes\\CLSID\\{304CE942-6E39-40D8-943A-B913C40C9CD4}\\InprocServer32",  // NetFwMgr
    "Software\\Classes\\CLSID\\{EC9846B3-2762-4A6B-A214-6ACB603462D2}\\InprocServer32",  // authorised application
};

// Reads a string value without expanding environment references; a null name reads the key's
// default value. A missing value and an empty one both give empty text, so found tells them apart.
// A value too long for the 1024-byte buffer makes the call fail and reads as absent.
std::string ReadText(HKEY root, const char* key, const char* name, bool* found = nullptr) {
  char data[1024];
  DWORD size = sizeof data;
  LONG rc = RegGetValueA(root, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                         data, &size);
  if (found) *found = rc == ERROR_SUCCESS;
  return rc == ERROR_SUCCESS ? std::string(data) : std::string();
}

void WriteText(HKEY root, const char* key, const char* name, const std::string& text) {
  // RegSetKeyValueA creates the key when needed. The size counts the terminating null, and the
  // result is ignored.
  RegSetKeyValueA(root, key, name, REG_SZ, text.c_str(), (DWORD)text.size() + 1);
}

}  // namespace

TESTFIREWALL::TESTFIREWALL(const char* server) {
  // Clears whatever an earlier instance left under the fake's key, including injected failures.
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY);
  for (int i = 0; i < 2; i++) {
    SAVED& s = saved[i];
    s.key = kClassKeys[i];
    // present decides in the destructor between restoring the old values and deleting the key.
    s.server = ReadText(HKEY_LOCAL_MACHINE, kClassKeys[i], nullptr, &s.present);
    s.threading = ReadText(HKEY_LOCAL_MACHINE, kClassKeys[i], "ThreadingModel");
    // A null server selects the fake DLL from the tools folder; any other path registers that DLL
    // instead.
    WriteText(HKEY_LOCAL_MACHINE, kClassKeys[i], nullptr, server ? server : ZOLAN_TOOLS_DIR "\\fakefirewall.dll");
    WriteText(HKEY_LOCAL_MACHINE, kClassKeys[i], "ThreadingModel", "Both");
  }
}

TESTFIREWALL::~TESTFIREWALL() {
  for (const SAVED& s : saved) {
    if (!s.present) {
      // The key had no server before, so it is removed whole, together with the ThreadingModel the
      // constructor wrote.
      SHDeleteKeyA(HKEY_LOCAL_MACHINE, s.key.c_str());
      continue;
    }
    WriteText(HKEY_LOCAL_MACHINE, s.key.c_str(), nullptr, s.server);
    WriteText(HKEY_LOCAL_MACHINE, s.key.c_str(), "ThreadingModel", s.threading);
  }
  SHDeleteKeyA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY);
}

void TESTFIREWALL::SetEntry(const std::string& path, bool enabled, const std::string& name) {
  // Each entry is a value named by the application path, holding "1|" or "0|" followed by the
  // name. For example, path "C:\a.exe" enabled with name "A" stores "1|A".
  WriteText(HKEY_LOCAL_MACHINE, FAKEFIREWALL_APPS, path.c_str(), (enabled ? "1|" : "0|") + name);
}

std::string TESTFIREWALL::Entry(const std::string& path) const {
  bool found = false;
  std::string data = ReadText(HKEY_LOCAL_MACHINE, FAKEFIREWALL_APPS, path.c_str(), &found);
  return found ? data : "(absent)";
}

void TESTFIREWALL::FailAt(const char* method, HRESULT code) {
  WriteText(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY, FAKEFIREWALL_FAILAT, method);
  DWORD value = (DWORD)code;
  // The cast keeps the HRESULT's bit pattern, so a negative code such as E_FAIL is stored as the
  // DWORD 0x80004005.
  RegSetKeyValueA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY, FAKEFIREWALL_FAILCODE, REG_DWORD, &value, sizeof value);
}
