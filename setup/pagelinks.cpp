// The shortcuts step of the installer's wizard: the program group, the links described by
// StartmenuOpts, the desktop and uninstall links, their lists in the uninstall entry and the
// firewall exceptions.
#include <direct.h>
#include <io.h>

#include <initializer_list>

#include "foundation/zolan.h"
#include "platform/firewall.h"
#include "platform/osys.h"
#include "platform/osysfile.h"
#include "platform/registry.h"
#include "platform/shelllink.h"
#include "resids.h"
#include "setup/hookabi.h"
#include "setup/linkentries.h"
#include "setup/pages.h"
#include "setup/setupglobals.h"
#include "setup/unattended.h"
#include "ui/winmisc.h"

namespace SETUP {

namespace {

const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// A system folder without its trailing backslash; null when the system does not know it.
STRING SystemFolder(int index) {
  STRING folder = GetWin32SystemPath(index);
  if (folder.NotNull()) folder.Strip('R', "\\");
  return folder;
}

// What the page's choices and the configuration make of the links.
struct LINKRUN {
  bool makeGroup;
  STRING desktopFolder;
  STRING groupList;    // name + "|" per link made in the group
  STRING desktopList;  // name + "|" per link made on the desktop
};

void MakeInternetShortcut(const LINKENTRY& entry, LINKRUN& run) {
  if (!run.makeGroup) return;
  STRING path = FormatAnyLength("%s\\%s.URL", gProgramGroup.c_str(), entry.name.c_str());
  if (OSYS::SaveInternetShortcut(entry.program.c_str(), path.c_str())) {
    run.groupList.Append(entry.name);
    run.groupList.Append("|");
  }
}

void MakeShellLink(const LINKENTRY& entry, LINKRUN& run) {
  if (!entry.desktop && !run.makeGroup) return;
  STRING target;
  if (entry.searchPath) target = OSYS::FindModulePath(entry.program.c_str());
  if (!target.NotNull()) target = FormatAnyLength("%s\\%s", gInstallDir.c_str(), entry.program.c_str());
  STRING iconFile, iconPath;
  int iconIndex = 0;
  if (entry.icon.NotNull()) {
    SplitIcon(entry.icon, iconFile, iconIndex);
    iconPath = FormatAnyLength("%s\\%s", gInstallDir.c_str(), iconFile.c_str());
  }
  SHELLLINKDATA link = {entry.name.c_str(), target.c_str(),     entry.arguments.c_str(),
                        gInstallDir.c_str(), iconPath.c_str(), iconIndex};
  const STRING& folder = entry.desktop ? run.desktopFolder : gProgramGroup;
  STRING path = FormatAnyLength("%s\\%s.LNK", folder.c_str(), entry.name.c_str());
  if (!OSYS::SaveShellLink(link, path.c_str())) return;
  STRING& list = entry.desktop ? run.desktopList : run.groupList;
  list.Append(entry.name);
  list.Append("|");
}

void MakeLinks(const STRING& entries, LINKRUN& run) {
  STRING token;
  for (int i = 0; (token = ListEntry(entries, i)).NotNull(); i++) {
    LINKENTRY entry;
    if (!ParseLinkEntry(token, entry)) {
      Logit("SETUP::PageLinks entry without name or target skipped: %s\n", token.c_str());
      continue;
    }
    if (entry.internet)
      MakeInternetShortcut(entry, run);
    else
      MakeShellLink(entry, run);
  }
}

void WriteLinkLists(const LINKRUN& run) {
  STRING iniKey = ConfigValue("IniKey");
  if (iniKey.IsEmpty()) return;
  REGISTRY key(HKEY_LOCAL_MACHINE, kUninstallBase, iniKey.c_str(), REGMODE_CREATE);
  STRING group = TrimLinkList(run.groupList);
  STRING desktop = TrimLinkList(run.desktopList);
  if (group.NotEmpty()) {
    key.Write("UninstallStartmenu", gProgramGroup.c_str());
    key.Write("UninstallStartmenuFiles", group.c_str());
  }
  if (desktop.NotEmpty()) key.Write("UninstallDesktopFiles", desktop.c_str());
}

void AddToFirewall() {
  if (!gSetupCfg.Exists("AddToFirewall")) return;
  FIREWALL firewall;
  if (!firewall.IsUpAndRunning()) return;
  STRING programs = ConfigValue("AddToFirewall");
  STRING startmenuOpts = ConfigValue("StartmenuOpts");
  STRING appName = ConfigValue("AppName");
  STRING program;
  for (int i = 0; (program = ListEntry(programs, i)).NotNull(); i++) {
    STRING name = FirewallName(startmenuOpts, program, appName);
    STRING path = FormatAnyLength("%s\\%s", gInstallDir.c_str(), program.c_str());
    int added = firewall.AddApplication(path, name);
    Logit("SETUP::PageLinks firewall %s as %s, ok=%d\n", path.c_str(), name.c_str(), added);
  }
}

// The mobile-device installation hands the installed package to the device manager.
int RunDeviceManager() {
  STRING parameter = FormatAnyLength("\"%s\\pcinstall.ini\"", gInstallDir.c_str());
  Logit("SETUP::PageLinks device installation: %s %s\n", gCEAppMgrPath.c_str(), parameter.c_str());
  WINZOLAN::StartProgram(gCEAppMgrPath.c_str(), parameter.c_str(), nullptr,
                         Text(IDS_SETUP_TITLE).c_str(), true, nullptr);
  return SETUPDIALOG_NEXT;
}

// Where the links go, as the page or the unattended options chose.
struct LINKCHOICE {
  bool makeGroup;
  bool allUsers;
  bool desktop;
};

// Everything after the choice: the group folder, the links, their lists in the uninstall
// entry, the hook's events and the firewall exceptions.
void MakeShortcuts(const LINKCHOICE& choice, const STRING& startmenuOpts, const STRING& desktopEntry,
                   const STRING& userPrograms, const STRING& commonPrograms) {
  LINKRUN run;
  run.makeGroup = choice.makeGroup;
  run.desktopFolder = SystemFolder(SYSPATH_DESKTOP);
  {
    // COM for the links only: the thread gives it back before the firewall takes it.
    COMSCOPE com;
    // A second pass with the user's folder must not leave the all-users mark of the first.
    gAllUsers = choice.allUsers ? "1" : "0";
    STRING groupName = ConfigValue("StartmenuName");
    if (groupName.IsEmpty()) groupName = ConfigValue("AppName");
    if (groupName.IsEmpty()) groupName = "Zolan";
    gProgramGroup = FILENAME((choice.allUsers ? commonPrograms : userPrograms).c_str(), groupName.c_str()).FullName;
    CallNewSetupHook(HOOKEV_GROUPFOLDER, 0, 0, 0, 0, reinterpret_cast<UINT_PTR>(&gProgramGroup));
    Logit("SETUP::PageLinks group=%s makeGroup=%d desktop=%d\n", gProgramGroup.c_str(),
          run.makeGroup, choice.desktop);

    STRING uninstallEntry;
    if (ConfigValue("StartmenuUninstall", "0").ToInt() != 0)
      uninstallEntry = UninstallLinkEntry(Text(IDS_LINKS_UNINSTALL), ConfigValue("AppName"),
                                          ConfigValue("IniKey"));
    if (run.makeGroup) _mkdir(gProgramGroup.c_str());
    MakeLinks(LinkEntryList(run.makeGroup, startmenuOpts, uninstallEntry,
                            choice.desktop ? desktopEntry : STRING()),
              run);
  }

  WriteLinkLists(run);
  STRING iniKey = gSetupCfg.Exists("IniKey") ? gSetupCfg["IniKey"] : STRING();
  CallNewSetupHook(HOOKEV_LINKSDONE, 0, 0, 0, 0, reinterpret_cast<UINT_PTR>(iniKey.c_str()));
  AddToFirewall();
}

bool CommonProgramsUsable(const STRING& commonPrograms) {
  return commonPrograms.NotNull() && _access(commonPrograms.c_str(), 4) == 0;
}

// The page's first state: the proposed group choice, the desktop box, and 222 only when the
// all-users Programs folder can be read; false when it cannot.
bool ShowChoices(HWND hPage, int desktopOption, const STRING& commonPrograms) {
  bool sameVersion = gInstallMode == "1";
  int chosen = sameVersion ? IDC_LINKS_NOGROUP : IDC_LINKS_USER;
  for (int id : {IDC_LINKS_USER, IDC_LINKS_ALLUSERS, IDC_LINKS_NOGROUP})
    RADIOBUTTON(hPage, id).SetCheck(id == chosen);
  SetFocus(GetDlgItem(hPage, chosen));
  CHECKBOX desktop(hPage, IDC_LINKS_DESKTOP);
  desktop.Show(desktopOption != 0 ? SW_SHOW : SW_HIDE);
  desktop.SetCheck(desktopOption >= 2 && !sameVersion);
  if (CommonProgramsUsable(commonPrograms)) return true;
  Logit("SETUP::PageLinks all-users Programs folder not usable: %s\n",
        commonPrograms.NotNull() ? commonPrograms.c_str() : "(unknown)");
  EnableWindow(GetDlgItem(hPage, IDC_LINKS_ALLUSERS), FALSE);
  return false;
}

}  // namespace

int PageLinks(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  if (ConfigValue("ActiveSyncInstall").ToInt() != 0) return RunDeviceManager();

  STRING startmenuOpts = ConfigValue("StartmenuOpts");
  int desktopIcon = ConfigValue("DesktopIcon", "1").ToInt();
  STRING desktopEntry = DesktopEntry(startmenuOpts);
  int desktopOption = desktopEntry.NotNull() ? desktopIcon : 0;

  STRING userPrograms = SystemFolder(SYSPATH_PROGRAMS);
  STRING commonPrograms = SystemFolder(SYSPATH_COMMONPROGRAMS);
  HWND hPage = page->Hwnd();
  if (!ShowChoices(hPage, desktopOption, commonPrograms)) commonPrograms = userPrograms;
  CHECKBOX desktop(hPage, IDC_LINKS_DESKTOP);

  int result = frame->RunPage();
  if (result != SETUPDIALOG_NEXT) return result;

  LINKCHOICE choice;
  choice.makeGroup = !RADIOBUTTON(hPage, IDC_LINKS_NOGROUP).GetCheck();
  choice.allUsers = !RADIOBUTTON(hPage, IDC_LINKS_USER).GetCheck() && RADIOBUTTON(hPage, IDC_LINKS_ALLUSERS).GetCheck();
  choice.desktop = desktop.GetCheck() == BST_CHECKED;
  MakeShortcuts(choice, startmenuOpts, desktopEntry, userPrograms, commonPrograms);
  return SETUPDIALOG_NEXT;
}

void UnattendedShortcuts(const UNATTENDED& options) {
  if (ConfigValue("ActiveSyncInstall").ToInt() != 0) {
    RunDeviceManager();
    return;
  }
  STRING startmenuOpts = ConfigValue("StartmenuOpts");
  int desktopIcon = ConfigValue("DesktopIcon", "1").ToInt();
  STRING desktopEntry = DesktopEntry(startmenuOpts);
  int desktopOption = desktopEntry.NotNull() ? desktopIcon : 0;
  bool sameVersion = gInstallMode == "1";
  STRING userPrograms = SystemFolder(SYSPATH_PROGRAMS);
  STRING commonPrograms = SystemFolder(SYSPATH_COMMONPROGRAMS);
  bool commonUsable = CommonProgramsUsable(commonPrograms);
  if (!commonUsable) commonPrograms = userPrograms;

  // The page's proposals, unless an option says otherwise; the desktop link only where the
  // page would offer it.
  int group = options.Group != GROUP_DEFAULT ? options.Group : sameVersion ? GROUP_NONE : GROUP_USER;
  bool desktop = options.Desktop != UNATTENDED_DEFAULT ? options.Desktop == 1 : desktopOption >= 2 && !sameVersion;
  LINKCHOICE choice;
  choice.makeGroup = group != GROUP_NONE;
  choice.allUsers = group == GROUP_ALL && commonUsable;
  choice.desktop = desktop && desktopOption != 0;
  Logit("SETUP::UnattendedShortcuts group=%d desktop=%d (offered %d)\n", group, desktop ? 1 : 0, desktopOption);
  MakeShortcuts(choice, startmenuOpts, desktopEntry, userPrograms, commonPrograms);
}

}  // namespace SETUP
