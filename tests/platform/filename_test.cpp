/*
 * Checks FILENAME, which normalises a path when constructed, resolves pseudo-names and
 * placeholders at the start of a name, joins two or three parts and answers questions about the
 * file on disk. Most cases build a FILENAME and compare its FullName, or one of its parts, through
 * Text. Placeholder values live in a process-wide table changed through ShellStringSet, so a test
 * that redirects a standard entry puts it back, and FullTableStoresNothingMore counts on the
 * %ZOLANTEST% entry left by the test before it. The disk tests work inside a SCRATCH folder, and
 * the mapped-drive test needs a Unix path to map a drive letter to.
 */
#include "platform/osysfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/osys.h"
#include "platformtest.h"
#include "support/mappeddrive.h"

namespace {

// The system folder for a SYSPATH index, without a trailing backslash, to match how FILENAME ends
// its names.
std::string Folder(int index) {
  STRING path = GetWin32SystemPath(index);
  std::string text = Text(path);
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

// Forward slashes become backslashes, and repeated or trailing separators go, even after a drive
// letter; a placeholder that does not start the name is left alone.
TEST(FileName, NormalisesSeparators) {
  struct CASE {
    const char* name;
    const char* full;
  } cases[] = {
      {"D:/Data/x.txt/", "D:\\Data\\x.txt"},
      {"D:\\", "D:"},
      {"a/b\\\\", "a\\b"},
      {"plain", "plain"},
      {"", ""},
      {"Demo\\%APPDATA%", "Demo\\%APPDATA%"},
      {"Demo/%appdata%/", "Demo\\%appdata%"},
  };
  for (const CASE& c : cases) EXPECT_EQ(c.full, Text(FILENAME(c.name).FullName)) << c.name;
  // A null name keeps a null FullName, which Text shows as "(null)".
  EXPECT_EQ("(null)", Text(FILENAME(nullptr).FullName));
}

TEST(FileName, PseudoNames) {
  // Pseudo-names ignore case; <self> resolves to the module's own path.
  EXPECT_EQ(ModulePath(), Text(FILENAME("<SELF>").FullName));
  EXPECT_EQ(ModulePath(), Text(FILENAME("<self>").FullName));

  std::string temp = getenv("TEMP");
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  FILENAME first("<temp>");
  FILENAME second("<TMP>");
  EXPECT_EQ(temp, Text(first.GetPath()));
  EXPECT_EQ(temp, Text(second.GetPath()));
  // Each temporary name is distinct, lies in the TEMP folder and is not created on disk.
  EXPECT_NE(Text(first.FullName), Text(second.FullName));
  EXPECT_FALSE(first.Exists());
  EXPECT_FALSE(second.Exists());
}

TEST(FileName, TemporaryNameNeedsTemp) {
  ASSERTRECORDER asserts;
  char saved[MAX_PATH];
  GetEnvironmentVariableA("TEMP", saved, sizeof saved);
  // Clears TEMP so that <tmp> cannot resolve; the saved value is restored before any expectation
  // runs, so a failure cannot leave TEMP empty for later tests.
  _putenv("TEMP=");
  FILENAME name("<tmp>");
  // A name that resolves to nothing leaves nothing to join either.
  FILENAME joined("D:\\Dir", "<tmp>");
  FILENAME threeParts("D:\\Dir", "Sub", "<tmp>");
  _putenv_s("TEMP", saved);
  EXPECT_EQ("(null)", Text(name.FullName));
  EXPECT_EQ("(null)", Text(joined.FullName));
  EXPECT_EQ("(null)", Text(threeParts.FullName));
  // One "fname" assertion is recorded for each FILENAME built while TEMP was empty, the joined
  // ones included.
  EXPECT_EQ("fname|fname|fname", asserts.Take());
}

// Table placeholders and "~" followed by a separator expand only at the start and ignore case,
// while %USERNAME% is replaced anywhere and as often as it appears. "~x.ini" and an unknown
// placeholder stay as typed.
TEST(FileName, PlaceholdersExpandOnlyAtTheStart) {
  std::string appdata = Folder(SYSPATH_APPDATA);
  std::string personal = Folder(SYSPATH_PERSONAL);
  ASSERT_FALSE(appdata.empty());
  ASSERT_FALSE(personal.empty());
  char user[256];
  GetEnvironmentVariableA("USERNAME", user, sizeof user);
  struct CASE {
    const char* name;
    std::string full;
  } cases[] = {
      {"%APPDATA%\\Demo", appdata + "\\Demo"},
      {"%appdata%/Demo/", appdata + "\\Demo"},
      {"%USERPROFILE%", personal},
      {"%UserProfile%\\a\\b", personal + "\\a\\b"},
      {"%USERPICTURES%\\p", Folder(SYSPATH_MYPICTURES) + "\\p"},
      {"%USERDESKTOP%\\d", Folder(SYSPATH_DESKTOP) + "\\d"},
      {"%ALLUSERPROFILE%\\s", Folder(SYSPATH_COMMONDOCUMENTS) + "\\s"},
      {"%ALLUSERAPPDATA%\\s", Folder(SYSPATH_COMMONAPPDATA) + "\\s"},
      {"~\\x.ini", personal + "\\x.ini"},
      {"~/x.ini", personal + "\\x.ini"},
      {"~x.ini", "~x.ini"},
      {"C:\\Users\\%username%\\x", std::string("C:\\Users\\") + user + "\\x"},
      {"%USERNAME%-%USERNAME%", std::string(user) + "-" + user},
      {"Demo\\%APPDATA%", "Demo\\%APPDATA%"},
      {"%UNKNOWN%\\x", "%UNKNOWN%\\x"},
  };
  for (const CASE& c : cases) EXPECT_EQ(c.full, Text(FILENAME(c.name).FullName)) << c.name;
}

TEST(FileName, ShellStringSetAddsAndReplaces) {
  // Setting a name again replaces its value. The value is normalised like a path: the trailing
  // separator is dropped and '/' becomes '\'. Placeholder names match without regard to case.
  FILENAME::ShellStringSet("%ZOLANTEST%", "C:\\First\\", 0);
  EXPECT_EQ("C:\\First\\x", Text(FILENAME("%zolantest%\\x").FullName));
  FILENAME::ShellStringSet("%ZOLANTEST%", "C:\\Second/", 0);
  EXPECT_EQ("C:\\Second\\x", Text(FILENAME("%ZOLANTEST%\\x").FullName));
  // An empty value leaves the placeholder in the name.
  FILENAME::ShellStringSet("%ZOLANTEST%", "", 0);
  EXPECT_EQ("%ZOLANTEST%\\x", Text(FILENAME("%ZOLANTEST%\\x").FullName));
  // A null value, like an empty one, leaves the placeholder in the name.
  FILENAME::ShellStringSet("%ZOLANTEST%", nullptr, 0);
  EXPECT_EQ("%ZOLANTEST%\\x", Text(FILENAME("%ZOLANTEST%\\x").FullName));
  // The standard placeholders can be redirected too.
  std::string appdata = Folder(SYSPATH_APPDATA);
  FILENAME::ShellStringSet("%APPDATA%", "E:\\Redirected", 0);
  EXPECT_EQ("E:\\Redirected\\y", Text(FILENAME("%APPDATA%\\y").FullName));
  // Restores %APPDATA% so that later tests see the real folder.
  FILENAME::ShellStringSet("%APPDATA%", appdata.c_str(), 0);
}

TEST(FileName, FullTableStoresNothingMore) {
  // Literals: the table keeps the pointers.
  static const char* const kNames[] = {
      "%ZT00%", "%ZT01%", "%ZT02%", "%ZT03%", "%ZT04%", "%ZT05%", "%ZT06%", "%ZT07%",
      "%ZT08%", "%ZT09%", "%ZT10%", "%ZT11%", "%ZT12%", "%ZT13%", "%ZT14%", "%ZT15%",
      "%ZT16%", "%ZT17%", "%ZT18%", "%ZT19%", "%ZT20%", "%ZT21%", "%ZT22%", "%ZT23%",
      "%ZT24%", "%ZT25%", "%ZT26%", "%ZT27%", "%ZT28%", "%ZT29%", "%ZT30%", "%ZT31%",
  };
  // With the table full, new names are not stored, yet names already present can still be given
  // new values.
  for (const char* name : kNames) FILENAME::ShellStringSet(name, "C:\\T", 0);
  // The six standard entries and the test's own come first, so the last ones find no room.
  EXPECT_EQ("C:\\T\\a", Text(FILENAME("%ZT00%\\a").FullName));
  EXPECT_EQ("%ZT31%\\a", Text(FILENAME("%ZT31%\\a").FullName));
  // Entries already present can still be changed.
  FILENAME::ShellStringSet("%ZT00%", "C:\\U", 0);
  EXPECT_EQ("C:\\U\\a", Text(FILENAME("%ZT00%\\a").FullName));
}

// An absolute name, with a drive or a leading backslash, replaces the folder. A null or empty
// folder becomes ".", a null or empty name leaves just the folder, and placeholders resolve in the
// folder part as well.
TEST(FileName, Joins) {
  struct CASE {
    const char* folder;
    const char* name;
    const char* full;
  } cases[] = {
      {".", "x.ini", ".\\x.ini"},
      {"D:\\Dir\\", "x.ini", "D:\\Dir\\x.ini"},
      {"D:\\Dir", "E:\\y.ini", "E:\\y.ini"},
      {"D:\\Dir", "\\y.ini", "\\y.ini"},
      {"D:/Dir/", "sub/x", "D:\\Dir\\sub\\x"},
      {nullptr, "x", ".\\x"},
      {"", "x", ".\\x"},
      {"D:\\Dir", "", "D:\\Dir"},
      {"D:\\Dir", nullptr, "D:\\Dir"},
      {"%UNKNOWN%", "x", "%UNKNOWN%\\x"},
      {"D:\\", "x", "D:\\x"},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(c.full, Text(FILENAME(c.folder, c.name).FullName))
        << (c.folder ? c.folder : "(null)") << " + " << (c.name ? c.name : "(null)");
  EXPECT_EQ(Folder(SYSPATH_APPDATA) + "\\x", Text(FILENAME("%APPDATA%", "x").FullName));
  // <self> ignores the folder entirely.
  EXPECT_EQ(ModulePath(), Text(FILENAME("D:\\Dir", "<self>").FullName));
}

// "." parts are dropped wherever they appear, and an absolute name still replaces the folder and
// sub-folder.
TEST(FileName, ThreePartJoins) {
  struct CASE {
    const char* folder;
    const char* sub;
    const char* name;
    const char* full;
  } cases[] = {
      {"D:\\Dir", ".", "x.ini", "D:\\Dir\\x.ini"},
      {"D:\\Dir", "Sub\\", "x.ini", "D:\\Dir\\Sub\\x.ini"},
      {"D:\\Dir", nullptr, "x.ini", "D:\\Dir\\x.ini"},
      {"", "", "x.ini", ".\\x.ini"},
      {"D:/Dir/./.", "./Sub", "x.ini", "D:\\Dir\\Sub\\x.ini"},
      {"D:\\Dir", "Sub", "E:\\y.ini", "E:\\y.ini"},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(c.full, Text(FILENAME(c.folder, c.sub, c.name).FullName)) << c.folder << " " << c.name;
}

// GetPath gives "." for a bare name, "D:" for a drive-relative one and "" for a root-relative one.
TEST(FileName, PathAndNameParts) {
  struct CASE {
    const char* name;
    const char* path;
    const char* file;
  } cases[] = {
      {"D:\\Dir\\x.txt", "D:\\Dir", "x.txt"},
      {"x.txt", ".", "x.txt"},
      {"D:x.txt", "D:", "x.txt"},
      {"\\x.txt", "", "x.txt"},
      {"a\\b\\c", "a\\b", "c"},
  };
  for (const CASE& c : cases) {
    FILENAME name(c.name);
    EXPECT_EQ(c.path, Text(name.GetPath())) << c.name;
    EXPECT_EQ(c.file, Text(name.GetName())) << c.name;
  }
}

TEST(FileName, FullPathAndNetwork) {
  // GetFullPath resolves against the current folder and collapses "..".
  EXPECT_EQ(CurrentFolder() + "\\rel\\x.txt", Text(FILENAME("rel\\x.txt").GetFullPath()));
  EXPECT_EQ("C:\\a\\x.txt", Text(FILENAME("C:\\a\\b\\..\\x.txt").GetFullPath()));

  ASSERTRECORDER asserts;
  // A UNC path is expected to report false here, as do local and relative names, and none of them
  // records an assertion.
  EXPECT_FALSE(FILENAME("\\\\server\\share\\x.txt").IsOnNetwork());
  EXPECT_FALSE(FILENAME("C:\\windows\\win.ini").IsOnNetwork());
  EXPECT_FALSE(FILENAME("rel.txt").IsOnNetwork());
  EXPECT_EQ("", asserts.Take());
  // A drive letter that is not mapped leaves a record.
  EXPECT_FALSE(FILENAME("Q:\\x.txt").IsOnNetwork());
  EXPECT_EQ("rc!=0 && rc!=1", asserts.Take());
  // An empty name records the assertion on fullname.
  EXPECT_FALSE(FILENAME("").IsOnNetwork());
  EXPECT_EQ("fullname.NotEmpty()", asserts.Take());
}

class FileOnDisk : public ::testing::Test {
protected:
  SCRATCH scratch{"files"};
};

// FILENAME and OSYS must agree on every path; a missing file has size -1, and a directory's size
// is not checked. Remove returns 1 when it deletes a file and 0 when nothing is there.
TEST_F(FileOnDisk, ExistsDirectoryAndSize) {
  scratch.File("five.txt", "12345");
  scratch.Folder("dir");
  struct CASE {
    std::string name;
    bool exists;
    bool directory;
    long long size;
  } cases[] = {
      {scratch / "five.txt", true, false, 5},
      {scratch / "dir", true, true, 0},
      {scratch / "missing", false, false, -1},
  };
  for (const CASE& c : cases) {
    FILENAME name(c.name.c_str());
    EXPECT_EQ(c.exists, name.Exists()) << c.name;
    EXPECT_EQ(c.exists, OSYS::FileExists(c.name.c_str())) << c.name;
    EXPECT_EQ(c.directory, name.IsDirectory()) << c.name;
    EXPECT_EQ(c.directory, OSYS::IsDirectory(c.name.c_str())) << c.name;
    if (!c.directory) {
      EXPECT_EQ(c.size, name.Size()) << c.name;
    }
  }
  EXPECT_FALSE(FILENAME(nullptr).Exists());
  EXPECT_FALSE(FILENAME(nullptr).IsDirectory());
  EXPECT_EQ(1, FILENAME((scratch / "five.txt").c_str()).Remove());
  EXPECT_FALSE(scratch.Exists("five.txt"));
  EXPECT_EQ(0, FILENAME((scratch / "five.txt").c_str()).Remove());
}

TEST_F(FileOnDisk, CopyTo) {
  std::string content;
  // Stepping by 7 over 3000 bytes wraps past 256 many times and yields every byte value, zeros and
  // bytes above 127 included.
  for (int i = 0; i < 3000; i++) content += (char)(i * 7);
  scratch.File("src.bin", content);
  scratch.File("old.bin", "old");
  FILENAME source((scratch / "src.bin").c_str());

  EXPECT_EQ(1, source.CopyTo(FILENAME((scratch / "new.bin").c_str()), 0));
  EXPECT_EQ(content, ReadFileBytes(scratch / "new.bin"));
  // The last argument allows overwriting: with 0 an existing target is kept and the call returns
  // 0; with 1 it is replaced.
  EXPECT_EQ(0, source.CopyTo(FILENAME((scratch / "old.bin").c_str()), 0));
  EXPECT_EQ("old", ReadFileBytes(scratch / "old.bin"));
  EXPECT_EQ(1, source.CopyTo(FILENAME((scratch / "old.bin").c_str()), 1));
  EXPECT_EQ(content, ReadFileBytes(scratch / "old.bin"));

  FILENAME empty((scratch / "empty.bin").c_str());
  scratch.File("empty.bin", "");
  EXPECT_EQ(1, empty.CopyTo(FILENAME((scratch / "empty2.bin").c_str()), 0));
  EXPECT_EQ("", ReadFileBytes(scratch / "empty2.bin"));

  // A missing source, or a target folder that does not exist, makes the copy fail and creates
  // nothing.
  EXPECT_EQ(0, FILENAME((scratch / "missing").c_str()).CopyTo(FILENAME((scratch / "t").c_str()), 1));
  EXPECT_FALSE(scratch.Exists("t"));
  EXPECT_EQ(0, source.CopyTo(FILENAME((scratch / "nofolder\\t").c_str()), 1));

  // Onto itself, however spelled, the copy fails and the file keeps its bytes.
  std::string relative = scratch.Dir().substr(CurrentFolder().size() + 1) + "\\src.bin";
  FILENAME relativeSource(relative.c_str());
  for (const std::string& same : {scratch / "src.bin", scratch / ".\\SRC.BIN", ".\\" + relative}) {
    EXPECT_EQ(0, source.CopyTo(FILENAME(same.c_str()), 1)) << same;
    EXPECT_EQ(0, relativeSource.CopyTo(FILENAME(same.c_str()), 1)) << same;
    EXPECT_TRUE(content == ReadFileBytes(scratch / "src.bin")) << same;
  }
}

TEST_F(FileOnDisk, Enumeration) {
  scratch.File("a.txt");
  scratch.File("b.dat");
  scratch.Folder("S");
  FILEFIND find;
  STRING name;
  std::vector<std::string> files, folders;
  // Walks every entry; Attributes describes the entry last returned in name.
  for (bool more = find.First((scratch / "*").c_str(), name); more; more = find.Next(name))
    (find.Attributes() & FILE_ATTRIBUTE_DIRECTORY ? folders : files).push_back(Text(name));
  // Once the entries run out, the name is set to null.
  EXPECT_EQ("(null)", Text(name));
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ((std::vector<std::string>{"a.txt", "b.dat"}), files);
  // "." and ".." are reported as folders alongside S.
  EXPECT_EQ((std::vector<std::string>{".", "..", "S"}), folders);

  EXPECT_TRUE(find.First((scratch / "*.txt").c_str(), name));
  EXPECT_EQ("a.txt", Text(name));
  EXPECT_FALSE(find.Next(name));
  // A pattern with no match returns false and nulls the name, and Next after it also returns
  // false.
  EXPECT_FALSE(find.First((scratch / "*.none").c_str(), name));
  EXPECT_EQ("(null)", Text(name));
  EXPECT_FALSE(find.Next(name));
}

}  // namespace

namespace {

// Maps drive N: as a remote drive onto the scratch folder's Unix path; the test is skipped where
// the folder has no Unix path.
TEST_F(FileOnDisk, IsOnNetworkForAMappedDrive) {
  std::string unixFolder = UnixPathOf(scratch.Dir());
  if (unixFolder.empty()) GTEST_SKIP() << "the scratch folder has no Unix path";
  scratch.File("shared.txt");
  MAPPEDDRIVE drive('N', unixFolder, DRIVE_REMOTE);
  ASSERT_TRUE(drive.Ok());
  ASSERT_EQ((UINT)DRIVE_REMOTE, GetDriveTypeA("N:\\"));
  EXPECT_TRUE(FILENAME("N:\\shared.txt").IsOnNetwork());
  // Lower case and forward slashes are accepted for the mapped drive, while the same file reached
  // through its local path is not on the network.
  EXPECT_TRUE(FILENAME("n:/").IsOnNetwork());
  EXPECT_FALSE(FILENAME((scratch / "shared.txt").c_str()).IsOnNetwork());
}

}  // namespace
