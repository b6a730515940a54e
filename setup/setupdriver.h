// The installer driver: SETUP::Install and the steps it is made of.
#ifndef ZOLAN_SETUPDRIVER_H
#define ZOLAN_SETUPDRIVER_H

#include "foundation/hash.h"
#include "foundation/strings.h"
#include "setup/setupdialog.h"

// Records of the installer's step table.
#define SETUP_INSTALL_STEPS 15

namespace SETUP {

// The whole installation: setup.cfg, checks, hook, wizard (or the unattended run of
// gUnattended), clean-up. Returns the SETUPEXIT_* code of how it ended; AppMain makes that 0
// for an interactive run.
int Install();

// Fills the installer's default step table (SETUP_INSTALL_STEPS records).
void FillDefaultSteps(STEP* steps);

// Applies the language variants (keys ending in the suffix replace their plain key, other
// keys with a "." go) and joins split values (key_0 ... key_11 appended to key).
void LocalizeConfig(HASH& store, const STRING& suffix);

// --- Pre-installation checks; each shows its error box and answers false when it fails ---
// The DAO 3.6 engine, when a token of CheckDll asks for it.
bool CheckDao(const STRING& checkDll);
// The device application manager (fills gCEAppMgrPath), when ActiveSyncInstall asks for it.
bool CheckDeviceManager(const STRING& activeSyncInstall);

// The built-in hook for a product version, or null when this build carries none.
NEWSETUPHOOKFN SelectBuiltinHook(double version);

// The installation folder: an existing UninstallPath of the product's uninstall entry (read
// only: a missing key stays missing), else InstallPath ("*" + absolute path, or a folder below
// the program-files folder).
STRING InstallFolder(const STRING& iniKey, const STRING& installPath);

// Deletes the bar-separated files, relative to folder; failures are ignored, and names that
// lead out of the folder are passed over.
void DeleteFiles(const STRING& folder, const STRING& list);

}  // namespace SETUP

#endif
