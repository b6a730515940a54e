// SETUP::Install: the road of an installation from setup.cfg to the closing message.
#include <windows.h>
#include <shellapi.h>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/semaphores.h"
#include "resids.h"
#include "setup/actualcopy.h"
#include "setup/hookabi.h"
#include "setup/pagerules.h"
#include "setup/pages.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setup/unattended.h"
#include "ui/winmisc.h"

namespace SETUP {

namespace {

// Loads setup.cfg and passes the checks: SETUPEXIT_SUCCESS, or (after its box) the exit code
// of the reason the installation stops.
int Prepare() {
  if (!gSetupCfg.Load("setup.cfg")) {
    Logit("SETUP::Install setup.cfg cannot be read\n");
    WINZOLAN::ErrorMsgBox(0, Text(IDS_SETUP_TITLE).c_str(), Text(IDS_SETUP_NOCONFIG).c_str());
    return SETUPEXIT_NOCONFIG;
  }
  bool passed = CheckDao(ConfigValue("CheckDll")) && CheckDeviceManager(ConfigValue("ActiveSyncInstall"));
  return passed ? SETUPEXIT_SUCCESS : SETUPEXIT_FAILED;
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

// The step the table holds for idstep (a hook may have moved it); null when there is none.
const STEP* FindStep(const STEP* steps, int idstep) {
  for (int i = 0; i < SETUP_INSTALL_STEPS; i++)
    if (steps[i].idstep == idstep)
      return &steps[i];
  return nullptr;
}

// The copy in the passive run's progress window: the wizard frame on the copy step only.
int PassiveRun(const STEP* steps, const STRING& appName) {
  const STEP* copy = FindStep(steps, STEPCOPY);
  if (!copy) {
    Logit("SETUP::Install no copy step in the table\n");
    return COPY_FAILED;
  }
  SETUPDIALOGBOX frame(Text(IDS_SETUP_TITLE), Text(IDS_SETUP_CANCELQUESTION));
  STRING caption = frame.GetText();
  caption.Replace("Zolan", appName.c_str(), 1);
  SetWindowTextA(frame.Hwnd(), caption.c_str());
  int outcome = PassiveCopy(&frame, *copy);
  frame.Show(0);
  return outcome;
}

// The steps of the wizard without its pages: the mode and the folder as the options or the
// pages' proposals have them, the copy, the shortcuts. 1 completed, 0 not, with the reason in
// *code.
int RunUnattended(const STEP* steps, const STRING& appName, int* code) {
  gInstallMode = STRING(FormatAnyLength("%d", UnattendedInstallMode(gUnattended, DeriveInstallMode())));
  if (!UseDeviceInstallDir()) {
    // An existing installation keeps its folder, as on the folder page.
    if (gUnattended.Dir.NotNull() && gInstallMode == "0")
      gInstallDir = gUnattended.Dir;
    else if (gUnattended.Dir.NotNull())
      Logit("SETUP::Install /DIR ignored: the installed product keeps its folder\n");
    gInstallDir = FinalInstallDir(gInstallDir, appName);
  }
  Logit("SETUP::Install unattended mode=%s into %s\n", gInstallMode.c_str(), gInstallDir.c_str());

  int outcome = COPY_FAILED;
  if (gUnattended.Passive()) {
    outcome = PassiveRun(steps, appName);
  } else {
    COPYARGS args{nullptr, nullptr, nullptr};
    ActualCopy(&args);
    outcome = args.outcome;
  }
  if (outcome != COPY_DONE) {
    *code = outcome == COPY_CANCELLED ? SETUPEXIT_CANCELLED : SETUPEXIT_FAILED;
    return 0;
  }
  UnattendedShortcuts(gUnattended);
  *code = SETUPEXIT_SUCCESS;
  return 1;
}

}  // namespace

int Install() {
  STEP steps[SETUP_INSTALL_STEPS];
  FillDefaultSteps(steps);
  int code = Prepare();
  if (code != SETUPEXIT_SUCCESS)
    return code;
  PRODUCTLOCK lock(ConfigValue("IniKey"), "SETUP::Install");
  if (!lock.Held() && gUnattended.Unattended()) {
    Logit("SETUP::Install another installation of this product is running\n");
    return SETUPEXIT_RUNNING;
  }
  SelectHook();
  CallHooks(steps);
  LocalizeConfig(gSetupCfg, Text(IDS_SETUP_LANGSUFFIX));

  STRING appName = ConfigValue("AppName", "");
  gProductTitle = appName || " " || ConfigValue("AppVersion");
  gInstallDir = InstallFolder(ConfigValue("IniKey"), ConfigValue("InstallPath"));
  Logit("SETUP::Install %s into %s\n", gProductTitle.c_str(), gInstallDir.c_str());

  if (gUnattended.Unattended()) {
    int result = RunUnattended(steps, appName, &code);
    if (result == 1)
      CallSetupHook(2, gInstallDir.c_str());
    CallNewSetupHook(HOOKEV_SETUPDONE, result, 0, 0, 0, 0);
    DeleteFiles(gInstallDir, ConfigValue("DeleteAfterExtract"));
    Logit("SETUP::Install unattended result=%d, code=%d\n", result, code);
    return code;
  }

  SETUPDIALOGBOX frame(Text(IDS_SETUP_TITLE), Text(IDS_SETUP_CANCELQUESTION));
  int result = RunWizard(frame, steps, appName);
  if (result == 1)
    CallSetupHook(2, gInstallDir.c_str());
  CallNewSetupHook(HOOKEV_SETUPDONE, result, 0, 0, 0, 0);
  DeleteFiles(gInstallDir, ConfigValue("DeleteAfterExtract"));
  frame.Show(0);
  if (result == 1)
    Finish(appName);
  return result == 1 ? SETUPEXIT_SUCCESS : SETUPEXIT_CANCELLED;
}

}  // namespace SETUP
