// Registry layout of fakefirewall.dll, the stand-in for the Windows Firewall in tests.
//
// Below HKEY_LOCAL_MACHINE\FAKEFIREWALL_KEY:
//   Applications\<process image file name> = REG_SZ "<1 enabled, 0 disabled>|<name>"
//       one value per authorised application (value names compare without regard to case,
//       as the firewall compares paths)
//   FailAt   = REG_SZ, the name of one interface method (such as "Add") that fails ...
//   FailCode = REG_DWORD, ... with this code (E_FAIL when absent)
#ifndef ZOLAN_TOOLS_FAKEFIREWALL_H
#define ZOLAN_TOOLS_FAKEFIREWALL_H

#define FAKEFIREWALL_KEY "Software\\ZolanTest\\FakeFirewall"
#define FAKEFIREWALL_APPS FAKEFIREWALL_KEY "\\Applications"
#define FAKEFIREWALL_FAILAT "FailAt"
#define FAKEFIREWALL_FAILCODE "FailCode"

#endif
