// The extractor through unzip_main on the real file system: result codes, the bytes, times
// and attributes it leaves on disk, name mapping and refused names.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "unziptest.h"

namespace {

using namespace unziptest;
namespace fs = std::filesystem;

TEST(UnzipMain, ResultCodesOfBothVectors) {
  struct CASE {
    const char* archive;
    const char* member;  // null: the listing vector
    int code;
  } cases[] = {
      {"methods.zip", nullptr, 0},
      {"methods.zip", "*", 0},
      {"pyzip.zip", "*", 0},
      {"prefixed.zip", nullptr, 1},          // data in front of the archive
      {"empty.zip", nullptr, 1},
      {"lastdisk.zip", nullptr, 1},          // disk 1 of 1
      {"skips.zip", "encrypted.txt", 1},
      {"skips.zip", "method7.txt", 1},
      {"skips.zip", "method9.txt", 1},
      {"skips.zip", "version45.txt", 1},
      {"cdretry.zip", nullptr, 2},           // directory found only at its stored offset
      {"overstated.zip", "plain.txt", 2},    // members found only at their stored offsets
      {"badcomment.zip", nullptr, 1},        // comment runs past the end
      {"missingbytes.zip", nullptr, 2},
      {"members250.zip", nullptr, 2},        // does not fit the entry table
      {"name150.zip", nullptr, 2},
      {"badcrc.zip", "crc.txt", 2},
      {"baddeflate.zip", "bad.txt", 2},
      {"hostile.zip", "*", 2},
      {"overlap.zip", "inner.txt", 2},       // its data lie inside an earlier member's
      {"overlap.zip", "*", 2},
      {"overlap.zip", "outer.txt", 0},
      {"oversized.zip", nullptr, 2},         // the sizes add up to more than 4 GiB
      {"emptyname.zip", nullptr, 2},         // an empty name would end the table
      {"nocentral.zip", nullptr, 3},
      {"badlocal.zip", "crc.txt", 3},
      {"truncated.zip", nullptr, 9},         // no end record
      {"nosuch.zip", nullptr, 9},
      {"multidisk.zip", nullptr, 11},
      {"shortdata.zip", "short.txt", 51},
  };
  std::string folder = SCRATCH("scratch\\codes").Dir();
  for (const CASE& c : cases) {
    std::string archive = Fixture(c.archive);
    EXPECT_EQ(c.member ? Extract(archive, c.member, folder) : List(archive), c.code)
        << c.archive << (c.member ? " extract " : " list ") << (c.member ? c.member : "");
  }
}

TEST(UnzipMain, RejectsVectorsItDoesNotServe) {
  std::string archive = Fixture("methods.zip");
  std::string tooLong(261, 'x');
  std::vector<std::vector<const char*>> vectors = {
      {},
      {"unzip"},
      {"unzip", "-v"},
      {"unzip", "-x", archive.c_str()},
      {"unzip", "-Z", archive.c_str()},
      {"zipinfo", archive.c_str()},
      {"unzip", "-qq", archive.c_str(), "*", "-d"},
      {"unzip", "-v", tooLong.c_str()},
  };
  for (const auto& v : vectors) EXPECT_EQ(unzip_main(static_cast<int>(v.size()), v.data()), 10) << v.size();
}

TEST(UnzipMain, ArchiveLookup) {
  std::string folder = SCRATCH("scratch\\lookup").Dir();
  EXPECT_EQ(List(folder), 76);
  // The name is tried once more with ".zip" behind it, and the last component is a pattern.
  std::string base = Fixture("methods.zip");
  EXPECT_EQ(List(base.substr(0, base.size() - 4)), 0);
  EXPECT_EQ(List(Fixture("meth?ds.zip")), 0);
  EXPECT_EQ(gUnzipTable.Count, 14);
}

TEST(UnzipMain, EveryMethodRestoresTheOriginalBytes) {
  std::string folder = SCRATCH("scratch\\methods").Dir();
  ASSERT_EQ(Extract(Fixture("methods.zip"), "*", folder), 0);
  for (const char* member : {"stored.txt", "stored-large.bin", "shrunk.txt", "shrunk-runs.bin", "reduced1.txt", "reduced2.txt",
                             "reduced3.txt", "reduced4.txt", "imploded4k2.txt", "imploded4k3.txt",
                             "imploded8k2.txt", "imploded8k3.bin", "deflated.txt", "empty.txt"}) {
    std::string expected = Expected(member);
    EXPECT_TRUE(member == std::string("empty.txt") || !expected.empty()) << member;
    EXPECT_TRUE(ReadFileBytes(folder + "\\" + member) == expected) << member;
  }
}

TEST(UnzipMain, ZipfileArchiveWithDataDescriptorsAndFolders) {
  std::string folder = SCRATCH("scratch\\pyzip").Dir();
  ASSERT_EQ(Extract(Fixture("pyzip.zip"), "*", folder), 0);
  EXPECT_EQ(ReadFileBytes(folder + "\\docs\\readme.txt").size(), 5000u);
  EXPECT_EQ(ReadFileBytes(folder + "\\bin\\tool.dat").size(), 4000u);
  EXPECT_TRUE(GetFileAttributesA((folder + "\\docs\\empty").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

FILETIME LastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

TEST(UnzipMain, TimesAndAttributesReadBackFromDisk) {
  std::string folder = SCRATCH("scratch\\attributes").Dir();
  // Existing read-only and hidden files are replaced; the read-only one ends up writable.
  WriteFileBytes(folder + "\\readonly.txt", "old content");
  SetFileAttributesA((folder + "\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  WriteFileBytes(folder + "\\hidden.txt", "old hidden content");
  SetFileAttributesA((folder + "\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ASSERT_EQ(Extract(Fixture("names.zip"), "*", folder), 0);
  EXPECT_EQ(ReadFileBytes(folder + "\\readonly.txt"), "read-only");
  EXPECT_EQ(ReadFileBytes(folder + "\\hidden.txt"), "hidden");
  struct CASE {
    const char* file;
    DWORD attributes;
  } cases[] = {
      {"plain.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"hidden.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
      {"readonly.txt", FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const CASE& c : cases) {
    std::string path = folder + "\\" + c.file;
    EXPECT_EQ(GetFileAttributesA(path.c_str()) & 0x7F, c.attributes) << c.file;
    // 2021-06-15 13:45:30 local time, as the generator stamps every member.
    FILETIME local;
    SYSTEMTIME t;
    FILETIME written = LastWrite(path);
    FileTimeToLocalFileTime(&written, &local);
    FileTimeToSystemTime(&local, &t);
    EXPECT_EQ(t.wYear * 10000 + t.wMonth * 100 + t.wDay, 20210615) << c.file;
    EXPECT_EQ(t.wHour * 10000 + t.wMinute * 100 + t.wSecond, 134530) << c.file;
  }
  EXPECT_EQ(ReadFileBytes(folder + "\\plain.txt"), Expected("plain.txt"));
}

TEST(UnzipMain, NamesOnDisk) {
  std::string folder = SCRATCH("scratch\\names").Dir();
  ASSERT_EQ(Extract(Fixture("names.zip"), "*", folder), 0);
  struct CASE {
    const char* path;  // relative to the folder, as found on disk
    const char* content;
  } cases[] = {
      {"host0.txt", "host 0"},      // MS-DOS names are lower-cased
      {"host10.txt", "host 10"},    // so are those of host 10
      {"HOST11.TXT", "host 11"},    // NTFS names keep their case
      {"Host3.Txt", "host 3"},
      {"sub1\\sub2\\deep.txt", "deep"},
      {"back\\slash\\member.txt", "backslash"},
      {"ver.txt", "version suffix"},  // ";" and digits at the end go
      {"co_lon.txt", "colon"},
  };
  for (const CASE& c : cases) {
    std::string path = folder + "\\" + c.path;
    EXPECT_EQ(ReadFileBytes(path), c.content) << c.path;
    // The case on disk, as the folder listing shows it.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(path.c_str(), &found);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.path;
    FindClose(h);
    std::string name = c.path;
    EXPECT_EQ(found.cFileName, name.substr(name.rfind('\\') + 1)) << c.path;
  }
  EXPECT_TRUE(GetFileAttributesA((folder + "\\emptydir").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(PathExists(folder + "\\MYLABEL"));  // a volume label is passed over
  EXPECT_FALSE(PathExists(folder + "\\mylabel"));
}

// Everything below the folder, relative, with "/" between components.
std::set<std::string> Tree(const std::string& folder) {
  std::set<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    found.insert(fs::relative(e.path(), folder).generic_string());
  return found;
}

// Each hostile member alone, then all of them at once: refused names create nothing (not
// even the folders before the refused component), and what is written stays below the
// destination and is what the listing promised.
TEST(UnzipMain, HostileNamesAndSizes) {
  struct CASE {
    const char* member;
    int code;
  } cases[] = {
      {"../up.txt", 2}, {"/root.txt", 2}, {"/back.txt", 2}, {"a/../../up2.txt", 2}, {"dots/.. /x.txt", 2},
      {"esc\x16/../x.txt", 2},
      {"safe.txt", 0},
      {"b:c.txt", 0},       // ":" maps to "_"; the result stays inside
      {"c:/drive.txt", 0},
      // devices, bare, with an extension, with trailing dots or blanks, as a folder
      {"aux.h", 2}, {"nul.txt", 2}, {"con", 2}, {"prn.", 2}, {"com1", 2}, {"lpt9.log", 2}, {"conin$", 2},
      {"conout$", 2}, {"clock$", 2}, {"nul .txt", 2}, {"aux..", 2}, {"aux  ", 2}, {"dev/aux/x.txt", 2},
      {"com1/x.txt", 2}, {"com\xb9", 2},
      {"a*/        x./f.txt", 2},  // short forms: "a_", then a blank name
      {"big.txt", 2},    // local header and listing disagree on the size
      {"twice.txt", 2},  // a second record for the local header of safe.txt
  };
  const std::set<std::string> written = {"inner", "inner/safe.txt", "inner/b_c.txt", "inner/c_",
                                         "inner/c_/drive.txt"};
  std::string parent = SCRATCH("scratch\\hostile").Dir();
  std::string folder = parent + "\\inner";
  for (const CASE& c : cases) EXPECT_EQ(Extract(Fixture("hostile.zip"), c.member, folder), c.code) << c.member;
  // A path too long for its long form takes short forms, the second one blank.
  EXPECT_EQ(Extract(Fixture("shortblank.zip"), "*", folder), 2);
  EXPECT_EQ(Tree(parent), written);
  EXPECT_EQ(ReadFileBytes(folder + "\\safe.txt"), "safe");
  EXPECT_EQ(ReadFileBytes(folder + "\\b_c.txt"), "letter colon");

  parent = SCRATCH("scratch\\hostileall").Dir();
  folder = parent + "\\inner";
  EXPECT_EQ(Extract(Fixture("hostile.zip"), "*", folder), 2);
  EXPECT_EQ(Tree(parent), written);
  EXPECT_FALSE(PathExists("C:\\drive.txt"));
  EXPECT_FALSE(PathExists("C:\\root.txt"));
}

TEST(UnzipMain, DestinationFolder) {
  std::string folder = SCRATCH("scratch\\destination").Dir();
  // Created when missing (one level), with or without a trailing separator.
  EXPECT_EQ(Extract(Fixture("names.zip"), "plain.txt", folder + "\\new\\"), 0);
  EXPECT_EQ(ReadFileBytes(folder + "\\new\\plain.txt"), Expected("plain.txt"));
  // A file where the folder should be cannot become one.
  WriteFileBytes(folder + "\\file", "x");
  EXPECT_EQ(Extract(Fixture("names.zip"), "plain.txt", folder + "\\file"), 3);
  // A member folder that exists as a file fails the member.
  WriteFileBytes(folder + "\\sub1", "x");
  EXPECT_EQ(Extract(Fixture("names.zip"), "sub1/sub2/deep.txt", folder), 2);
}

TEST(UnzipMain, OutputInUseFailsWithFifty) {
  std::string folder = SCRATCH("scratch\\inuse").Dir();
  std::string target = folder + "\\plain.txt";
  WriteFileBytes(target, "kept");
  HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Extract(Fixture("names.zip"), "plain.txt", folder), 50);
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(target), "kept");
}

TEST(UnzipMain, BadCrcLeavesTheFile) {
  std::string folder = SCRATCH("scratch\\badcrc").Dir();
  EXPECT_EQ(Extract(Fixture("badcrc.zip"), "crc.txt", folder), 2);
  EXPECT_EQ(ReadFileBytes(folder + "\\crc.txt"), "checked bytes");
}

TEST(UnzipMain, ListingFillsTheTable) {
  ASSERT_EQ(List(Fixture("names.zip")), 0);
  EXPECT_STREQ(gUnzipTable.Names[0], "host0.txt");
  EXPECT_STREQ(gUnzipTable.Names[2], "HOST11.TXT");
  EXPECT_STREQ(gUnzipTable.Names[8], "back/slash/member.txt");
  EXPECT_EQ(gUnzipTable.Sizes[13], 2000u);
  EXPECT_STREQ(gUnzipTable.Names[14], "");
  ASSERT_EQ(List(Fixture("members249.zip")), 0);
  EXPECT_EQ(gUnzipTable.Count, 249);
  EXPECT_STREQ(gUnzipTable.Names[248], "m248.txt");
  EXPECT_STREQ(gUnzipTable.Names[249], "");
  // A listing that finds no member, or no archive, leaves an empty table.
  for (const char* archive : {"empty.zip", "nosuch.zip"}) {
    ASSERT_EQ(List(Fixture("members249.zip")), 0);
    EXPECT_NE(List(Fixture(archive)), 0) << archive;
    EXPECT_EQ(gUnzipTable.Count, 0) << archive;
    EXPECT_EQ(gUnzipTable.Total, 0u) << archive;
    EXPECT_STREQ(gUnzipTable.Names[0], "") << archive;
  }
}

// The directory is read in batches of 64 records: every batch's members come out.
TEST(UnzipMain, MembersOfEveryBatch) {
  std::string folder = SCRATCH("scratch\\batches").Dir();
  ASSERT_EQ(Extract(Fixture("members249.zip"), "*", folder), 0);
  for (int i = 0; i < 249; i++) {
    char name[16];
    snprintf(name, sizeof name, "\\m%03d.txt", i);
    EXPECT_EQ(ReadFileBytes(folder + name), std::to_string(i)) << name;
  }
}

// Device names open character devices, a pipe's name its client end: nothing but a disk
// file takes a member's bytes.
TEST(UnzipMain, OutputThatIsNoDiskFileIsRefused) {
  std::string folder = SCRATCH("scratch\\devices").Dir();
  const char* pipeName = "\\\\.\\pipe\\zolan-unzip-test";
  HANDLE pipe = CreateNamedPipeA(pipeName, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  WIN32ZIPHOST host;
  for (std::string path : {folder + "\\nul.txt", folder + "\\aux.h", folder + "\\com1", std::string(pipeName)})
    EXPECT_EQ(host.CreateOutput(path.c_str(), 0x20), nullptr) << path;
  CloseHandle(pipe);
}

// Two hosts extracting into one tree at once: a folder the other made since this one found
// it missing counts as made; a file in its place does not.
TEST(UnzipMain, FolderMadeMeanwhileByAnotherHostCountsAsMade) {
  std::string folder = SCRATCH("scratch\\makefolder").Dir();
  WIN32ZIPHOST first, second;
  std::string shared = folder + "\\shared", file = folder + "\\file", orphan = folder + "\\none\\below";
  EXPECT_EQ(first.Kind(shared.c_str()), ZIPPATH_MISSING);
  EXPECT_TRUE(second.MakeFolder(shared.c_str()));
  EXPECT_TRUE(first.MakeFolder(shared.c_str()));
  EXPECT_EQ(first.Kind(shared.c_str()), ZIPPATH_FOLDER);
  ASSERT_TRUE(WriteFileBytes(file, "x"));
  EXPECT_FALSE(first.MakeFolder(file.c_str()));
  EXPECT_FALSE(first.MakeFolder(orphan.c_str()));
}

}  // namespace
