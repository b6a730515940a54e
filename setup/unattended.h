// Unattended runs: the options that let an administrator or a package manager install (and
// later remove) the product without questions, and the exit codes such callers understand.
//
// The options use the program's own argument syntax ("/" or "-", values after ":" or, with
// "-", in the next argument) and are read once, by the main thread, before a job starts:
//
//   /QUIET               no window and no message box; every question gets its default
//   /PASSIVE             only the wizard frame on the copy page, nothing to click
//   /DIR:<folder>        the installation folder
//   /GROUP:USER|ALL|NONE where the program group goes
//   /DESKTOP:0|1         the desktop link
//   /MODE:NEW|SAME|UPDATE  the kind of installation (default: what the welcome page derives)
//   /OVERWRITE           replace the files the product asks about before replacing
//   /ALL                 removal: the product's data and settings too, not only its files
//   /? or /HELP          the list of options
//
// AppMain reads them for the installation before the hook library loads; the removal reads
// them with the same function. Interactive runs read the options too, but only /? and /HELP
// change what they do.
#ifndef ZOLAN_SETUP_UNATTENDED_H
#define ZOLAN_SETUP_UNATTENDED_H

#include <atomic>

#include "foundation/strings.h"
#include "platform/semaphores.h"

// Exit codes of unattended runs (interactive runs end with 0 whatever happened).
#define SETUPEXIT_SUCCESS      0     // done
#define SETUPEXIT_NOCONFIG     2     // setup.cfg missing or unreadable
#define SETUPEXIT_CANCELLED    1602  // the user closed the progress window
#define SETUPEXIT_FAILED       1603  // a check, a file or the wizard failed
#define SETUPEXIT_RUNNING      1618  // another installation of this product is running
#define SETUPEXIT_BADOPTION    1639  // an option with an invalid value
#define SETUPEXIT_RESTART      3010  // done; files are replaced at the next restart

enum UNATTENDEDRUN { RUN_INTERACTIVE, RUN_QUIET, RUN_PASSIVE };
// Group and mode choices; ..._DEFAULT when the option was not given.
enum GROUPCHOICE { GROUP_DEFAULT = -1, GROUP_USER = 0, GROUP_ALL = 1, GROUP_NONE = 2 };
#define UNATTENDED_DEFAULT -1

struct UNATTENDED {
  int Run = RUN_INTERACTIVE;
  STRING Dir;                       // null: the folder the installation would propose
  int Group = GROUP_DEFAULT;
  int Desktop = UNATTENDED_DEFAULT; // 0 or 1
  int Mode = UNATTENDED_DEFAULT;    // 0 new, 1 same version again, 2 update (gInstallMode)
  bool Overwrite = false;
  bool All = false;
  bool Help = false;
  STRING Invalid;                   // the first option that was refused, as given; null when none

  bool Unattended() const { return Run != RUN_INTERACTIVE; }
  bool Quiet() const { return Run == RUN_QUIET; }
  bool Passive() const { return Run == RUN_PASSIVE; }
};

// The options of this run, read by SETUP::ReadUnattended; interactive until then.
extern UNATTENDED gUnattended;
// Set by whichever thread scheduled a file for the next restart; the run then ends with
// SETUPEXIT_RESTART instead of SETUPEXIT_SUCCESS.
extern std::atomic<bool> gRestartNeeded;

namespace SETUP {

// Reads the options from the program-argument table into a fresh record; false (Invalid set)
// when a value is not one the option takes, when /DIR has no folder, or when both /QUIET and
// /PASSIVE are given.
bool ReadUnattended(UNATTENDED* options);

// The kind of installation an unattended run makes: the /MODE option when given, else the
// one the welcome page derives from the installed version.
int UnattendedInstallMode(const UNATTENDED& options, int derived);

// The name of the mutex that one installation or removal of a product holds ("\\" is not
// allowed in a mutex name and becomes "_").
STRING ProductMutexName(const STRING& iniKey);

// One installation or removal of a product at a time: the named mutex of the product's key,
// held for the whole run. An unattended run that finds it held ends with SETUPEXIT_RUNNING;
// an interactive one goes on as it always did, but holds it too when it can, so that
// unattended runs wait for the user's. "who" names the job in the log.
class PRODUCTLOCK {
public:
  PRODUCTLOCK(const STRING& key, const char* who);
  ~PRODUCTLOCK();
  PRODUCTLOCK(const PRODUCTLOCK&) = delete;
  PRODUCTLOCK& operator=(const PRODUCTLOCK&) = delete;
  bool Held() const { return held; }

private:
  MUTEXSEM mutex;
  bool held;
};

// The closing exit code of a run: interactive runs always end with 0; otherwise code, which
// SETUPEXIT_SUCCESS becomes SETUPEXIT_RESTART when a file waits for the next restart.
int RunExitCode(const UNATTENDED& options, int code, bool restartNeeded);

}  // namespace SETUP

#endif
