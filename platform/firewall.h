// FIREWALL: the Windows Firewall's list of authorised applications.
//
// The installer puts its programs on the list, the uninstaller takes them off again. The
// object talks to the firewall of the current profile through the firewall's COM interfaces
// (Windows XP and later); on older systems, or when the firewall cannot be reached, it stays
// inert and every operation fails without touching anything. Failures are log lines and
// results, never messages to the user.
//
// COM is initialised for the calling thread and stays so (no CoUninitialize): the object is
// made on the stack around one or a few calls on the same thread.
#ifndef ZOLAN_PLATFORM_FIREWALL_H
#define ZOLAN_PLATFORM_FIREWALL_H

#include <windows.h>
#include <netfw.h>

#include "foundation/strings.h"

class FIREWALL {
public:
  FIREWALL();
  ~FIREWALL();
  FIREWALL(const FIREWALL&) = delete;
  FIREWALL& operator=(const FIREWALL&) = delete;

  // Whether the current firewall profile was obtained; without it every operation fails.
  bool IsUpAndRunning() const { return boolUpAndRunning; }

  // Looks the program up: enabled becomes 1 only when it is listed and enabled. S_OK when
  // the list could be read (listed or not), a failure code otherwise; S_FALSE, with enabled
  // left as it was, when the firewall is not up and running.
  HRESULT IsAppEnabled(const STRING& path, int& enabled);
  // 1 when the program is listed and enabled afterwards (a disabled entry is replaced by an
  // enabled one for all addresses), else 0. The friendly name must not be empty.
  int AddApplication(const STRING& path, const STRING& friendlyName);
  // 1 when an enabled entry was removed, or when there was none (a disabled entry is left in
  // place), else 0.
  int RemoveApplication(const STRING& path);

private:
  bool boolUpAndRunning;
  INetFwProfile* profile;  // owned: released by the destructor
};

#endif
