// Process-wide values of the setup engine and the two product-hook entry points.
//
// The main thread writes them (the driver, the wizard pages, the product hook during its
// events) before a worker thread starts; the copy and removal threads only read them.
#ifndef ZOLAN_SETUPGLOBALS_H
#define ZOLAN_SETUPGLOBALS_H

#include <windows.h>

#include "foundation/hash.h"
#include "foundation/strings.h"
#include "setup/setupdialog.h"

// The old-style hook: code and a zero-terminated text or null.
typedef int(__cdecl* SETUPHOOKFN)(int code, const char* text);

extern HASH gSetupCfg;         // the content of setup.cfg
extern STRING gInstallDir;     // installation folder, without trailing backslash after the folder page
extern STRING gInstallMode;    // "0" new installation, "1" same version installed, "2" older version
extern STRING gProductTitle;   // AppName + " " + AppVersion
extern STRING gProgramGroup;   // folder of the program group
extern STRING gAllUsers;       // "1" when the program group went to the all-users Programs folder
extern STRING gCEAppMgrPath;   // the mobile-device application manager
// The hook entry points; the dummies below until a hook library or the built-in hook takes
// their place. Every caller tests for null first.
extern SETUPHOOKFN fpSetupHook;
extern NEWSETUPHOOKFN fpNewSetupHook;

namespace SETUP {

// Stand-ins while no hook is loaded: both answer 1; the new-style one logs its call.
int __cdecl SetupHookDummy(int code, const char* text);
int __cdecl NewSetupHookDummy(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
                              UINT_PTR obj);

// The call sites' way into the hooks: nothing happens for a null pointer. CallSetupHook
// returns the hook's answer, 0 without a hook.
int CallSetupHook(int code, const char* text);
void CallNewSetupHook(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n, UINT_PTR obj);

// A key of gSetupCfg: its value, or for an absent key storedDefault, which is then written
// into the store so that later readers see it; "" when the key is absent and there is no
// default (nothing is stored then).
STRING ConfigValue(const char* key, const char* storedDefault = nullptr);
// A text of the language library by id.
STRING Text(int id);

}  // namespace SETUP

#endif
