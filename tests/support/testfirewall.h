// The firewall as tests see it: fakefirewall.dll (tools/fakefirewall) registered for the
// firewall's two COM classes while a TESTFIREWALL lives, with its list of authorised
// applications read and written directly in the registry.
#ifndef ZOLAN_TESTS_TESTFIREWALL_H
#define ZOLAN_TESTS_TESTFIREWALL_H

#include <windows.h>

#include <string>

class TESTFIREWALL {
public:
  // Registers the fake server (server: another DLL path, for a firewall that cannot be
  // reached) and starts from an empty list without injected failures.
  explicit TESTFIREWALL(const char* server = nullptr);
  // Puts the registrations that were there before back.
  ~TESTFIREWALL();
  TESTFIREWALL(const TESTFIREWALL&) = delete;
  TESTFIREWALL& operator=(const TESTFIREWALL&) = delete;

  // Adds or replaces an entry as the firewall keeps it.
  void SetEntry(const std::string& path, bool enabled, const std::string& name);
  // "1|name" or "0|name" (enabled, disabled), "(absent)" when the path is not listed.
  std::string Entry(const std::string& path) const;
  // The next calls of the interface method (such as "Add") fail with code.
  void FailAt(const char* method, HRESULT code);

private:
  struct SAVED {
    std::string key;
    bool present = false;
    std::string server;
    std::string threading;
  };
  SAVED saved[2];
};

#endif
