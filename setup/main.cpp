// The setup program's main function: language library, optional hook library, and exactly
// one job chosen from the command line.
#include <windows.h>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "order/order.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "resids.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setup/unattended.h"
#include "setup/uninstall.h"
#include "ui/winmisc.h"
#include "unzip/unzipper.h"

namespace {

// Base of the application keys that WRITEREG and DELETEREG work on.
const char kAppKeyBase[] = "Software\\Zolan\\";

// AUTODIR: the program's own folder becomes the working directory.
void ChangeToProgramFolder(const char* program) {
  STRING folder = OSYS::FolderOf(program);
  BOOL ok = SetCurrentDirectoryA(folder.c_str());
  Logit("AppMain AUTODIR %s, ok=%d, error=%lu\n", folder.c_str(), ok, ok ? 0 : GetLastError());
}

// An export of the library as the function type the caller knows it by.
template <typename FN>
FN Export(HMODULE library, const char* name) {
  return reinterpret_cast<FN>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Loads SETUPHOOK and takes its entry points; the library, or null when there is none.
HMODULE LoadHookLibrary() {
  HMODULE library = LoadLibraryA("SETUPHOOK");
  Logit("AppMain LoadLibrary SETUPHOOK %s, error=%lu\n", library ? "loaded" : "not loaded",
        library ? 0 : GetLastError());
  if (!library)
    return nullptr;
  fpSetupHook = Export<SETUPHOOKFN>(library, "SetupHook");
  ASSERT(fpSetupHook, "SETUPHOOK has no entry point SetupHook");
  fpNewSetupHook = Export<NEWSETUPHOOKFN>(library, "NewSetupHook");
  return library;
}

void AdminJob() {
  if (!fpSetupHook)
    return;
  STRING value = GetArgValue("ADMIN", 0);
  int result = fpSetupHook(256, value.c_str());
  Logit("AppMain ADMIN %s returned %d\n", value.c_str(), result);
  if (!result)
    return;
  int message = value == "ADDPRINTER" ? IDS_SETUP_PRINTERADDED
              : value == "REMOVEPRINTER" ? IDS_SETUP_PRINTERREMOVED : 0;
  if (message)
    WINZOLAN::InfoMsgBox(0, SETUP::Text(IDS_SETUP_TITLE).c_str(), SETUP::Text(message).c_str());
}

// Value names come from the command line: an absent token is an empty name, not "<NULL>".
STRING Token(const STRING& value, int n) {
  return value.GetToken(n, "|", GETTOKEN_NOTNULL);
}

void WriteRegJob() {
  STRING value = GetArgValue("WRITEREG", 0);
  STRING keyName = Token(value, 0);
  STRING data = Token(value, 2);
  int ok = 0;
  // Without a key name the value would land in the company key itself.
  if (keyName.NotEmpty()) {
    REGISTRY key(keyName.c_str(), kAppKeyBase, REGHIVE_LOCALMACHINE);
    // The data's bytes and one zero byte after them.
    ok = key.Write(Token(value, 1).c_str(), data.c_str(), data.Length() + 1);
  }
  Logit("AppMain WRITEREG %s, ok=%d\n", value.c_str(), ok);
  STRING title = SETUP::Text(IDS_SETUP_TITLE);
  if (ok)
    WINZOLAN::InfoMsgBox(0, title.c_str(), SETUP::Text(IDS_SETUP_WRITEREGDONE).c_str());
  else
    WINZOLAN::ErrorMsgBox(0, title.c_str(), SETUP::Text(IDS_SETUP_WRITEREGFAILED).c_str());
}

void DeleteRegJob() {
  STRING value = GetArgValue("DELETEREG", 0);
  STRING keyName = Token(value, 0);
  int ok = 0;
  if (keyName.NotEmpty()) {
    REGISTRY key(keyName.c_str(), kAppKeyBase, REGHIVE_LOCALMACHINE);
    ok = key.DeleteValue(Token(value, 1).c_str());
  }
  Logit("AppMain DELETEREG %s, ok=%d\n", value.c_str(), ok);
}

// /? and /HELP, and an option refused: the list of options on the console the program was
// started from, else in a box (a quiet run shows none; the log has it).
void ShowOptions(const UNATTENDED& options) {
  // A text of the library holds at most 255 bytes: the list comes in parts.
  STRING text = SETUP::Text(IDS_SETUP_OPTIONS) || "\n" || SETUP::Text(IDS_SETUP_OPTIONS2) || "\n" ||
                SETUP::Text(IDS_SETUP_OPTIONS3) || "\n\n" || SETUP::Text(IDS_SETUP_EXITCODES);
  if (options.Invalid.NotNull())
    text = FormatAnyLength("%s\n\n", options.Invalid.c_str()) || text;
  Logit("AppMain options shown: %s\n", text.c_str());
  STRING console = text;
  console.Replace("\n", "\r\n", 1);
  console.Append("\r\n");
  if (!WINZOLAN::WriteToConsole(console.c_str()) && !options.Quiet())
    WINZOLAN::InfoMsgBox(0, SETUP::Text(IDS_SETUP_TITLE).c_str(), text.c_str());
}

// The unattended options of the installation and the removal, read before the hook library
// loads so that nothing can ask once a run is unattended; false when the run ends here (the
// options shown, or one refused), with its exit code.
bool ReadUnattendedOptions(int* exitCode) {
  UNATTENDED options;
  bool valid = SETUP::ReadUnattended(&options);
  gUnattended = options;
  Logit("AppMain unattended run=%d valid=%d\n", options.Run, valid ? 1 : 0);
  if (!valid || options.Help) {
    ShowOptions(options);
    *exitCode = SETUP::RunExitCode(options, valid ? SETUPEXIT_SUCCESS : SETUPEXIT_BADOPTION, false);
    return false;
  }
  if (options.Unattended()) {
    WINZOLAN::SetBoxesOff(true);
    UnzipSetReplaceUnasked(options.Overwrite);
  }
  return true;
}

enum JOB { JOB_ORDER, JOB_ADMIN, JOB_WRITEREG, JOB_DELETEREG, JOB_REMOVE, JOB_INSTALL };

// Exactly one job, the first the command line asks for in this order.
JOB ChooseJob() {
  if (TestArgValue("ORDER", 0)) return JOB_ORDER;
  if (TestArgValue("ADMIN", 0)) return JOB_ADMIN;
  if (TestArgValue("WRITEREG", 0)) return JOB_WRITEREG;
  if (TestArgValue("DELETEREG", 0)) return JOB_DELETEREG;
  if (TestArgValue("REMOVE", 0)) return JOB_REMOVE;
  return JOB_INSTALL;
}

}  // namespace

int AppMain(int argc, char** argv, char** /*envp*/) {
  APP::Init(STRING(argv[0]), STRING("setup"), STRING("1.00"));
  Logit("AppMain argc=%d, title=%s, language=%d\n", argc, gAppTitle.c_str(), gLanguageId);
  if (TestArg("AUTODIR"))
    ChangeToProgramFolder(argv[0]);
  JOB job = ChooseJob();
  int exitCode = 0;
  if ((job == JOB_INSTALL || job == JOB_REMOVE) && !ReadUnattendedOptions(&exitCode))
    return exitCode;
  HMODULE hookLibrary = LoadHookLibrary();

  switch (job) {
    case JOB_ORDER: ORDER::Run(); break;
    case JOB_ADMIN: AdminJob(); break;
    case JOB_WRITEREG: WriteRegJob(); break;
    case JOB_DELETEREG: DeleteRegJob(); break;
    case JOB_REMOVE: {
      int code = SETUP::Uninstall(argv[0]);
      exitCode = SETUP::RunExitCode(gUnattended, code, gRestartNeeded);
      break;
    }
    case JOB_INSTALL: {
      // The restart flag is read once the installation has set it.
      int code = SETUP::Install();
      exitCode = SETUP::RunExitCode(gUnattended, code, gRestartNeeded);
      break;
    }
  }

  if (hookLibrary) {
    FreeLibrary(hookLibrary);
    // Neither pointer may outlive the code it points into.
    fpSetupHook = nullptr;
    fpNewSetupHook = nullptr;
  }
  return exitCode;
}
