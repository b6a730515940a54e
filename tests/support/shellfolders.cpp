/*
 * Saves, redirects and restores the registry values that name the user's Programs and Desktop
 * folders and the all-users Programs folder, and reads back what the installer left there.
 * SHELLFOLDERS holds six SAVEDVALUEs, one per folder in each of the two Explorer keys; each takes
 * a snapshot when built and puts it back when destroyed, and Redirect then overwrites all six as
 * REG_SZ. ReadLink loads a link through the shell link object and its persist interface,
 * CompareLinks checks the fields read against expectations, and ReadUrl, FolderFiles and
 * CloseGroupWindow inspect the installer's other traces.
 */
#include "support/shellfolders.h"

#include <shlobj.h>

#include <algorithm>

#include "support/testfiles.h"
#include "support/windriver.h"

namespace {

const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char kUserShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

}  // namespace

std::string ReadRegText(HKEY root, const std::string& path, const char* name) {
  char data[2048];
  DWORD size = sizeof data;
  // RRF_NOEXPAND returns %VAR% text as stored. A value longer than the 2048-byte buffer fails the
  // call and also reads as "(absent)".
  if (RegGetValueA(root, path.c_str(), name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                   data, &size) != ERROR_SUCCESS)
    return "(absent)";
  return data;
}

void WriteRegText(HKEY root, const std::string& path, const char* name, const std::string& text) {
  // The size counts the terminating NUL. The type is always REG_SZ, whatever type the value had
  // before, which is why SAVEDVALUE keeps the old type.
  RegSetKeyValueA(root, path.c_str(), name, REG_SZ, text.c_str(), (DWORD)text.size() + 1);
}

SAVEDVALUE::SAVEDVALUE(HKEY root, const char* path, const char* name) : root(root), path(path), name(name) {
  char data[2048];
  DWORD size = sizeof data;
  // RRF_RT_ANY accepts any type, so binary or expand-string values are kept byte for byte. A
  // failed read marks the value absent with type 0.
  if (RegGetValueA(root, path, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) == ERROR_SUCCESS)
    bytes.assign(data, size);
  else
    type = 0;
}
SAVEDVALUE::~SAVEDVALUE() {
  // A value that was absent is deleted again, so a value the test created does not stay behind.
  if (type == 0)
    RegDeleteKeyValueA(root, path, name);
  else
    RegSetKeyValueA(root, path, name, type, bytes.data(), (DWORD)bytes.size());
}
// The six values are saved in member order and restored in reverse order when SHELLFOLDERS ends.
SHELLFOLDERS::SHELLFOLDERS()
    : saved{{HKEY_CURRENT_USER, kShellFolders, "Programs"},
            {HKEY_CURRENT_USER, kUserShellFolders, "Programs"},
            {HKEY_CURRENT_USER, kShellFolders, "Desktop"},
            {HKEY_CURRENT_USER, kUserShellFolders, "Desktop"},
            {HKEY_LOCAL_MACHINE, kShellFolders, "Common Programs"},
            {HKEY_LOCAL_MACHINE, kUserShellFolders, "Common Programs"}} {}

void SHELLFOLDERS::Redirect(const std::string& programs, const std::string& desktop, const std::string& common) {
  // Each folder is written to both keys, so Shell Folders and User Shell Folders name the same
  // place.
  WriteRegText(HKEY_CURRENT_USER, kShellFolders, "Programs", programs);
  WriteRegText(HKEY_CURRENT_USER, kUserShellFolders, "Programs", programs);
  WriteRegText(HKEY_CURRENT_USER, kShellFolders, "Desktop", desktop);
  WriteRegText(HKEY_CURRENT_USER, kUserShellFolders, "Desktop", desktop);
  WriteRegText(HKEY_LOCAL_MACHINE, kShellFolders, "Common Programs", common);
  WriteRegText(HKEY_LOCAL_MACHINE, kUserShellFolders, "Common Programs", common);
}

std::string Lower(std::string text) {
  for (char& c : text) c = (char)tolower((unsigned char)c);
  return text;
}

LINK ReadLink(const std::string& path) {
  LINK link{"(missing)", "", "", "", ""};
  IShellLinkA* shellLink = nullptr;
  IPersistFile* file = nullptr;
  WCHAR wide[MAX_PATH];
  // IPersistFile::Load takes a wide path.
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              (void**)&shellLink)))
    return link;
  if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, (void**)&file)) &&
      SUCCEEDED(file->Load(wide, STGM_READ)) && PathExists(path)) {
    char text[1024] = "";
    int index = 0;
    // SLGP_RAWPATH keeps environment variables in the target unexpanded. The buffer is cleared
    // before each getter, so a getter that fails leaves an empty field.
    shellLink->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
    link.target = text;
    text[0] = 0;
    shellLink->GetArguments(text, sizeof text);
    link.arguments = text;
    text[0] = 0;
    shellLink->GetWorkingDirectory(text, sizeof text);
    link.folder = text;
    text[0] = 0;
    shellLink->GetIconLocation(text, sizeof text, &index);
    // Example: icon path "C:\App\setup.exe" with index 2 gives "C:\App\setup.exe,2"; an empty icon
    // path gives an empty field.
    link.icon = text[0] ? std::string(text) + "," + std::to_string(index) : "";
    text[0] = 0;
    shellLink->GetDescription(text, sizeof text);
    link.description = text;
  }
  if (file) file->Release();
  shellLink->Release();
  return link;
}

std::string CompareLinks(const std::vector<EXPECTEDLINK>& links, const std::string& folder) {
  std::string differences;
  auto compare = [&](const std::string& path, const char* field, const std::string& have, const std::string& want) {
    if (have != want) differences += path + ": " + field + " \"" + have + "\", expected \"" + want + "\"\n";
  };
  for (const EXPECTEDLINK& l : links) {
    LINK link = ReadLink(l.path);
    // Paths compare in lower case. Arguments must match exactly, and the description is not
    // compared.
    compare(l.path, "target", Lower(link.target), Lower(l.target));
    compare(l.path, "arguments", link.arguments, l.arguments);
    compare(l.path, "folder", Lower(link.folder), Lower(folder));
    compare(l.path, "icon", Lower(link.icon), Lower(l.icon));
  }
  return differences;
}

std::string ReadUrl(const std::string& path) {
  if (!PathExists(path)) return "(missing)";
  char url[1024] = "";
  // Gives "(no URL)" when the file has no URL key in its InternetShortcut section.
  GetPrivateProfileStringA("InternetShortcut", "URL", "(no URL)", url, sizeof url, path.c_str());
  return url;
}

std::vector<std::string> FolderFiles(const std::string& folder) {
  if (!PathExists(folder)) return {"(no folder)"};
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  // Sorted by byte value, so upper-case names come before lower-case ones.
  std::sort(names.begin(), names.end());
  return names;
}

bool CloseGroupWindow(const std::string& group, DWORD timeoutMs) {
  // For "Menu\Group" the title searched is "Group". Without a backslash, rfind gives npos, which
  // wraps to 0 when one is added, and the whole name is used.
  std::string leaf = group.substr(group.rfind('\\') + 1);
  HWND shell = windriver::FindTopWindow(windriver::Query().Title(leaf.c_str()), timeoutMs);
  if (!shell) return false;
  windriver::Close(shell);
  // Returns only after the window is gone, not merely asked to close.
  windriver::WaitGone(shell);
  return true;
}
