// Distributions made by mkdist (tests/madedist/makedists.py builds them into
// build/<arch>/madedist/<name>/) installed by their own setup.exe, walked with the defaults
// by tools/wizardwalk: afterwards the installation folder holds exactly the product folder,
// byte for byte, plus the files setup.cfg copies there.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/shellfolders.h"
#include "support/testfiles.h"
#include "support/windriver.h"
#include "unzip/ziptable.h"

namespace {

const std::string kMade = ZOLAN_BUILD_DIR "\\madedist";
const DWORD kInstallTimeout = 300000;

// Names of the two trees that differ, one per line ("name: only installed", ...).
std::string Differences(const std::map<std::string, std::string>& want, const std::map<std::string, std::string>& have) {
  std::string lines;
  for (const auto& w : want) {
    auto h = have.find(w.first);
    if (h == have.end()) lines += w.first + ": not installed\n";
    else if (h->second != w.second) lines += w.first + ": content differs\n";
  }
  for (const auto& h : have)
    if (!want.count(h.first)) lines += h.first + ": only installed\n";
  return lines;
}

void RemoveTree(const std::string& folder) {
  EmptyFolder(folder);
  RemoveDirectoryA(folder.c_str());
}

struct MADEDIST {
  const char* name;
  const char* folder;          // where setup.cfg installs it
  const char* group;           // StartmenuName: the setup ends by opening the group's folder
  const char* uninstallKey;    // IniKey, or null
  std::vector<std::string> copied;  // CopyToDest
};

class MadeDist : public testing::TestWithParam<MADEDIST> {};

TEST_P(MadeDist, InstallsExactlyTheProductFolder) {
  const MADEDIST& d = GetParam();
  const std::string top = kMade + "\\" + d.name, dist = top + "\\dist";
  SCRATCH scratch(std::string("madedist-") + d.name);
  SHELLFOLDERS folders;
  const std::string programs = EmptyFolder(scratch / "programs");
  folders.Redirect(programs, EmptyFolder(scratch / "desktop"), EmptyFolder(scratch / "common"));
  RemoveTree(d.folder);

  windriver::Process walk;
  ASSERT_TRUE(walk.Start("\"" ZOLAN_TOOLS_DIR "\\wizardwalk.exe\" \"" + dist + "\\setup.exe\" - /LANG:ENGL"));
  DWORD code = 99;
  ASSERT_TRUE(walk.Wait(kInstallTimeout, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseGroupWindow(programs + "\\" + d.group, 10000));

  std::map<std::string, std::string> want = ReadTree(top + "\\product");
  for (const std::string& name : d.copied) want[name] = ReadFileBytes(dist + "\\" + name);
  ASSERT_GT(want.size(), d.copied.size()) << "no product in " << top;
  EXPECT_EQ(Differences(want, ReadTree(d.folder)), "");

  RemoveTree(d.folder);
  if (d.uninstallKey) {
    std::string key = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + d.uninstallKey;
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
  }
}

std::string LimitsFolder() {
  // makedists.py chose it to leave exactly room for the longest name; setup.cfg holds it.
  std::string cfg = ReadFileBytes(kMade + "\\limits\\setup.cfg");
  size_t at = cfg.find("InstallPath=*");
  std::string folder;
  for (size_t i = at + 13; i < cfg.size() && cfg[i] != '\n'; i++) {
    folder += cfg[i];
    if (cfg[i] == '\\') i++;  // the escaped backslash
  }
  return folder;
}

const std::string kLimitsFolder = LimitsFolder();

INSTANTIATE_TEST_SUITE_P(
    Products, MadeDist,
    testing::Values(MADEDIST{"rich", "C:\\madedist\\rich", "Made Dist", "ZolanMadeDist", {"setup.exe", "setupenglish.dll", "setupgerman.dll"}},
                    MADEDIST{"limits", kLimitsFolder.c_str(), "Made Limits", nullptr, {}}),
    [](const testing::TestParamInfo<MADEDIST>& info) { return std::string(info.param.name); });

// The limits product really is the largest: its longest installed path fills the reader's.
TEST(MadeDistLimits, LongestPathIsTheReadersLongest) {
  std::map<std::string, std::string> product = ReadTree(kMade + "\\limits\\product");
  size_t files = 0, longest = 0;
  for (const auto& p : product) {
    if (p.first.back() == '/') continue;
    files++;
    longest = std::max(longest, kLimitsFolder.size() + 1 + p.first.size());
  }
  EXPECT_EQ(files, static_cast<size_t>(UNZIPTABLE_SLOTS - 1));
  EXPECT_EQ(longest, static_cast<size_t>(MAX_PATH - 1));
}

}  // namespace
