// The options of unattended runs, read from the program-argument table.
#include "setup/unattended.h"

#include "foundation/approot.h"
#include "foundation/zolan.h"

UNATTENDED gUnattended;
std::atomic<bool> gRestartNeeded{false};

namespace SETUP {

namespace {

// The position of value in the bar-separated choices (any case), -1 when it is none of them.
int Choice(const STRING& value, const char* choices) {
  STRING list(choices);
  for (int n = 0;; n++) {
    STRING choice = list.GetToken(n, "|");
    if (!choice.NotNull())
      return -1;
    if (value.NotNull() && _stricmp(value.c_str(), choice.c_str()) == 0)
      return n;
  }
}

// A valued option: false (and the option noted as refused) when it is given with a value
// that is not one of the choices; *chosen is left alone when the option is absent.
bool ReadChoice(const char* name, const char* choices, int* chosen, UNATTENDED* options) {
  if (!TestArgValue(name, 0))
    return true;
  STRING value = GetArgValue(name, 0);
  int n = Choice(value, choices);
  if (n < 0) {
    options->Invalid = FormatAnyLength("/%s:%s", name, value.NotNull() ? value.c_str() : "");
    return false;
  }
  *chosen = n;
  return true;
}

}  // namespace

bool ReadUnattended(UNATTENDED* options) {
  *options = UNATTENDED();
  bool quiet = TestArg("QUIET") != 0;
  bool passive = TestArg("PASSIVE") != 0;
  options->Run = quiet ? RUN_QUIET : passive ? RUN_PASSIVE : RUN_INTERACTIVE;
  options->Overwrite = TestArg("OVERWRITE") != 0;
  options->All = TestArg("ALL") != 0;
  options->Help = TestArg("?") || TestArg("HELP");
  if (quiet && passive) {
    options->Invalid = "/QUIET /PASSIVE";
    return false;
  }
  if (TestArgValue("DIR", 0)) {
    options->Dir = GetArgValue("DIR", 0);
    if (!options->Dir.NotNull() || options->Dir.IsEmpty()) {
      options->Invalid = "/DIR";
      options->Dir = STRING();
      return false;
    }
  }
  return ReadChoice("GROUP", "USER|ALL|NONE", &options->Group, options) &&
         ReadChoice("DESKTOP", "0|1", &options->Desktop, options) &&
         ReadChoice("MODE", "NEW|SAME|UPDATE", &options->Mode, options);
}

int UnattendedInstallMode(const UNATTENDED& options, int derived) {
  return options.Mode != UNATTENDED_DEFAULT ? options.Mode : derived;
}

STRING ProductMutexName(const STRING& iniKey) {
  STRING name = "ZolanSetup.";
  name.Append(iniKey.NotNull() ? iniKey.c_str() : "");
  name.Replace("\\", "_", 1);
  return name;
}

PRODUCTLOCK::PRODUCTLOCK(const STRING& key, const char* who)
    : mutex(0, ProductMutexName(key).c_str()), held(mutex.Obtain(0) != 0) {
  Logit("%s product lock %s, held=%d\n", who, ProductMutexName(key).c_str(), held ? 1 : 0);
}

PRODUCTLOCK::~PRODUCTLOCK() {
  if (held) mutex.Release();
}

int RunExitCode(const UNATTENDED& options, int code, bool restartNeeded) {
  if (!options.Unattended())
    return 0;
  if (code == SETUPEXIT_SUCCESS && restartNeeded)
    return SETUPEXIT_RESTART;
  return code;
}

}  // namespace SETUP
