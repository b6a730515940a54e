// The shell's folders as the installer's links see them: the user's Programs and Desktop
// folders and the all-users Programs folder redirected to scratch folders while a
// SHELLFOLDERS lives, and links and internet shortcuts read back through the shell's own
// objects.
#ifndef ZOLAN_TESTS_SHELLFOLDERS_H
#define ZOLAN_TESTS_SHELLFOLDERS_H

#include <windows.h>

#include <string>
#include <vector>

// A REG_SZ (or unexpanded REG_EXPAND_SZ) value; "(absent)" when there is none.
std::string ReadRegText(HKEY root, const std::string& path, const char* name);
void WriteRegText(HKEY root, const std::string& path, const char* name, const std::string& text);

// A registry value put back as it was when the test ends, with its type: the shell expands
// the user's folders only from REG_EXPAND_SZ values, and a later test would see the rest.
class SAVEDVALUE {
public:
  SAVEDVALUE(HKEY root, const char* path, const char* name);
  ~SAVEDVALUE();
  SAVEDVALUE(const SAVEDVALUE&) = delete;
  SAVEDVALUE& operator=(const SAVEDVALUE&) = delete;

private:
  HKEY root;
  const char* path;
  const char* name;
  DWORD type = 0;  // 0: the value was absent
  std::string bytes;
};

class SHELLFOLDERS {
public:
  // Keeps the three folders' values, put back when it ends.
  SHELLFOLDERS();
  // Points the folders at programs, desktop and common (which should exist).
  void Redirect(const std::string& programs, const std::string& desktop, const std::string& common);

private:
  SAVEDVALUE saved[6];
};

struct LINK {
  std::string target, arguments, folder, icon, description;
};

// Target, arguments, working folder, "icon,index" and description; target "(missing)" when
// the link cannot be read. The caller has initialised COM.
LINK ReadLink(const std::string& path);
// The address of an internet shortcut; "(missing)" without the file.
std::string ReadUrl(const std::string& path);
// Names of the files in a folder, sorted; "(no folder)" when it does not exist.
std::vector<std::string> FolderFiles(const std::string& folder);
std::string Lower(std::string text);

// A link as a test expects it, working in folder.
struct EXPECTEDLINK {
  std::string path, target, arguments, icon;
};
// Reads each link back and compares it (paths without regard to case): one line per field
// that differs, empty when all match.
std::string CompareLinks(const std::vector<EXPECTEDLINK>& links, const std::string& folder);
// Closes the shell window that the installer opens on a program group once it has finished:
// its process would outlive the test and hold the test's output. False when none came.
bool CloseGroupWindow(const std::string& group, DWORD timeoutMs);

#endif
