// The formats of the uninstall entry and of FileTypes, and the names that must stay inside
// the installation folder, fed directly.
#include <gtest/gtest.h>

#include <string>

#include "setup/uninstallentry.h"

namespace {

// Turns a null STRING into the text "(null)", so every expectation can tell a null result from an
// empty one.
std::string Text(const STRING& s) { return s.NotNull() ? s.c_str() : "(null)"; }

TEST(UninstallEntry, RemovalListKeepsOrderAndLeadsCopiedFilesWithABar) {
  STRING files("");
  SETUP::AppendCopiedFile(files, "license.txt");
  EXPECT_EQ(Text(files), "|license.txt");  // the copied file even leads an empty list with a bar

  // List entries are joined with single bars and leave no trailing bar, so the copied file adds
  // the only separator before "extra.dat". The first case shows it adds a leading bar even when
  // the list is empty.
  files = "";
  for (const char* member : {"bin/prog.exe", "bin/prog.hlp", "readme.txt"}) SETUP::AppendListEntry(files, member);
  SETUP::AppendCopiedFile(files, "extra.dat");
  EXPECT_EQ(Text(files), "bin/prog.exe|bin/prog.hlp|readme.txt|extra.dat");
}

// AppendClassPair ends every pair with a bar; WithoutTrailingBars strips it. Both an empty and a
// null input come back as a non-null empty string, not "(null)".
TEST(UninstallEntry, ClassListHoldsPairsWithoutTrailingBar) {
  STRING classes("");
  SETUP::AppendClassPair(classes, ".abc", "AbcFile");
  SETUP::AppendClassPair(classes, ".abd", "AbdFile");
  EXPECT_EQ(Text(classes), ".abc|AbcFile|.abd|AbdFile|");
  EXPECT_EQ(Text(SETUP::WithoutTrailingBars(classes)), ".abc|AbcFile|.abd|AbdFile");
  EXPECT_EQ(Text(SETUP::WithoutTrailingBars(STRING(""))), "");
  EXPECT_EQ(Text(SETUP::WithoutTrailingBars(STRING())), "");
}

// The folder and "Setup.exe" are joined with one backslash. Both the program path and the key are
// quoted, so spaces in either survive as a single argument.
TEST(UninstallEntry, CommandQuotesProgramAndKey) {
  EXPECT_EQ(Text(SETUP::UninstallCommand("D:\\Prog", "Prod5")), "\"D:\\Prog\\Setup.exe\" -remove \"Prod5\"");
  EXPECT_EQ(Text(SETUP::UninstallCommand("C:\\Program Files\\My App", "My App 2")),
            "\"C:\\Program Files\\My App\\Setup.exe\" -remove \"My App 2\"");
}

// A given icon is appended to the folder as it stands, index included. A null or empty icon both
// fall back to the installed Setup.exe with index 0.
TEST(UninstallEntry, DisplayIconFallsBackToTheInstalledSetup) {
  EXPECT_EQ(Text(SETUP::DisplayIconPath("D:\\Prog", "prog.exe,1")), "D:\\Prog\\prog.exe,1");
  EXPECT_EQ(Text(SETUP::DisplayIconPath("D:\\Prog", STRING())), "D:\\Prog\\Setup.exe,0");
  EXPECT_EQ(Text(SETUP::DisplayIconPath("D:\\Prog", "")), "D:\\Prog\\Setup.exe,0");
}

// Only the tail of the member is compared, case-insensitively, against "dummy.tmp" (nine
// characters). So "mydummy.tmp" counts while "ummy.tmp" is too short. "dummy.tmp.txt" fails
// because its last nine characters differ.
TEST(UninstallEntry, DummyMembersByTheirLastNineCharacters) {
  struct {
    const char* member;
    bool dummy;
  } cases[] = {{"a/dummy.tmp", true}, {"dummy.tmp", true}, {"A/DUMMY.TMP", true}, {"a/mydummy.tmp", true},
               {"a/dummy.tmp.txt", false}, {"ummy.tmp", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(SETUP::IsDummyMember(c.member), c.dummy) << c.member;
}

TEST(UninstallEntry, ProgressRisesWithoutOverflow) {
  EXPECT_EQ(SETUP::ProgressPercent(0, 100), 0);
  EXPECT_EQ(SETUP::ProgressPercent(99, 100), 99);
  EXPECT_EQ(SETUP::ProgressPercent(100, 100), 100);
  EXPECT_EQ(SETUP::ProgressPercent(150, 100), 100);
  // A total of zero yields 0 instead of dividing by zero.
  EXPECT_EQ(SETUP::ProgressPercent(5, 0), 0);
  // A 4 GB archive: done * 100 does not fit 32 bits.
  EXPECT_EQ(SETUP::ProgressPercent(0xFFFFFFFFull / 2, 0xFFFFFFFFull), 49);
  // For this 64-bit case the test fixes the result at 50, where the 32-bit case above expects 49.
  EXPECT_EQ(SETUP::ProgressPercent(~0ull / 2, ~0ull), 50);
}

// A ".." that forms a whole path component leaves the folder, whichever slash separates it. The
// same goes for "...", ". .", drive letters, rooted and UNC paths, a colon stream and the empty
// name. Dots inside a longer component ("..foo", "x..") stay inside.
TEST(UninstallEntry, NamesThatLeaveTheInstallationFolder) {
  struct {
    const char* name;
    bool inside;
  } cases[] = {
      {"license.txt", true},      {"doc\\readme.txt", true}, {"doc/readme.txt", true},
      {"..foo", true},            {"a.b.c", true},           {"x..", true},
      {"..\\evil.txt", false},    {"../evil.txt", false},    {"doc\\..\\..\\evil.txt", false},
      {"doc\\..", false},         {"...\\evil.txt", false},  {". .\\evil.txt", false},
      {"C:\\Windows\\x.dll", false}, {"C:evil.txt", false},  {"\\Windows\\x.dll", false},
      {"/etc/passwd", false},     {"\\\\server\\share\\x", false}, {"file.txt:stream", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SETUP::IsInsideName(c.name), c.inside) << c.name;
}

// The entry format is extension;class=description;open command;icon, with an optional fifth field.
// Fewer than four fields, a class without "=description", or an empty extension leave the entry
// incomplete. The fields parsed so far are still filled.
TEST(UninstallEntry, FileTypeEntries) {
  struct {
    const char* entry;
    bool complete;
    const char* extension;
    const char* className;
    const char* description;
    bool open;
    bool edit;
  } cases[] = {
      {".abc;AbcFile=Abc document;{null};prog.exe,1", true, ".abc", "AbcFile", "Abc document", false, false},
      {" \t.abc;AbcFile=Abc document;prog.exe %1;prog.exe,1;{textedit}\t ", true, ".abc", "AbcFile",
       "Abc document", true, true},
      {".abc;AbcFile=Abc document=more;{NULL};prog.exe,1;{TEXTEDIT}", true, ".abc", "AbcFile", "Abc document",
       false, false},
      {".abd;AbdFile;prog.exe %1;prog.exe,2", false, ".abd", "AbdFile", "", true, false},
      {".abe;AbeFile=Abe;prog.exe %1", false, ".abe", "AbeFile", "Abe", true, false},
      {";X=Y;prog.exe;prog.exe,0", false, "", "X", "Y", true, false},
      {"", false, "", "", "", true, false},
  };
  for (const auto& c : cases) {
    SETUP::FILETYPE type;
    EXPECT_EQ(SETUP::ParseFileType(c.entry, &type), c.complete) << c.entry;
    EXPECT_EQ(Text(type.Extension), c.extension) << c.entry;
    EXPECT_EQ(Text(type.ClassName), c.className) << c.entry;
    EXPECT_EQ(Text(type.Description), c.description) << c.entry;
    // The verbs are checked only for complete entries; the incomplete rows list placeholder values
    // for them.
    if (c.complete) {
      EXPECT_EQ(type.HasOpenCommand(), c.open) << c.entry;
      EXPECT_EQ(type.HasEditVerb(), c.edit) << c.entry;
    }
  }
}

// Any run of trailing backslashes and slashes collapses to exactly one backslash.
TEST(UninstallEntry, CommandBaseEndsInOneBackslash) {
  for (const char* folder : {"D:\\Prog", "D:\\Prog\\", "D:\\Prog\\\\/", "D:\\Prog/"})
    EXPECT_EQ(Text(SETUP::CommandBase(folder)), "D:\\Prog\\") << folder;
}

}  // namespace
