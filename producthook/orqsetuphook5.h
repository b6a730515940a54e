// The built-in product hook of the terminal product Orq.
//
// Two variants of the new-style hook: the version-4 variant carries the old OPTIONS, SCRIPT
// and PHONEBK over after the copy; the version-5 variant inserts a start-configuration page
// and a user-folder page before the advertisement step, writes the product's "admin.ini",
// carries the old data over, tidies away the uninstall entries and the program group of an
// earlier installation in the same folder and, on removal with everything, offers to delete
// the user's files folder. Both answer 1 and log every call.
//
// The hook values below belong to one run: they start from their initial values and are
// written on the main thread only (events 1, 5, 6, 9 and the pages), before the copy and
// removal threads that read them start.
#ifndef ZOLAN_ORQSETUPHOOK5_H
#define ZOLAN_ORQSETUPHOOK5_H

#include <windows.h>

#include "foundation/strings.h"
#include "setup/setupdialog.h"

// Step ids of the two pages the version-5 variant adds.
#define STEPUSERFOLDER    15
#define STEPDEFAULTCONFIG 16

// Version 4.
extern STRING gOrq4OldHome;    // the old HomePath
extern STRING gOrqNewHome;     // the folder chosen on the folder page
extern int gOrqMigrate;        // 1: the user agreed to carry the old data over
// Version 5.
extern STRING gOrqOldHome;     // the earlier installation's user data folder
extern int gOrqExistingData;   // the chosen installation folder already holds the product's data
extern int gOrqLanguage;       // language id from event 1; 7 gives the German folder names
extern STRING gOrqOldGroup;    // program group of an earlier installation in the same folder
extern STRING gOrqDefaultConfig;               // start configuration "1" to "5"
extern STRING gOrqSubsystem1, gOrqSubsystem2;  // three-character codes for "admin.ini"

namespace SETUP {

// The two variants, with the signature of NewSetupHook.
int __cdecl NewSetupHookORQ4(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
                             UINT_PTR obj);
int __cdecl NewSetupHookORQ(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
                            UINT_PTR obj);

// The pages of the steps STEPDEFAULTCONFIG (template 2011) and STEPUSERFOLDER (template 2010).
int DefaultConfigPage(SETUPDIALOGBOX* frame, DATADIALOG* page);
int UserFolderPage(SETUPDIALOGBOX* frame, DATADIALOG* page);

// Puts every hook value back to its initial value, as at the start of a run.
void OrqHookReset();

// Carries the version-5 user data from oldHome into the new user folder newHome (when
// migrate), then sets the REXX interpreter's GlobalSCBs to 0.
void OrqMigrate5(const STRING& oldHome, const STRING& newHome, bool migrate);

// Rewrites the values of key that start with oldFolder in the file to "%ORQFILES%", byte for
// byte otherwise. The new content goes to a temporary file beside it that then replaces the
// file, so a failure leaves the old file as it was. 1 when the file is as it should be (also
// when nothing needed a change), 0 when it could not be read or replaced.
int OrqRewriteFile(const char* path, const char* key, const STRING& oldFolder);

}  // namespace SETUP

#endif
