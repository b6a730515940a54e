// The built-in hook of the terminal product Orq, in its version-4 and version-5 variants.
#include "producthook/orqsetuphook5.h"

#include <cstring>

#include "foundation/dynarray.h"
#include "foundation/stringarray.h"
#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "producthook/orqadmin.h"
#include "resids.h"
#include "setup/hooksdk/zolansetuphook.h"
#include "setup/setupglobals.h"
#include "ui/datadialogs.h"
#include "ui/winmisc.h"

// These initial values must stay the same as the ones OrqHookReset restores.
STRING gOrq4OldHome("");
STRING gOrqNewHome("");
int gOrqMigrate = 0;
STRING gOrqOldHome("");
int gOrqExistingData = 0;
int gOrqLanguage = 7;
STRING gOrqOldGroup("");
STRING gOrqDefaultConfig("5");
STRING gOrqSubsystem1("111");
STRING gOrqSubsystem2("111");

namespace SETUP {

namespace {

// Below HKEY_LOCAL_MACHINE; the hook reads the entries "ORQ" and "ORQ4" here and writes to "ORQ5".
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The migration question is formatted into a buffer of this size.
const int kQuestionSize = 400;

// A registry value as text; "" when the key or the value is missing.
STRING ReadValue(HKEY root, const char* base, const char* sub, const char* name) {
  REGISTRY key(root, base, sub, REGMODE_READ);
  STRING value = key.IsOpen() ? key.Read(name) : STRING();
  // A missing key or value comes back as an empty, non-null text, so callers need only test
  // IsEmpty.
  return value.NotNull() ? STRING(value.c_str()) : STRING("");
}

STRING ControlText(HWND dialog, int id) {
  // Text longer than the buffer is cut off by GetDlgItemTextA.
  char buffer[MAX_PATH * 2] = "";
  GetDlgItemTextA(dialog, id, buffer, (int)sizeof buffer);
  return STRING(buffer);
}

// Text 2950 with the folder in its "%s", cut to the buffer the product has always used. The
// folder goes in as text, so a "%" in the translation or in the folder cannot misfire.
STRING MigrateQuestion(const STRING& oldHome) {
  STRING question = Text(IDS_ORQ_MIGRATEQUESTION);
  int at = question.Pos("%s");
  if (at >= 0) {
    // Only the first "%s" is replaced. A text without one is used as it is.
    question.Delete(2, at);
    question.Insert(oldHome.c_str(), at);
  }
  // 399 characters plus the terminating zero fill the 400-byte buffer.
  if (question.Length() > kQuestionSize - 1)
    question.SetLength(kQuestionSize - 1);
  return question;
}

bool IsExistingOtherFolder(const STRING& folder, const STRING& other) {
  return folder.NotEmpty() && OSYS::IsDirectory(folder.c_str()) && folder != other;
}

void SetRexxOption() {
  REGISTRY key(HKEY_CURRENT_USER, "Software\\Enterprise Alternatives\\REXX\\ExecOptions", nullptr,
               REGMODE_CREATE);
  DWORD zero = 0;
  // A key that could not be opened or created is logged as ERROR_INVALID_HANDLE. The failure is
  // only logged; setup continues.
  LONG rc = key.IsOpen() ? RegSetValueExA(key.Key(), "GlobalSCBs", 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&zero), sizeof zero)
                         : ERROR_INVALID_HANDLE;
  Logit("SETUP::NewSetupHookORQ GlobalSCBs=0, error=%ld\n", rc);
}

void CopyFolder(const STRING& from, const STRING& to) {
  OSYS::CopyTree(from.c_str(), to.c_str(), "*.*", 1, 0);
}

// --- Version 4 ---

void LeaveFolderPage4(HWND page) {
  STRING folder = ControlText(page, IDC_ORQ_DIRFOLDER);
  // An empty folder field leaves both gOrqNewHome and gOrqMigrate as they were.
  if (folder.IsEmpty())
    return;
  gOrqNewHome = folder;
  // When the chosen folder already holds the program or a phone book, no data is carried over.
  if (FILENAME(folder.c_str(), "orq.exe").Exists() || FILENAME(folder.c_str(), "phonebk").Exists()) {
    gOrqMigrate = 0;
    return;
  }
  // The user is asked only when the old HomePath is an existing folder whose text differs from the
  // chosen folder. The Yes or No answer becomes gOrqMigrate.
  if (IsExistingOtherFolder(gOrq4OldHome, folder))
    gOrqMigrate = WINZOLAN::YesNoMsgBox(GetParent(page), Text(IDS_SETUP_TITLE).c_str(),
                                        MigrateQuestion(gOrq4OldHome).c_str());
}

void CopyDone4() {
  if (gOrqMigrate) {
    CopyFolder(FILENAME(gOrq4OldHome.c_str(), "OPTIONS").FullName, FILENAME(gOrqNewHome.c_str(), "OPTIONS").FullName);
    CopyFolder(FILENAME(gOrq4OldHome.c_str(), "SCRIPT").FullName, FILENAME(gOrqNewHome.c_str(), "SCRIPT").FullName);
    // The last argument FALSE lets the copy overwrite an existing PHONEBK in the new folder.
    CopyFileA(FILENAME(gOrq4OldHome.c_str(), "PHONEBK").c_str(), FILENAME(gOrqNewHome.c_str(), "PHONEBK").c_str(), FALSE);
  }
  // The REXX option is set whether or not data was carried over.
  SetRexxOption();
}

// --- Version 5 ---

void InsertSteps(STEP* steps) {
  int idadv = -1;
  int idend = 0;
  // idend ends at the first record with id 0, or at the table's size. idadv is the index of
  // STEPADV.
  while (idend < ZSH_INSTALL_STEPS && steps[idend].idstep != 0) {
    if (steps[idend].idstep == STEPADV)
      idadv = idend;
    idend++;
  }
  // Two free records must follow the last step; the table's end mark is not one of them.
  if (idadv < 0 || idend + 1 >= ZSH_INSTALL_STEPS || steps[idend + 1].idstep != 0) {
    ASSERTTEXT(0, "steps[idend+1].idstep==STEPFINISH", "no room for the Orq pages");
    return;
  }
  // Moves the records from STEPADV to the last step two places down, into the zero record at idend
  // and the one after it. For example, A, ADV, X, FINISH, 0, 0 gives A, ADV, X, ADV, X, FINISH,
  // and the two freed slots at indexes 1 and 2 are then overwritten.
  memmove(&steps[idadv + 2], &steps[idadv], (idend - idadv) * sizeof(STEP));
  ASSERTTEXT(steps[idend + 1].idstep == STEPFINISH, "steps[idend+1].idstep==STEPFINISH", "");
  // The start-configuration page comes first, then the user-folder page, and then STEPADV.
  steps[idadv] = STEP{STEPDEFAULTCONFIG, IDS_ORQ_DEFAULTCONFIG_TITLE, IDS_ORQ_DEFAULTCONFIG_SUBTITLE,
                      IDD_ORQ_DEFAULTCONFIG, nullptr, DefaultConfigPage, 0};
  steps[idadv + 1] = STEP{STEPUSERFOLDER, IDS_ORQ_USERFOLDER_TITLE, IDS_ORQ_USERFOLDER_SUBTITLE,
                          IDD_ORQ_USERFOLDER, nullptr, UserFolderPage, 0};
  ASSERTTEXT(steps[idadv + 2].idstep == STEPADV, "steps[idadv].idstep==STEPADV", "");
}

void ReadOldHome5() {
  // The version-4 HomePath wins; the version-5 "%ORQ%" value is read only when the version-4 one
  // is missing or empty.
  gOrqOldHome = ReadValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ4", nullptr, "HomePath");
  if (gOrqOldHome.IsEmpty())
    gOrqOldHome = ReadValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", nullptr, "%ORQ%");
}

void EnterFolderPage5(HWND page) {
  if (gOrqOldHome.NotEmpty() && gInstallMode.ToInt() == 0)
    SetDlgItemTextA(page, IDC_ORQ_DIRHINTLINE, Text(IDS_ORQ_DIRHINT).c_str());
}

int ExistingData(HWND page) {
  STRING folder = ControlText(page, IDC_ORQ_DIRFOLDER);
  // An empty folder field counts as existing data, so the added pages are skipped.
  if (folder.IsEmpty())
    return 1;
  FILENAME admin(folder.c_str(), "admin.ini");
  if (gInstallMode.ToInt() == 0 && admin.Exists()) {
    // Kept beside the setup program, in case the user wants the old settings back.
    admin.CopyTo(FILENAME("admin.ini.bak"), 0);
    // After removal the Exists check below is false, so in install mode 0 an old admin.ini alone
    // does not count as existing data. In other modes it does.
    admin.Remove();
  }
  return FILENAME(folder.c_str(), "phonebk").Exists() || admin.Exists() ||
         FILENAME(folder.c_str(), "Options", "standard.cfg").Exists() ||
         FILENAME(folder.c_str(), "Options", "standard.orq").Exists();
}

struct OLDENTRY {
  STRING path;
  STRING group;
};

OLDENTRY ReadOldEntry(const char* name) {
  return OLDENTRY{ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, name, "UninstallPath"),
                  ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, name, "UninstallStartmenu")};
}

bool PointsAtInstallation(const OLDENTRY& entry) {
  // Compares text exactly with gInstallDir; an empty path never matches.
  return entry.path.NotEmpty() && entry.path == gInstallDir;
}

void RememberOldGroup() {
  OLDENTRY orq = ReadOldEntry("ORQ");
  OLDENTRY orq4 = ReadOldEntry("ORQ4");
  // The ORQ4 entry takes precedence. When neither entry points at this installation, gOrqOldGroup
  // keeps its value.
  if (PointsAtInstallation(orq4))
    gOrqOldGroup = orq4.group;
  else if (PointsAtInstallation(orq))
    gOrqOldGroup = orq.group;
}

// The old group is emptied only where a program group can be: below a Programs folder.
void RemoveOldGroup() {
  STRING group = FILENAME(gOrqOldGroup.c_str()).GetFullPath();
  STRING programs[2] = {GetWin32SystemPath(SYSPATH_PROGRAMS), GetWin32SystemPath(SYSPATH_COMMONPROGRAMS)};
  if (group.IsEmpty() || !OrqGroupRemovable(group, programs, 2, GetWin32SystemPath(SYSPATH_DESKTOP))) {
    Logit("SETUP::NewSetupHookORQ old group %s is no program group, left alone\n", gOrqOldGroup.c_str());
    return;
  }
  STRINGARRAY files;
  OSYS::ListFiles(group.c_str(), "*", &files, 0);
  // Only what ListFiles reports is removed. RemoveDirectoryA fails on a folder that is not empty,
  // and the result is only logged.
  for (int i = 0; i < files.Count(); i++)
    FILENAME(files.Get(i).c_str()).Remove();
  BOOL removed = RemoveDirectoryA(group.c_str());
  Logit("SETUP::NewSetupHookORQ old group %s removed=%d\n", group.c_str(), removed ? 1 : 0);
}

void RemoveOldEntries() {
  // Both entries are read before any key is deleted.
  OLDENTRY orq = ReadOldEntry("ORQ");
  OLDENTRY orq4 = ReadOldEntry("ORQ4");
  REGISTRY uninstall(HKEY_LOCAL_MACHINE, kUninstallKey, nullptr, REGMODE_WRITE);
  bool orqDeleted = false;
  if (PointsAtInstallation(orq))
    orqDeleted = uninstall.DeleteKey("ORQ", 1) != 0;
  if (PointsAtInstallation(orq4))
    uninstall.DeleteKey("ORQ4", 1);
  // The group is removed only when deleting the ORQ entry succeeded. The group itself may have
  // come from the ORQ4 entry.
  if (orqDeleted && gOrqOldGroup.NotEmpty())
    RemoveOldGroup();
}

STRING EnvironmentFolder(const char* name) {
  char buffer[MAX_PATH] = "";
  DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // A missing variable gives 0. A value too long for the buffer gives its required size, which is
  // at least the buffer's size. Both become null rather than a partial path.
  return n > 0 && n < sizeof buffer ? STRING(buffer) : STRING();
}

// Folders that a user files folder must never be, nor contain.
bool MayDeleteTree(const STRING& folder) {
  char windows[MAX_PATH] = "";
  // If the call fails, the entry stays "", and OrqTreeDeletable skips empty entries.
  GetWindowsDirectoryA(windows, sizeof windows);
  STRING profile = EnvironmentFolder("USERPROFILE");
  STRING kept[] = {
      STRING(windows),
      profile,
      profile.NotEmpty() ? FILENAME(profile.c_str()).GetPath() : STRING(),
      EnvironmentFolder("ALLUSERSPROFILE"),
      EnvironmentFolder("PUBLIC"),
      EnvironmentFolder("ProgramFiles"),
      EnvironmentFolder("ProgramFiles(x86)"),
      EnvironmentFolder("ProgramW6432"),
      GetWin32SystemPath(SYSPATH_PROGRAMFILES),
      GetWin32SystemPath(SYSPATH_PERSONAL),
      GetWin32SystemPath(SYSPATH_APPDATA),
      GetWin32SystemPath(SYSPATH_DESKTOP),
      GetWin32SystemPath(SYSPATH_COMMONDOCUMENTS),
      GetWin32SystemPath(SYSPATH_COMMONAPPDATA),
  };
  return OrqTreeDeletable(folder, kept, (int)(sizeof kept / sizeof kept[0]));
}

void AskDeleteUserFiles(HWND wizard) {
  STRING value = ReadValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ5", nullptr, "%ORQFILES%");
  if (value.IsEmpty())
    return;
  FILENAME folder(value.c_str());
  // Only an existing folder whose name contains "ORQ" is offered for deletion.
  if (!folder.Exists() || !folder.GetName().Find("ORQ"))
    return;
  STRING full = folder.GetFullPath();
  // The full path is checked against the system folders, and that same path is what gets deleted.
  if (full.IsEmpty() || !MayDeleteTree(full)) {
    Logit("SETUP::NewSetupHookORQ user files %s are a system folder, not offered\n", folder.c_str());
    return;
  }
  STRING question = Text(IDS_ORQ_DELETEFILES1) || Text(IDS_ORQ_DELETEFILES2);
  question.Replace("$PROGRAM", "ORQ", 1);
  question.Replace("$DIR", folder.c_str(), 1);
  if (WINZOLAN::YesNoMsgBox(wizard, Text(IDS_ORQ_REMOVETITLE).c_str(), question.c_str()))
    OSYS::DeleteTree(full.c_str(), "*", 1);
}

void LogCall(int event, int param, UINT_PTR obj) {
  // obj is logged as only 32 bits.
  Logit("SETUP::NewSetupHookORQ %d %d %08x\n", event, param, (unsigned)obj);
}

// The added pages show only for a new installation into a folder without the product's data.
bool SkipAddedPages() {
  return gInstallMode.ToInt() != 0 || gOrqExistingData || FILENAME(gInstallDir.c_str(), "admin.ini").Exists();
}

STRING UserFolderByChoice(int choice, const STRING& ownName, const STRING& filesName, const STRING& entry) {
  switch (choice) {
    case 2: return STRING("%APPDATA%\\ORQ");
    case 3: return STRING(FILENAME(gInstallDir.c_str(), ownName.c_str()).c_str());
    case 4: return STRING("%ALLUSERPROFILE%");
    case 5: return entry;
    // Choice 1 and any unknown value fall here. In German this gives "%USERPROFILE%\ORQ Dateien".
    default: return "%USERPROFILE%\\" || filesName;
  }
}

void WriteAdminIni(const STRING& folder, int choice) {
  FILENAME script(gInstallDir.c_str(), "Script");
  // A Script folder line is written only when the user folder is exactly the installation folder
  // and a Script folder exists there.
  STRING scriptFolder = folder == gInstallDir && script.IsDirectory() ? script.FullName : STRING();
  STRING text = OrqAdminText(folder, scriptFolder, choice == 4, gOrqDefaultConfig, gOrqSubsystem1,
                             gOrqSubsystem2);
  // Mode "w" replaces any earlier admin.ini. UserFolderPage appends the force-workdir line
  // afterwards.
  text.Save(FILENAME(gInstallDir.c_str(), "admin.ini").c_str(), "w");
}

bool AskMigration(HWND wizard) {
  // The user is asked only about an existing old folder that is not the installation folder and
  // has both Script and Options.
  if (gOrqOldHome.IsEmpty() || !OSYS::IsDirectory(gOrqOldHome.c_str()) || gOrqOldHome == gInstallDir ||
      !FILENAME(gOrqOldHome.c_str(), "Script").IsDirectory() || !FILENAME(gOrqOldHome.c_str(), "Options").IsDirectory())
    return false;
  return WINZOLAN::YesNoMsgBox(wizard, Text(IDS_SETUP_TITLE).c_str(), MigrateQuestion(gOrqOldHome).c_str()) != 0;
}

}  // namespace

void OrqHookReset() {
  gOrq4OldHome = "";
  gOrqNewHome = "";
  gOrqMigrate = 0;
  gOrqOldHome = "";
  gOrqExistingData = 0;
  gOrqLanguage = 7;
  gOrqOldGroup = "";
  gOrqDefaultConfig = "5";
  gOrqSubsystem1 = "111";
  gOrqSubsystem2 = "111";
}

int OrqRewriteFile(const char* path, const char* key, const STRING& oldFolder) {
  BINARY data;
  if (!data.Load(path, "rb"))
    return 0;
  // When nothing matches, the file is left untouched and still counts as correct.
  if (OrqRewriteFolder(data, key, oldFolder, "%ORQFILES%") == 0)
    return 1;
  FILENAME target(path);
  char temp[MAX_PATH] = "";
  // The temporary file is made in the target's own folder, so MoveFileExA can replace the target
  // with it. With 0 as the unique number, GetTempFileNameA creates the file.
  if (!GetTempFileNameA(target.GetPath().c_str(), "orq", 0, temp))
    return 0;
  if (!data.Save(temp, "wb") || !MoveFileExA(temp, target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Logit("SETUP::OrqRewriteFile %s not replaced, error=%lu\n", path, GetLastError());
    // On failure the temporary file is deleted and the original stays as it was.
    DeleteFileA(temp);
    return 0;
  }
  return 1;
}

void OrqMigrate5(const STRING& oldHome, const STRING& newHome, bool migrate) {
  if (migrate) {
    const char* o = oldHome.c_str();
    const char* n = newHome.c_str();
    // The old Options folder is first backed up inside the old folder itself.
    CopyFolder(FILENAME(o, "Options").FullName, FILENAME(o, "OptionsV4.bak").FullName);
    CopyFolder(FILENAME(o, "Options").FullName, FILENAME(n, "Options").FullName);
    CopyFolder(FILENAME(o, "Script").FullName, FILENAME(n, "Script").FullName);
    CopyFileA(FILENAME(o, "Colortable.cfg").c_str(), FILENAME(n, "Options", "Colortable.ini").c_str(), FALSE);
    // When there is no ORQHOSTS.INI to copy, the old PHONEBK is copied under that name instead.
    if (!CopyFileA(FILENAME(o, "Options", "ORQHOSTS.INI").c_str(), FILENAME(n, "Options", "OrqHosts.ini").c_str(), FALSE))
      CopyFileA(FILENAME(o, "PHONEBK").c_str(), FILENAME(n, "Options", "ORQHOSTS.INI").c_str(), FALSE);
    // The copied files still name the old folder, so their "Path" and "script" values are pointed
    // at "%ORQFILES%". The results are not checked.
    OrqRewriteFile(FILENAME(n, "Options", "standard.cfg").c_str(), "Path", oldHome);
    OrqRewriteFile(FILENAME(n, "Options", "orqhosts.ini").c_str(), "script", oldHome);
  }
  SetRexxOption();
}

int DefaultConfigPage(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  if (SkipAddedPages())
    return -1;
  // The radio buttons write "1" to "5" into gOrqDefaultConfig.
  for (int i = 0; i < 5; i++)
    page->AddItem(new RADIODATADIALOGITEM(IDC_ORQ_CHOICE1 + i, &gOrqDefaultConfig, i + 1));
  STRING products = Text(IDS_ORQ_PRODUCTS);
  DYNARRAY<STRING> entries(8, 8);
  // The products text is split at "|" until GetToken returns null.
  for (int i = 0; products.GetToken(i, "|").NotNull(); i++)
    entries.Add(products.GetToken(i, "|"));
  // The list starts at index 2, so the third code character is "2" unless the user picks another
  // entry.
  STRING index("2");
  page->AddItem(new LISTDATADIALOGITEM(IDC_ORQ_PRODUCTLIST, &index, &entries));
  int result = frame->RunPage();
  // When the page returns 0, the codes are not recomputed.
  if (result == 0)
    return 0;
  OrqSubsystemCodes(gOrqDefaultConfig, index.ToInt(), gOrqSubsystem1, gOrqSubsystem2);
  Logit("SETUP::DefaultConfigPage config %s, list %s: %s %s\n", gOrqDefaultConfig.c_str(), index.c_str(),
        gOrqSubsystem1.c_str(), gOrqSubsystem2.c_str());
  return result;
}

int UserFolderPage(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  bool german = gOrqLanguage == 7;
  STRING ownName(german ? "Benutzerdateien" : "Userfiles");
  STRING filesName(german ? "ORQ Dateien" : "ORQ Files");
  if (SkipAddedPages()) {
    FILENAME admin(gInstallDir.c_str(), "admin.ini");
    // A skipped page still leaves an admin.ini, but only when none exists yet.
    if (!admin.Exists())
      OrqSkippedAdminText().Save(admin.c_str(), "w");
    return -1;
  }
  HWND hwnd = page->Hwnd();
  // The choice-3 caption gets the target path appended, for example "... (<install
  // dir>\Userfiles)".
  STRING caption = ControlText(hwnd, IDC_ORQ_CHOICE3) || " (" ||
                   FILENAME(gInstallDir.c_str(), ownName.c_str()).c_str() || ")";
  SetDlgItemTextA(hwnd, IDC_ORQ_CHOICE3, caption.c_str());
  // The all-users choice can be picked only when gAllUsers is set.
  EnableWindow(GetDlgItem(hwnd, IDC_ORQ_CHOICE4), gAllUsers.ToInt() != 0);
  STRING choice("1");
  STRING entry(FILENAME("%USERPROFILE%").c_str());
  STRING browse = Text(IDS_ORQ_USERFOLDER_TITLE);
  for (int i = 0; i < 5; i++)
    page->AddItem(new RADIODATADIALOGITEM(IDC_ORQ_CHOICE1 + i, &choice, i + 1));
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_ORQ_FOLDER, &entry, 64));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_ORQ_BROWSE, &browse, PushBrowseFolder, IDC_ORQ_FOLDER));
  // The folder field and the Browse button stay disabled while choice 5 is unchecked.
  page->AddDisableItem(IDC_ORQ_FOLDER, IDC_ORQ_CHOICE5, DDCOND_UNCHECKED, nullptr);
  page->AddDisableItem(IDC_ORQ_BROWSE, IDC_ORQ_CHOICE5, DDCOND_UNCHECKED, nullptr);
  int result = frame->RunPage();
  if (result == 0)
    return 0;
  int chosen = choice.ToInt();
  STRING folder = UserFolderByChoice(chosen, ownName, filesName, entry);
  Logit("SETUP::UserFolderPage choice %d: %s\n", chosen, folder.c_str());
  // A folder the user entered is not recorded under the ORQ5 uninstall entry.
  if (chosen != 5) {
    REGISTRY uninstall(HKEY_LOCAL_MACHINE, kUninstallKey, "ORQ5", REGMODE_WRITE);
    uninstall.Write("%ORQFILES%", folder.c_str());
  }
  WriteAdminIni(folder, chosen);
  FILENAME newHome(folder.c_str());
  OSYS::CreateDirectoryTree(newHome.c_str());
  REGISTRY product(HKEY_CURRENT_USER, "Software\\Zolan", ConfigValue("IniKey").c_str(), REGMODE_WRITE);
  product.DeleteValue("UserConfigFolder");
  // The user is asked about migration only after admin.ini is written and the folder is created.
  // The force-workdir line is appended last, with its leading line end completing the subsystem
  // line.
  bool migrate = AskMigration(frame->Hwnd());
  OrqMigrate5(gOrqOldHome, newHome.FullName, migrate);
  OrqForceWorkdirText(migrate).Save(FILENAME(gInstallDir.c_str(), "admin.ini").c_str(), "a");
  return result;
}

int __cdecl NewSetupHookORQ4(int event, int param, UINT_PTR /*s1*/, UINT_PTR s2, UINT_PTR /*n*/,
                             UINT_PTR obj) {
  // Every event is logged and answered with 1, including those the version-4 variant ignores.
  LogCall(event, param, obj);
  switch (event) {
    case HOOKEV_CONFIG:
      gOrq4OldHome = ReadValue(HKEY_CURRENT_USER, "Software\\Zolan\\ORQ4", nullptr, "HomePath");
      break;
    case HOOKEV_PAGELEAVE:
      // For page events, s2 carries the page's window.
      if (param == STEPDIR)
        LeaveFolderPage4(reinterpret_cast<HWND>(s2));
      break;
    case HOOKEV_COPYDONE:
      CopyDone4();
      break;
    default:
      break;
  }
  return 1;
}

int __cdecl NewSetupHookORQ(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR /*n*/,
                            UINT_PTR obj) {
  LogCall(event, param, obj);
  switch (event) {
    case HOOKEV_STEPS:
      // For this event, obj points to the step table, which gets the two added pages.
      InsertSteps(reinterpret_cast<STEP*>(obj));
      break;
    case HOOKEV_CONFIG:
      gOrqLanguage = param;
      ReadOldHome5();
      break;
    case HOOKEV_PAGEENTER:
      if (param == STEPDIR)
        EnterFolderPage5(reinterpret_cast<HWND>(s2));
      break;
    case HOOKEV_PAGELEAVE:
      if (param == STEPDIR)
        gOrqExistingData = ExistingData(reinterpret_cast<HWND>(s2));
      break;
    case HOOKEV_GROUPFOLDER:
      RememberOldGroup();
      break;
    case HOOKEV_LINKSDONE:
      RemoveOldEntries();
      break;
    case HOOKEV_REMOVESTART:
      // The user files folder is offered for deletion only when obj is non-zero. s1 is the wizard
      // window that owns the question.
      if (obj != 0)
        AskDeleteUserFiles(reinterpret_cast<HWND>(s1));
      break;
    default:
      break;
  }
  return 1;
}

}  // namespace SETUP
