// The Orq hook's texts, codes, folder rewrite and deletion checks, fed from memory.
#include <gtest/gtest.h>

#include <string>

#include "producthook/orqadmin.h"

namespace {

// A literal with its zero bytes.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

// A null STRING becomes "(null)", so it differs from an empty result, and Length bytes are copied
// so embedded zero bytes survive.
std::string Str(const STRING& s) { return s.NotNull() ? std::string(s.c_str(), s.Length()) : "(null)"; }

// Lines come in a fixed order: ConfigDataFolder, SharedInstall when shared, DefaultScriptFolder
// when a script folder is given, then SetupCreatedConfig, SetupDefaultConfig and SetupSubsystems.
// They are joined by line feeds, with none after the last. Each code is followed by five zeros, so
// "212" and "112" give "21200000.11200000".
TEST(OrqAdmin, TextInItsOrderWithTheOptionalLines) {
  struct {
    const char* what;
    const char* script;  // null: no DefaultScriptFolder line
    bool shared;
    const char* expected;
  } cases[] = {
      {"plain", nullptr, false,
       "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\nSetupCreatedConfig=yes\nSetupDefaultConfig=\"4\"\n"
       "SetupSubsystems=\"21200000.11200000\""},
      {"shared", nullptr, true,
       "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\nSharedInstall=yes\nSetupCreatedConfig=yes\n"
       "SetupDefaultConfig=\"4\"\nSetupSubsystems=\"21200000.11200000\""},
      {"script folder", "C:\\Orq\\Script", false,
       "ConfigDataFolder=\"%USERPROFILE%\\ORQ Files\"\nDefaultScriptFolder=\"C:\\Orq\\Script\"\n"
       "SetupCreatedConfig=yes\nSetupDefaultConfig=\"4\"\nSetupSubsystems=\"21200000.11200000\""},
  };
  for (const auto& c : cases) {
    STRING text = SETUP::OrqAdminText("%USERPROFILE%\\ORQ Files", c.script ? STRING(c.script) : STRING(),
                                      c.shared, "4", "212", "112");
    EXPECT_EQ(Str(text), c.expected) << c.what;
  }
  // Only the first three characters of a code count.
  EXPECT_NE(Str(SETUP::OrqAdminText("D", STRING(), false, "5", "11199", "1119")).find("\"11100000.11100000\""),
            std::string::npos);
  // These texts start and end with a line feed, while OrqAdminText ends without one.
  EXPECT_EQ(Str(SETUP::OrqForceWorkdirText(false)), "\nSetupForceWorkdir=2\n");
  EXPECT_EQ(Str(SETUP::OrqForceWorkdirText(true)), "\nSetupForceWorkdir=1\n");
  EXPECT_EQ(Str(SETUP::OrqSkippedAdminText()),
            "ConfigDataFolder=\"%ORQ%\"\nInstallerConfig=yes\nSetupForceWorkdir=yes\n");
}

// The index sets the last digit of both codes for 0 to 2, as config "4" shows with 210/110 and
// 212/112, while -1 gives 1 (211/111). The first code's leading digits follow the configuration:
// "4" gives 21, and "1" to "3" give 12.
TEST(OrqAdmin, SubsystemCodesByConfigurationAndListIndex) {
  struct {
    const char* config;
    int index;
    const char* first;
    const char* second;
  } cases[] = {
      {"1", 2, "122", "112"}, {"2", 0, "120", "110"}, {"3", 1, "121", "111"}, {"4", 2, "212", "112"},
      {"4", 0, "210", "110"}, {"5", 2, "112", "112"}, {"9", 1, "111", "111"}, {"", 7, "111", "111"},
      {"4", -1, "211", "111"},
  };
  for (const auto& c : cases) {
    STRING first, second;
    SETUP::OrqSubsystemCodes(c.config, c.index, first, second);
    EXPECT_EQ(Str(first), c.first) << c.config << "/" << c.index;
    EXPECT_EQ(Str(second), c.second) << c.config << "/" << c.index;
  }
  STRING first, second;
  SETUP::OrqSubsystemCodes("4", 2, first, second);
  // The codes go into OrqAdminText unchanged and end in the same SetupSubsystems line as the first
  // case above.
  std::string text = Str(SETUP::OrqAdminText("x", STRING(), false, "4", first, second));
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "SetupSubsystems=\"21200000.11200000\"");
}

// Only a quoted value of exactly that key changes. Key and folder are matched without regard to
// case, and only where the folder ends at a separator or the closing quote. Every byte outside the
// replaced folder is kept, and the return value counts the replacements.
TEST(OrqAdmin, RewriteKeepsEveryOtherByte) {
  struct {
    const char* what;
    std::string in;
    int count;
    std::string out;
  } cases[] = {
      {"crlf lines", "[a]\r\nPath=\"C:\\Old\\Script\\x.rex\"\r\nName=1\r\n", 1,
       "[a]\r\nPath=\"%ORQFILES%\\Script\\x.rex\"\r\nName=1\r\n"},
      {"case of key and folder ignored, spelling of the key kept", "PATH=\"c:\\OLD\\a\"\nPath=\"C:\\old\"", 2,
       "PATH=\"%ORQFILES%\\a\"\nPath=\"%ORQFILES%\""},
      {"lone CR, LF, zero bytes and Ctrl-Z stay", BYTES("a\rPath=\"C:\\Old\\b\"\n\0\x1a\r\n"), 1,
       BYTES("a\rPath=\"%ORQFILES%\\b\"\n\0\x1a\r\n")},
      {"another key ending in the name", "ScriptPath=\"C:\\Old\\b\"\n", 0, "ScriptPath=\"C:\\Old\\b\"\n"},
      {"a longer folder name", "Path=\"C:\\Older\\b\"\n", 0, "Path=\"C:\\Older\\b\"\n"},
      {"another folder", "Path=\"D:\\Old\\b\"\n", 0, "Path=\"D:\\Old\\b\"\n"},
      {"no quote", "Path=C:\\Old\\b\n", 0, "Path=C:\\Old\\b\n"},
      {"cut at the end", "Path=\"C:\\Ol", 0, "Path=\"C:\\Ol"},
  };
  for (const auto& c : cases) {
    // BINARY is given the length, so zero bytes in the input are kept.
    BINARY data(c.in.data(), (int)c.in.size());
    EXPECT_EQ(SETUP::OrqRewriteFolder(data, "Path", "C:\\Old", "%ORQFILES%"), c.count) << c.what;
    EXPECT_EQ(Str(data), c.out) << c.what;
  }
  // A trailing separator of the old folder changes nothing.
  BINARY data("script=\"C:\\Old\\s\"");
  // The old folder's trailing separator is ignored, and the separator from the value stays after
  // the new folder.
  EXPECT_EQ(SETUP::OrqRewriteFolder(data, "script", "C:\\Old\\", "%ORQFILES%"), 1);
  EXPECT_EQ(Str(data), "script=\"%ORQFILES%\\s\"");
  BINARY empty("");
  // Empty data with an empty old folder gives no replacements.
  EXPECT_EQ(SETUP::OrqRewriteFolder(empty, "Path", "", "%ORQFILES%"), 0);
}

// A group is removable only strictly below one of the Programs folders, ignoring case, slash
// direction and trailing separators. The folder itself, a sibling such as ProgramsX, and a path
// leading out with .. all stay.
TEST(OrqAdmin, OldGroupOnlyBelowAProgramsFolder) {
  STRING programs[] = {"C:\\users\\u\\Start Menu\\Programs\\", "C:\\ProgramData\\Start Menu\\Programs", ""};
  STRING desktop("C:\\users\\u\\Desktop\\");
  struct {
    const char* group;
    bool removable;
  } cases[] = {
      {"C:\\users\\u\\Start Menu\\Programs\\ORQ", true},
      {"c:/PROGRAMDATA/start menu/programs/ORQ 4/", true},
      {"C:\\users\\u\\Start Menu\\Programs", false},
      {"C:\\users\\u\\Start Menu\\Programs\\", false},
      {"C:\\ProgramData\\Start Menu\\Programs", false},
      {"C:\\users\\u\\Start Menu", false},
      {"C:\\users\\u\\Desktop", false},
      {"C:\\users\\u\\Start Menu\\Programs\\..\\..\\Desktop", false},
      {"C:\\users\\u\\Start Menu\\ProgramsX\\ORQ", false},
      {"C:\\Orq", false},
      {"", false},
  };
  // The count 3 includes the empty entry of programs, which matches no group.
  for (const auto& c : cases)
    EXPECT_EQ(SETUP::OrqGroupRemovable(c.group, programs, 3, desktop), c.removable) << c.group;
  // A desktop inside the Programs folder is still the desktop.
  EXPECT_FALSE(SETUP::OrqGroupRemovable("C:\\P\\D", programs, 0, "C:\\P\\D"));
  STRING inside[] = {"C:\\P"};
  // C:\\P\\D lies below C:\\P but holds the desktop C:\\P\\D\\Desktop, so it stays.
  EXPECT_FALSE(SETUP::OrqGroupRemovable("C:\\P\\D", inside, 1, "C:\\P\\D\\Desktop"));
}

TEST(OrqAdmin, TreeNeverASystemFolderNorOneThatHoldsIt) {
  STRING kept[] = {"C:\\windows", "C:\\users\\u", "C:\\users", "C:\\Program Files\\", ""};
  struct {
    const char* folder;
    bool deletable;
  } cases[] = {
      {"C:\\users\\u\\Documents\\ORQ Files", true},
      {"C:\\users\\u\\AppData\\Roaming\\ORQ", true},
      {"D:\\Data\\ORQ", true},
      {"\\\\server\\share\\ORQ", true},
      {"C:\\", false},
      {"C:", false},
      {"d:/", false},
      {"\\\\server\\share", false},
      {"\\\\server\\share\\", false},
      {"C:\\users\\u", false},
      {"C:\\Users", false},
      {"c:\\WINDOWS\\", false},
      {"C:\\Program Files", false},
      {"C:\\users\\u\\..\\..", false},
      {"ORQ", false},
      {"", false},
  };
  // The count 5 covers every entry of kept, the empty one included.
  for (const auto& c : cases) EXPECT_EQ(SETUP::OrqTreeDeletable(c.folder, kept, 5), c.deletable) << c.folder;
}

}  // namespace
