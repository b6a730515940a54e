// SETUP::Install: the road of an installation from setup.cfg to the closing message.
#include <windows.h>
#include <shellapi.h>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "platform/osys.h"
#include "resids.h"
#include "setup/hookabi.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "ui/winmisc.h"

namespace SETUP {

namespace {

// Loads setup.cfg and passes the checks; false (after its box) when the installation stops.
bool Prepare() {
  if (!gSetupCfg.Load("setup.cfg")) {
    Logit("SETUP::Install setup.cfg cannot be read\n");
    WINZOLAN::ErrorMsgBox(0, Text(IDS_SETUP_TITLE).c_str(), Text(IDS_SETUP_NOCONFIG).c_str());
    return false;
  }
  return CheckDao(ConfigValue("CheckDll")) && CheckDeviceManager(ConfigValue("ActiveSyncInstall"));
}

// The built-in hook stands in for the dummy only: a hook library keeps it out, including
// one that exports no NewSetupHook at all.
void SelectHook() {
  if (ConfigValue("AppName", "") != "Orq")
    return;
  double version = ConfigValue("AppVersion", "4.00").ToDouble();
  if (fpNewSetupHook != NewSetupHookDummy)
    return;
  NEWSETUPHOOKFN builtin = SelectBuiltinHook(version);
  if (builtin)
    fpNewSetupHook = builtin;
}

// Lets the hook see and change the step table and the configuration.
void CallHooks(STEP* steps) {
  CallSetupHook(1, nullptr);
  CallNewSetupHook(HOOKEV_STEPS, 0, 0, 0, 0, reinterpret_cast<UINT_PTR>(steps));
  CallNewSetupHook(HOOKEV_CONFIG, gLanguageId, 0, 0, 0, reinterpret_cast<UINT_PTR>(HookConfigTable()));
}

// Runs the wizard over the step table; 1 completed, 0 cancelled. The frame stays for the
// closing message and goes with the caller's scope.
int RunWizard(SETUPDIALOGBOX& frame, STEP* steps, const STRING& appName) {
  STRING caption = frame.GetText();
  caption.Replace("Zolan", appName.c_str(), 1);
  SetWindowTextA(frame.Hwnd(), caption.c_str());
  frame.SetHook(fpNewSetupHook);
  int result = frame.RunSteps(steps, STEPFINISH);
  Logit("SETUP::Install wizard ended with %d\n", result);
  return result;
}

void Finish(const STRING& appName) {
  if (ConfigValue("NoFinalPopup", "0").ToInt() == 0) {
    STRING title = Text(IDS_SETUP_TITLE) || " " || appName;
    STRING text = Text(IDS_SETUP_FINISHED);
    text.Replace("$PROGRAM", appName.c_str(), 1);
    WINZOLAN::InfoMsgBox(0, title.c_str(), text.c_str());
  }
  if (gProgramGroup.NotEmpty() && OSYS::IsDirectory(gProgramGroup.c_str())) {
    HINSTANCE rc = ShellExecuteA(0, "open", gProgramGroup.c_str(), nullptr, gProgramGroup.c_str(), SW_SHOW);
    Logit("SETUP::Install open %s, result=%d\n", gProgramGroup.c_str(), (int)(INT_PTR)rc);
  }
}

}  // namespace

int Install() {
  STEP steps[SETUP_INSTALL_STEPS];
  FillDefaultSteps(steps);
  if (!Prepare())
    return 0;
  SelectHook();
  CallHooks(steps);
  LocalizeConfig(gSetupCfg, Text(IDS_SETUP_LANGSUFFIX));

  STRING appName = ConfigValue("AppName", "");
  gProductTitle = appName || " " || ConfigValue("AppVersion");
  gInstallDir = InstallFolder(ConfigValue("IniKey"), ConfigValue("InstallPath"));
  Logit("SETUP::Install %s into %s\n", gProductTitle.c_str(), gInstallDir.c_str());

  SETUPDIALOGBOX frame(Text(IDS_SETUP_TITLE), Text(IDS_SETUP_CANCELQUESTION));
  int result = RunWizard(frame, steps, appName);
  if (result == 1)
    CallSetupHook(2, gInstallDir.c_str());
  CallNewSetupHook(HOOKEV_SETUPDONE, result, 0, 0, 0, 0);
  DeleteFiles(gInstallDir, ConfigValue("DeleteAfterExtract"));
  frame.Show(0);
  if (result == 1)
    Finish(appName);
  return 0;
}

}  // namespace SETUP
