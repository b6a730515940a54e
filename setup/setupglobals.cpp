// Process-wide values of the setup engine and the default hook entry points.
#include "setup/setupglobals.h"

#include "foundation/zolan.h"
#include "platform/osys.h"

HASH gSetupCfg;
STRING gInstallDir("");
STRING gInstallMode("0");
STRING gProductTitle("");
STRING gProgramGroup("");
STRING gAllUsers("0");
STRING gCEAppMgrPath("");
SETUPHOOKFN fpSetupHook = SETUP::SetupHookDummy;
// SelectHook tells a loaded hook library from none by comparing this pointer with
// NewSetupHookDummy, so the default must stay the dummy.
NEWSETUPHOOKFN fpNewSetupHook = SETUP::NewSetupHookDummy;

namespace SETUP {

int __cdecl SetupHookDummy(int /*code*/, const char* /*text*/) {
  return 1;
}

int __cdecl NewSetupHookDummy(int event, int param, UINT_PTR /*s1*/, UINT_PTR /*s2*/,
                              UINT_PTR /*n*/, UINT_PTR obj) {
  Logit("SETUP::NewSetupHookDummy %d %d %08x\n", event, param, (unsigned)obj);
  return 1;
}

// Gives 0 only when the pointer has been set to null; the dummy answers 1.
int CallSetupHook(int code, const char* text) {
  return fpSetupHook ? fpSetupHook(code, text) : 0;
}

void CallNewSetupHook(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n, UINT_PTR obj) {
  if (fpNewSetupHook)
    fpNewSetupHook(event, param, s1, s2, n, obj);
}

// A missing or null value falls back to storedDefault, which is also written into gSetupCfg. After
// ConfigValue("NoFinalPopup", "0") on a file without that key, a later ConfigValue("NoFinalPopup")
// returns "0" too. A null default gives an empty string and stores nothing.
STRING ConfigValue(const char* key, const char* storedDefault) {
  STRING value = gSetupCfg.Exists(key) ? gSetupCfg[key] : STRING();
  if (value.NotNull())
    return value;
  if (!storedDefault)
    return STRING("");
  gSetupCfg[key] = storedDefault;
  return STRING(storedDefault);
}

STRING Text(int id) {
  return OSYS::GetStringFromResource(id);
}

}  // namespace SETUP
