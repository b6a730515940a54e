// The sample product's distribution folder as the build assembles it: every file setup.exe
// reads is there, "setup.fil" extracts through UNZIPPER to exactly the product's files, and
// setup.cfg, in each language, names only files that the package installs.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/hash.h"
#include "foundation/stringarray.h"
#include "foundation/strings.h"
#include "platform/osys.h"
#include "setup/setupdialog.h"
#include "setup/setupdriver.h"
#include "support/assertrecorder.h"
#include "support/languagelibrary.h"
#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/testfirewall.h"
#include "support/testprogram.h"
#include "support/windriver.h"
#include "support/wizarddefaults.h"
#include "unzip/unzipper.h"

namespace {

const std::string kDist = ZOLAN_DIST_DIR;
const std::string kSampleSource = ZOLAN_SOURCE_DIR "\\sample";
const std::string kSamplePrograms = ZOLAN_BUILD_DIR "\\product";

// The members of setup.fil in the order mkdist packs them (by name, without regard to case),
// with the file each must equal.
struct MEMBER {
  const char* name;
  std::string source;
};
const std::vector<MEMBER> kMembers = {
    {"notes/dummy.tmp", kSampleSource + "\\files\\notes\\dummy.tmp"},
    {"service.exe", kSamplePrograms + "\\service.exe"},
    {"welcome.zpd", kSampleSource + "\\files\\welcome.zpd"},
    {"zolanpad.exe", kSamplePrograms + "\\zolanpad.exe"},
    {"zolanpad.htm", kSampleSource + "\\files\\zolanpad.htm"},
    {"zolanpad.ini", kSampleSource + "\\files\\zolanpad.ini"},
};

std::string WindowsPath(std::string member) {
  for (char& c : member)
    if (c == '/') c = '\\';
  return member;
}

ULONGLONG LastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

std::vector<std::string> Tokens(const STRING& value, const char* separators) {
  std::vector<std::string> tokens;
  for (int i = 0;; i++) {
    STRING t = value.GetToken(i, separators);
    if (!t.NotNull()) break;
    tokens.push_back(t.c_str() ? t.c_str() : "");
  }
  return tokens;
}

std::string Field(const std::string& entry, int n) {
  STRING f = STRING(entry.c_str()).GetToken(n, ";");
  return f.NotNull() && f.c_str() ? f.c_str() : "";
}

std::string Trimmed(std::string s) {
  size_t a = s.find_first_not_of(" \t");
  size_t b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

TEST(SampleDist, HoldsEveryFileBesideSetup) {
  for (const char* name : {"setup.exe", "setupenglish.dll", "setupgerman.dll", "setupfrench.dll", "setuphungarian.dll",
                           "setup.fil"}) {
    EXPECT_TRUE(PathExists(kDist + "\\" + name)) << name;
  }
  // The maker's files arrive unchanged (the licence texts in their code pages and line ends).
  for (const char* name : {"setup.cfg", "advert.cfg", "LICENSE.TXT", "LIZENZ.TXT", "LICENSEFR.TXT"}) {
    std::string shipped = ReadFileBytes(kDist + "\\" + name);
    EXPECT_TRUE(shipped == ReadFileBytes(kSampleSource + "\\dist\\" + name)) << name << " differs from sample\\dist";
    EXPECT_NE(shipped, "(missing)") << name;
  }
  HASH cfg;
  ASSERT_TRUE(cfg.Load((kDist + "\\setup.cfg").c_str()));
  EXPECT_TRUE(PathExists(kDist + "\\" + cfg["Advertise"].c_str()));
  for (const std::string& name : Tokens(cfg["CopyToDest"], "|")) EXPECT_TRUE(PathExists(kDist + "\\" + name)) << name;
}

TEST(SampleDist, SetupFilExtractsToTheProductFiles) {
  ASSERTRECORDER assertions;
  SCRATCH target("extracted");
  UNZIPPER zip(STRING((kDist + "\\setup.fil").c_str()), STRING("<NULL>"), STRING("<NULL>"));
  char name[UNZIPTABLE_NAMESIZE];
  std::vector<std::string> names;
  unsigned long sum = 0;
  for (unsigned long size = zip.GetFirstFile(name); name[0]; size = zip.GetNextFile(name)) {
    names.push_back(name);
    sum += size;
    EXPECT_EQ(zip.ExtractFile(name, target.Dir().c_str()), 1) << name;
  }
  EXPECT_EQ(sum, zip.GetTotalSize());
  EXPECT_EQ(assertions.Take(), "");

  ASSERT_EQ(names.size(), kMembers.size());
  for (size_t i = 0; i < kMembers.size(); i++) {
    const MEMBER& m = kMembers[i];
    EXPECT_EQ(names[i], m.name);
    std::string extracted = target / WindowsPath(m.name);
    std::string expected = ReadFileBytes(m.source);
    EXPECT_NE(expected, "(missing)") << m.source;
    EXPECT_TRUE(ReadFileBytes(extracted) == expected) << m.name << " differs from " << m.source;
    // The member keeps its file's time (the archive holds it to two seconds).
    ULONGLONG have = LastWrite(extracted), want = LastWrite(m.source);
    EXPECT_LE(have > want ? have - want : want - have, 20000000ull) << m.name;
  }
}

// Each language library's suffix picks the variants of setup.cfg; whatever the language,
// every file the configuration names must be one the package installs.
TEST(SampleDist, EveryLanguageNamesOnlyInstalledFiles) {
  std::set<std::string> installed;
  for (const MEMBER& m : kMembers) installed.insert(m.name);
  HASH plain;
  ASSERT_TRUE(plain.Load((kDist + "\\setup.cfg").c_str()));
  for (const std::string& copied : Tokens(plain["CopyToDest"], "|")) installed.insert(copied);
  // The uninstall entry and the uninstall link start the setup program in the installation
  // folder, which needs at least two of its language libraries there to copy itself away.
  for (const char* needed : {"setup.exe", "setupenglish.dll", "setupgerman.dll"}) EXPECT_EQ(installed.count(needed), 1u) << needed;
  auto isInstalled = [&](const std::string& file) {
    for (const std::string& name : installed)
      if (lstrcmpiA(name.c_str(), file.c_str()) == 0) return true;
    return false;
  };

  struct LANGUAGE {
    const char* library;
    int id;
    const char* groupLinks;  // the program group's link names, in order
  };
  const LANGUAGE languages[] = {
      {"setupenglish.dll", 9, "Zolan Pad|Welcome note|Zolan Pad help|Zolan Pad on the web"},
      {"setupgerman.dll", 7, "Zolan Pad|Willkommensnotiz|Zolan Pad Hilfe|Zolan Pad im Web"},
      {"setupfrench.dll", 12, "Zolan Pad|Note de bienvenue|Aide de Zolan Pad|Zolan Pad sur le Web"},
      {"setuphungarian.dll", 14, "Zolan Pad|Welcome note|Zolan Pad help|Zolan Pad on the web"},
  };
  for (const LANGUAGE& lang : languages) {
    SCOPED_TRACE(lang.library);
    LanguageLibrary library(lang.library, lang.id);
    ASSERT_TRUE(library.Loaded());
    HASH cfg;
    ASSERT_TRUE(cfg.Load((kDist + "\\setup.cfg").c_str()));
    SETUP::LocalizeConfig(cfg, OSYS::GetStringFromResource(2980));

    STRINGARRAY keys = cfg.GetKeys();
    for (int i = 0; i < keys.Count(); i++) {
      EXPECT_FALSE(keys.Get(i).Find(".")) << "variant left over: " << keys.Get(i).c_str();
    }
    for (const char* key : {"AppName", "AppVersion", "IniKey", "InstallPath", "WelcomeMsg", "FinishMsg", "StartmenuName"})
      EXPECT_TRUE(cfg[key].NotEmpty()) << key;
    EXPECT_EQ(std::string(cfg["WelcomeWarning"].Left(9).c_str()), "ShowOnly=");

    std::string links;
    bool desktopEntry = false;
    for (const std::string& raw : Tokens(cfg["StartmenuOpts"], "|")) {
      std::string entry = Trimmed(raw);
      if (entry.empty()) continue;
      links += (links.empty() ? "" : "|") + Field(entry, 0);
      std::string target = Field(entry, 1);
      if (target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0) continue;
      desktopEntry |= target[0] == '*';
      EXPECT_TRUE(isInstalled(target.substr(target.find_first_not_of("*#")))) << entry;
      std::string icon = Field(entry, 3);
      if (!icon.empty()) {
        EXPECT_TRUE(isInstalled(icon.substr(0, icon.find(':')))) << entry;
      }
    }
    EXPECT_EQ(links, lang.groupLinks);
    EXPECT_TRUE(desktopEntry);

    for (const std::string& entry : Tokens(cfg["FileTypes"], "|")) {
      std::string command = Field(entry, 2), icon = Field(entry, 3);
      EXPECT_TRUE(isInstalled(command.substr(0, command.find(' ')))) << entry;
      EXPECT_TRUE(isInstalled(icon.substr(0, icon.find(',')))) << entry;
      EXPECT_NE(Field(entry, 1).find('='), std::string::npos) << "no description: " << entry;
    }
    EXPECT_TRUE(isInstalled(cfg["UninstallIcon"].c_str()));
    for (const char* list : {"AddToFirewall", "ProtectedFiles", "AskOverwrite"}) {
      for (const std::string& entry : Tokens(cfg[list], "|")) EXPECT_TRUE(isInstalled(Field(entry, 0))) << list;
    }
  }
}

// The product's service program, as the copy engine and the uninstaller call it: each call
// is one line "argument<TAB>working folder" in service.log beside the program, in call order,
// and every call answers 0 (for /STOP: stopped, so the setup restarts it).
TEST(SampleService, LogsEachCallWithItsWorkingFolder) {
  SCRATCH product("service");
  SCRATCH elsewhere("service-elsewhere");
  ASSERT_TRUE(CopyFileA((kSamplePrograms + "\\service.exe").c_str(), (product / "service.exe").c_str(), FALSE));
  struct CALL {
    const char* argument;
    std::string folder;
  };
  const CALL calls[] = {{"/STOP", product.Dir()}, {"/START", product.Dir()}, {"/STOP", elsewhere.Dir()},
                        {"/UNINSTALL", product.Dir()}};
  std::string expected;
  for (const CALL& call : calls) {
    windriver::Process service;
    ASSERT_TRUE(service.Start("\"" + (product / "service.exe") + "\" " + call.argument, call.folder.c_str()));
    DWORD exitCode = 99;
    ASSERT_TRUE(service.Wait(10000, &exitCode)) << call.argument;
    EXPECT_EQ(exitCode, 0u) << call.argument;
    expected += std::string(call.argument) + "\t" + call.folder + "\r\n";
  }
  EXPECT_EQ(ReadFileBytes(product / "service.log"), expected);
  EXPECT_FALSE(elsewhere.Exists("service.log"));
}

// --- The sample installed as a user installs it ---

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZolanPad";
const DWORD kWalkTimeout = 120000;

// Every value of a key as "name=data" lines, in the order the registry lists them.
std::string KeyValues(HKEY root, const char* path) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key)) return "(no key)";
  std::string lines;
  for (DWORD i = 0;; i++) {
    char name[256], data[4096];
    DWORD nameSize = sizeof name, dataSize = sizeof data - 1, type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, (BYTE*)data, &dataSize) != ERROR_SUCCESS) break;
    data[type == REG_SZ ? dataSize : 0] = 0;
    lines += std::string(name) + "=" + data + "\n";
  }
  RegCloseKey(key);
  return lines;
}

void RemoveInstallation(const std::string& folder) {
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  for (const char* name : {".zpd", "ZolanPad.Note"}) {
    RegDeleteTreeA(HKEY_CLASSES_ROOT, name);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, name);
  }
  EmptyFolder(folder);
  RemoveDirectoryA(folder.c_str());
  // The maker's folder above it, when nothing else is in it.
  RemoveDirectoryA(folder.substr(0, folder.rfind('\\')).c_str());
}

// The whole sample through the real setup.exe of the distribution folder, with the product's
// service already installed so that the copy stops and restarts it. The uninstall values
// and lists are checked in detail by the install and links suites; here the sample's own.
TEST(SampleInstall, EveryPageThenFilesEntryClassesLinksFirewallAndService) {
  CoInitialize(nullptr);
  char programFiles[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, programFiles), S_OK);
  const std::string dir = std::string(programFiles) + "\\Zolan\\Zolan Pad";
  SCRATCH scratch("sample-install");
  const std::string programs = EmptyFolder(scratch / "programs"), desktop = EmptyFolder(scratch / "desktop");
  SHELLFOLDERS folders;
  folders.Redirect(programs, desktop, EmptyFolder(scratch / "common"));
  TESTFIREWALL firewall;
  RemoveInstallation(dir);
  EmptyFolder(dir);
  ASSERT_TRUE(CopyFileA((kSamplePrograms + "\\service.exe").c_str(), (dir + "\\service.exe").c_str(), FALSE));

  windriver::Process setup;
  ASSERT_TRUE(setup.Start("\"" + kDist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + (scratch / "run.log"), kDist.c_str()));
  std::string walk = WalkWithDefaults(setup, kWalkTimeout);
  EXPECT_TRUE(CloseGroupWindow(programs + "\\Zolan Pad", 10000));
  // The welcome warning first (shown until its date), the closing message last.
  EXPECT_EQ(walk, "box Zolan Pad\nWelcome to the setup of Zolan Pad 1.00\nLicence agreement\nInstallation folder\n"
                  "Copying files\nShortcuts\nNews from the makers of Zolan Pad\nInstallation complete\n"
                  "box Zolan Setup Zolan Pad\nexit 0\n");

  // The files: the members byte for byte with their archive times, the distribution's files.
  for (const MEMBER& m : kMembers) {
    if (std::string(m.name) == "notes/dummy.tmp") continue;
    std::string installed = dir + "\\" + m.name;
    EXPECT_TRUE(ReadFileBytes(installed) == ReadFileBytes(m.source)) << m.name;
    ULONGLONG have = LastWrite(installed), want = LastWrite(m.source);
    EXPECT_LE(have > want ? have - want : want - have, 20000000ull) << m.name;
  }
  EXPECT_EQ(FolderFiles(dir + "\\notes"), std::vector<std::string>{});
  HASH cfg;
  ASSERT_TRUE(cfg.Load((kDist + "\\setup.cfg").c_str()));
  for (const std::string& name : Tokens(cfg["CopyToDest"], "|"))
    EXPECT_TRUE(ReadFileBytes(dir + "\\" + name) == ReadFileBytes(kDist + "\\" + name)) << name;
  EXPECT_EQ(ReadFileBytes(dir + "\\service.log"), "/STOP\t" + dir + "\r\n/START\t" + dir + "\r\n");

  const std::string exe = dir + "\\zolanpad.exe";
  // The uninstall entry, value by value (the registry lists them by name).
  EXPECT_EQ(KeyValues(HKEY_LOCAL_MACHINE, kUninstallKey),
            "AppName=Zolan Pad\n"
            "DisplayIcon=" + exe + "\n"
            "DisplayName=Zolan Pad\n"
            "DisplayVersion=1.00\n"
            "EstimatedSize=\n"
            "HelpLink=https://zolan.example.com/zolanpad/help.htm\n"
            "InstallDate=" + Today() + "\n"
            "InstallLocation=" + dir + "\n"
            "NoModify=\n"
            "NoRepair=\n"
            "Publisher=Zolan\n"
            "QuietUninstallString=\"" + dir + "\\Setup.exe\" -remove \"ZolanPad\" /QUIET\n"
            "UninstallDesktopFiles=Zolan Pad\n"
            "UninstallFiles=service.exe|welcome.zpd|zolanpad.exe|zolanpad.htm|zolanpad.ini|setup.exe|setupenglish.dll|"
            "setupgerman.dll|setupfrench.dll|setuphungarian.dll|LICENSE.TXT|LIZENZ.TXT|LICENSEFR.TXT\n"
            "UninstallFirewall=zolanpad.exe\n"
            "UninstallPath=" + dir + "\n"
            "UninstallProtect=zolanpad.ini\n"
            "UninstallRootClasses=.zpd|ZolanPad.Note\n"
            "UninstallStartmenu=" + programs + "\\Zolan Pad\n"
            "UninstallStartmenuFiles=Zolan Pad|Welcome note|Zolan Pad help|Zolan Pad on the web|Uninstall Zolan Pad\n"
            "UninstallString=\"" + dir + "\\Setup.exe\" -remove \"ZolanPad\"\n"
            "URLInfoAbout=https://www.zolansoft.com/\n"
            "Version=1.00\n");

  // The file type.
  EXPECT_EQ(KeyValues(HKEY_CLASSES_ROOT, ".zpd"), "=ZolanPad.Note\n");
  EXPECT_EQ(KeyValues(HKEY_CLASSES_ROOT, "ZolanPad.Note"), "=Zolan Pad note\n");
  EXPECT_EQ(KeyValues(HKEY_CLASSES_ROOT, "ZolanPad.Note\\DefaultIcon"), "=" + exe + ",1\n");
  EXPECT_EQ(KeyValues(HKEY_CLASSES_ROOT, "ZolanPad.Note\\Shell\\open\\command"), "=" + exe + " \"%1\"\n");
  EXPECT_EQ(KeyValues(HKEY_CLASSES_ROOT, "ZolanPad.Note\\Shell\\edit\\command"), "=notepad %1\n");

  // The links: target, arguments, working folder and icon of each.
  const std::string group = programs + "\\Zolan Pad";
  EXPECT_EQ(FolderFiles(group), (std::vector<std::string>{"Uninstall Zolan Pad.LNK", "Welcome note.LNK",
                                                          "Zolan Pad help.LNK", "Zolan Pad on the web.URL",
                                                          "Zolan Pad.LNK"}));
  EXPECT_EQ(FolderFiles(desktop), std::vector<std::string>{"Zolan Pad.LNK"});
  const std::vector<EXPECTEDLINK> links = {
      {group + "\\Zolan Pad.LNK", exe, "", exe + ",0"},
      {group + "\\Welcome note.LNK", exe, "welcome.zpd", exe + ",1"},
      {group + "\\Zolan Pad help.LNK", dir + "\\zolanpad.htm", "", ""},
      {group + "\\Uninstall Zolan Pad.LNK", dir + "\\setup.exe", "-remove ZolanPad", dir + "\\setup.exe,1"},
      {desktop + "\\Zolan Pad.LNK", exe, "", ""},
  };
  EXPECT_EQ(CompareLinks(links, dir), "");
  EXPECT_EQ(ReadUrl(group + "\\Zolan Pad on the web.URL"), "https://zolan.example.com/zolanpad/");
  EXPECT_EQ(firewall.Entry(exe), "1|Zolan Pad");

  RemoveInstallation(dir);
  CoUninitialize();
}

}  // namespace
