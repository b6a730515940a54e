// What the installer looks up before and after its wizard: the DAO 3.6 engine, the device
// application manager, the installation folder, and the files deleted at the end.
#include <windows.h>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "resids.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setup/uninstallentry.h"
#include "ui/winmisc.h"

namespace SETUP {

namespace {

const char kSharedTools[] = "Software\\Microsoft\\Shared Tools";
const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Buffer of the earlier installation's folder.
const int kUninstallPathSize = 512;

void CheckFailed(int textId) {
  WINZOLAN::ErrorMsgBox(0, Text(IDS_SETUP_TITLE).c_str(), Text(textId).c_str());
}

// The library loads (and is freed again at once).
bool CanLoad(const STRING& path) {
  if (path.IsEmpty())
    return false;
  HMODULE library = LoadLibraryA(path.c_str());
  Logit("SETUP::CheckDao LoadLibrary %s, ok=%d, error=%lu\n", path.c_str(), library ? 1 : 0,
        library ? 0 : GetLastError());
  if (!library)
    return false;
  FreeLibrary(library);
  return true;
}

STRING SharedToolsPath(const char* sub) {
  REGISTRY key(HKEY_LOCAL_MACHINE, kSharedTools, sub, REGMODE_READ);
  STRING path = key.Read("Path");
  return path.NotNull() ? path : STRING("");
}

// The engine from the shared-files folder, or from the paths that the DAO setups record.
bool DaoPresent() {
  STRING shared;
  {
    REGISTRY key(HKEY_LOCAL_MACHINE, kSharedTools, nullptr, REGMODE_CREATE);
    shared = key.Read("SharedFilesDir");
  }
  if (shared.NotEmpty() && CanLoad(shared || "DAO\\dao360.dll"))
    return true;
  STRING path = SharedToolsPath("dao360.dll");
  if (path.IsEmpty()) {
    path = SharedToolsPath("dao350.dll");
    if (path.IsEmpty())
      path = SharedToolsPath("DAO350");
    path.Replace("350.dll", "360.dll", 0);
  }
  return CanLoad(path);
}

}  // namespace

bool CheckDao(const STRING& checkDll) {
  if (checkDll.IsEmpty())
    return true;
  for (int n = 0;; n++) {
    STRING token = checkDll.GetToken(n, "|");
    if (!token.NotNull())
      break;
    if (token == "dao360" && !DaoPresent()) {
      Logit("SETUP::CheckDao the DAO 3.6 engine cannot be loaded\n");
      CheckFailed(IDS_SETUP_NODAO);
      return false;
    }
  }
  return true;
}

bool CheckDeviceManager(const STRING& activeSyncInstall) {
  if (activeSyncInstall.ToInt() == 0)
    return true;
  {
    REGISTRY key(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe",
                 nullptr, REGMODE_CREATE);
    STRING path = key.Read("");
    gCEAppMgrPath = path.NotNull() ? path : STRING("");
  }
  bool found = gCEAppMgrPath.NotEmpty() && OSYS::FileExists(gCEAppMgrPath.c_str());
  Logit("SETUP::CheckDeviceManager %s, found=%d\n", gCEAppMgrPath.NotNull() ? gCEAppMgrPath.c_str() : "", found ? 1 : 0);
  if (!found)
    CheckFailed(IDS_SETUP_NODEVICEMGR);
  return found;
}

STRING InstallFolder(const STRING& iniKey, const STRING& installPath) {
  char earlier[kUninstallPathSize];
  int size = (int)sizeof earlier - 1;
  // Only read: a wizard cancelled before the copy must leave no uninstall key behind; the
  // copy engine creates the key when it writes the entry.
  REGISTRY key(HKEY_LOCAL_MACHINE, kUninstallBase, iniKey.c_str(), REGMODE_READ);
  if (key.Read("UninstallPath", earlier, &size)) {
    earlier[size] = 0;
    if (OSYS::IsDirectory(earlier))
      return STRING(earlier);
    Logit("SETUP::InstallFolder UninstallPath %s is no folder\n", earlier);
  }
  if (installPath.Length() > 0 && installPath.c_str()[0] == '*')
    return installPath.Mid(1);
  STRING programFiles = GetWin32SystemPath(SYSPATH_PROGRAMFILES);
  return (programFiles.NotNull() ? programFiles : STRING("")) || installPath;
}

void DeleteFiles(const STRING& folder, const STRING& list) {
  for (int n = 0;; n++) {
    STRING token = list.GetToken(n, "|");
    if (!token.NotNull())
      break;
    if (token.IsEmpty())
      continue;
    if (!IsInsideName(token)) {
      Logit("SETUP::DeleteFiles %s leaves the installation folder, not deleted\n", token.c_str());
      continue;
    }
    STRING path = folder || "\\" || token;
    BOOL ok = DeleteFileA(path.c_str());
    Logit("SETUP::DeleteFiles %s, ok=%d\n", path.c_str(), ok);
  }
}

}  // namespace SETUP
