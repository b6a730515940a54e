// The uninstall entry's lists as the removal reads them, and the rules that keep the removal
// inside the installation, fed directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/uninstalllists.h"

namespace {

// Copies a STRINGARRAY into a std::vector so that EXPECT_EQ can compare and print whole lists.
std::vector<std::string> Items(const STRINGARRAY& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.Count(); i++) out.push_back(a.Get(i).c_str());
  return out;
}

using V = std::vector<std::string>;

// Fields split on '|' with empty fields dropped, at either end or between bars; an empty text and
// a default STRING both give no entries.
TEST(UninstallLists, EntriesSkipEmptyOnes) {
  EXPECT_EQ(Items(SETUP::ListEntries(STRING("|setup.exe|a.txt"))), (V{"setup.exe", "a.txt"}));
  EXPECT_EQ(Items(SETUP::ListEntries(STRING(".zpd|ZolanPad.Note|"))), (V{".zpd", "ZolanPad.Note"}));
  EXPECT_EQ(Items(SETUP::ListEntries(STRING("a||b"))), (V{"a", "b"}));
  EXPECT_TRUE(Items(SETUP::ListEntries(STRING(""))).empty());
  EXPECT_TRUE(Items(SETUP::ListEntries(STRING())).empty());
}

TEST(UninstallLists, LinksArePlainNames) {
  EXPECT_EQ(Items(SETUP::LinkNames(STRING("Zolan Pad|Zolan Pad on the web|Uninstall Zolan Pad"))),
            (V{"Zolan Pad", "Zolan Pad on the web", "Uninstall Zolan Pad"}));
  // Only "Pad" survives: entries with parent steps, either slash, a drive colon, a lone ".." or a
  // leading backslash are all expected to be dropped.
  EXPECT_EQ(Items(SETUP::LinkNames(STRING("|..\\..\\Windows\\x|a/b|C:x|..|Pad|\\Pad"))), (V{"Pad"}));
}

TEST(UninstallLists, ClassesOnlyTheProductsOwnKeys) {
  EXPECT_EQ(Items(SETUP::ClassesToRemove(STRING(".zpd|ZolanPad.Note|"))), (V{".zpd", "ZolanPad.Note"}));
  // A damaged list never takes the system's keys, nor a path below another key.
  EXPECT_EQ(Items(SETUP::ClassesToRemove(STRING("|clsid|*|.abc|Folder|CLSID\\{1234}|a/b|AbcFile|Directory"))),
            (V{".abc", "AbcFile"}));
  // A default-constructed STRING yields no classes at all.
  EXPECT_TRUE(Items(SETUP::ClassesToRemove(STRING())).empty());
}

TEST(UninstallLists, ProtectionIsByWholeNameInAnyFolder) {
  // The installer's ProtectedFiles text is taken as is: a plain name protects in every
  // folder; a pattern or a ";" field protects nothing.
  const STRING files("|zolanpad.ini|conf\\ZOLANPAD.INI|conf/deep/zolanpad.ini|a.dat|b.log|keep.txt|x;y");
  // Each case pairs a ProtectedFiles text with the files expected to be removed from the fixed
  // list above.
  struct Case {
    const char* protect;
    V removed;
  } cases[] = {
      {"", {"zolanpad.ini", "conf\\ZOLANPAD.INI", "conf/deep/zolanpad.ini", "a.dat", "b.log", "keep.txt", "x;y"}},
      {"zolanpad.ini", {"a.dat", "b.log", "keep.txt", "x;y"}},
      {"*.log|*.*", {"zolanpad.ini", "conf\\ZOLANPAD.INI", "conf/deep/zolanpad.ini", "a.dat", "b.log", "keep.txt", "x;y"}},
      {"keep.txt;a.dat", {"zolanpad.ini", "conf\\ZOLANPAD.INI", "conf/deep/zolanpad.ini", "a.dat", "b.log", "keep.txt", "x;y"}},
      {"|Keep.TXT|a.dat|", {"zolanpad.ini", "conf\\ZOLANPAD.INI", "conf/deep/zolanpad.ini", "b.log", "x;y"}},
  };
  // Streaming the protect text names the failing case in the test output.
  for (const Case& c : cases)
    EXPECT_EQ(Items(SETUP::FilesToRemove(files, STRING(c.protect))), c.removed) << c.protect;
}

// Rejected entries include parent steps, absolute and rooted paths, Unix-style roots, the
// drive-relative "D:x" and a "\. .\" segment; only the plain relative path survives.
TEST(UninstallLists, FilesOutsideTheInstallationAreNeverListed) {
  // An entry edited in the registry cannot reach past the installation folder.
  EXPECT_EQ(Items(SETUP::FilesToRemove(STRING("|..\\other.exe|C:\\Windows\\win.ini|\\boot.ini|/etc|a\\..\\..\\b|"
                                              "a\\. .\\b|D:x|ok\\file.txt"),
                                       STRING(""))),
            (V{"ok\\file.txt"}));
}

TEST(UninstallLists, FoldersComeDeepestFirstAndOnce) {
  STRINGARRAY files = SETUP::ListEntries(STRING("a.txt|bin/x.exe|notes\\sub\\deep\\n.zpd|bin\\y.dll|notes/top.zpd"));
  // Deeper folders come first; at equal depth the order follows first appearance in the file list.
  // Both slash styles come out as backslashes, and "bin" appears once despite holding two files.
  EXPECT_EQ(Items(SETUP::FoldersDeepestFirst(files)), (V{"notes\\sub\\deep", "notes\\sub", "bin", "notes"}));
  // Files with no folder part give no folders to remove.
  EXPECT_TRUE(Items(SETUP::FoldersDeepestFirst(SETUP::ListEntries(STRING("a|b")))).empty());
}

TEST(UninstallLists, TreeDeletionOnlyBelowTheSystemFolders) {
  STRINGARRAY forbidden;
  for (const char* f : {"C:\\windows", "C:\\Program Files", "C:\\Program Files (x86)", "C:\\users",
                        "C:\\users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
                        "C:\\users\\me\\Desktop", ""})
    forbidden.Add(STRING(f));
  struct Case {
    const char* folder;
    bool allowed;
  } cases[] = {
      {"C:\\Program Files\\Zolan Pad", true},
      {"c:/program files/zolan pad/", true},
      {"D:\\Tools\\Pad", true},
      {"\\\\server\\share\\pad", true},
      {"C:\\", false},
      {"C:", false},
      {"c:/", false},
      {"\\\\server\\share", false},
      {"\\\\server\\share\\", false},
      {"C:\\Windows", false},
      {"C:\\WINDOWS\\", false},
      {"C:\\Program Files", false},
      {"C:\\Program Files (x86)\\", false},
      {"C:\\users", false},
      {"C:\\users\\me", false},  // above the desktop and the Programs folder
      {"C:\\users\\me\\Desktop", false},
      {"C:\\users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu", false},
      {"C:\\users\\me\\Documents\\Pad", true},
      {"C:\\Program Files\\..", false},
      {"C:\\Program Files\\Pad\\.", false},
      {"Pad", false},
      {"\\Pad", false},
      {"", false},
  };
  // The folder is printed when a case fails.
  for (const Case& c : cases) EXPECT_EQ(SETUP::MayDeleteTree(STRING(c.folder), forbidden), c.allowed) << c.folder;
}

// Only exactly the user or common data folder passes, ignoring case, slash style and a trailing
// separator; a parent folder, another folder or an empty text is refused.
TEST(UninstallLists, DataFolderOnlyInTheProductsOwnPlaces) {
  const STRING user("C:\\users\\me\\AppData\\Roaming\\Zolan\\ZolanPad");
  const STRING common("C:\\ProgramData\\Zolan\\ZolanPad");
  EXPECT_TRUE(SETUP::IsOwnDataFolder(STRING("c:\\users\\me\\appdata\\roaming\\zolan\\zolanpad\\"), user, common));
  EXPECT_TRUE(SETUP::IsOwnDataFolder(STRING("C:/ProgramData/Zolan/ZolanPad"), user, common));
  EXPECT_FALSE(SETUP::IsOwnDataFolder(STRING("C:\\users\\me\\AppData\\Roaming\\Zolan"), user, common));
  EXPECT_FALSE(SETUP::IsOwnDataFolder(STRING("C:\\users\\me\\Documents"), user, common));
  EXPECT_FALSE(SETUP::IsOwnDataFolder(STRING(""), user, common));
}

// The cases show a name that begins with the special product name, in any case and with or without
// a suffix, mapping to the other company, while a name one letter short does not.
TEST(UninstallLists, CompanyFollowsTheMailbarrowRule) {
  EXPECT_EQ(std::string(SETUP::CompanyFor(STRING("ZolanPad")).c_str()), "Zolan");
  EXPECT_EQ(std::string(SETUP::CompanyFor(STRING("MAILBARROW 3")).c_str()), "Dunmo");
  EXPECT_EQ(std::string(SETUP::CompanyFor(STRING("Mailbarrow")).c_str()), "Dunmo");
  EXPECT_EQ(std::string(SETUP::CompanyFor(STRING("Mailbarro")).c_str()), "Zolan");
}

// The text is "recipient;server", and the sender is "anonymous@" plus the recipient's domain,
// taken as "b.example" even when a second '@' follows.
TEST(UninstallLists, FeedbackAddressAndSubject) {
  SETUP::FEEDBACKADDRESS a;
  ASSERT_TRUE(SETUP::ParseFeedbackAddress(STRING("bye@maker.example;127.0.0.1"), &a));
  EXPECT_STREQ(a.Recipient.c_str(), "bye@maker.example");
  EXPECT_STREQ(a.Server.c_str(), "127.0.0.1");
  EXPECT_STREQ(a.Sender.c_str(), "anonymous@maker.example");
  ASSERT_TRUE(SETUP::ParseFeedbackAddress(STRING("a@b.example@c;smtp.example"), &a));
  EXPECT_STREQ(a.Sender.c_str(), "anonymous@b.example");
  ASSERT_TRUE(SETUP::ParseFeedbackAddress(STRING(UNINSTALL_DEFAULT_EMAIL), &a));
  EXPECT_NE(std::string(a.Recipient.c_str()).find("@zolansoft.com"), std::string::npos);
  // A missing '@', a missing server, "localhost" as the server, an empty text and a lone ";" are
  // all refused.
  for (const char* bad : {"", "nobody;smtp.example", "a@b.example;localhost", "a@b.example", ";"})
    EXPECT_FALSE(SETUP::ParseFeedbackAddress(STRING(bad), &a)) << bad;

  // The version gets a "V" prefix, and an empty version becomes "0.00".
  EXPECT_STREQ(SETUP::FeedbackSubject(STRING("Zolan Pad"), STRING("1.20")).c_str(), "Zolan Pad V1.20 uninstall");
  EXPECT_STREQ(SETUP::FeedbackSubject(STRING("Zolan Pad"), STRING("")).c_str(), "Zolan Pad V0.00 uninstall");
  // The placeholder is matched without regard to case, and other placeholders are left untouched.
  EXPECT_STREQ(SETUP::ReplacedText("Remove $PROGRAM from $dir?", "$DIR", STRING("C:\\P")).c_str(),
               "Remove $PROGRAM from C:\\P?");
}

// The final run gets the key (a quoted one), whatever the first run's own options.
TEST(UninstallLists, FinalRunParameters) {
  // The key is always quoted and followed by -final.
  EXPECT_STREQ(SETUP::FinalRunParameters(STRING("Zolan Pad")).c_str(), "-remove \"Zolan Pad\" -final");
}

}  // namespace
