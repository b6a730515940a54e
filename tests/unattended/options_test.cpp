// The options of unattended runs as the program reads them from its argument table, the
// lists an update in place works from, and the box layer's answers when no box may come.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "foundation/stringarray.h"
#include "setup/unattended.h"
#include "setup/uninstallentry.h"
#include "setup/upgradelists.h"
#include "support/windriver.h"
#include "ui/winmisc.h"

namespace {

void Arguments(std::vector<std::string> arguments) {
  std::vector<char*> tokens;
  arguments.insert(arguments.begin(), "setup.exe");
  for (std::string& a : arguments) tokens.push_back(&a[0]);
  APP::SetArguments("C:\\Dist\\setup.exe", tokens.data(), (int)tokens.size());
}

std::string Joined(const STRINGARRAY& list) {
  std::string text;
  for (int i = 0; i < list.Count(); i++) text += (i ? "|" : "") + std::string(list.Get(i).c_str());
  return text;
}

struct OPTIONCASE {
  std::vector<std::string> arguments;
  bool valid;
  int run, group, desktop, mode;
  const char* dir;      // null: none given
  const char* invalid;  // the option refused
};

TEST(UnattendedOptions, ReadInTheProgramsOwnSyntax) {
  const int D = UNATTENDED_DEFAULT;
  const OPTIONCASE cases[] = {
      {{}, true, RUN_INTERACTIVE, GROUP_DEFAULT, D, D, nullptr, nullptr},
      {{"/quiet", "/DIR:C:\\My Apps\\Pad", "/GROUP:all", "/DESKTOP:0", "/MODE:Update"}, true, RUN_QUIET,
       GROUP_ALL, 0, 2, "C:\\My Apps\\Pad", nullptr},
      // "-" takes the next argument as the value, as for every option of the program.
      {{"-PASSIVE", "-DIR", "D:\\P", "-GROUP", "NONE", "-DESKTOP", "1", "-MODE", "SAME"}, true, RUN_PASSIVE,
       GROUP_NONE, 1, 1, "D:\\P", nullptr},
      {{"/QUIET", "/GROUP:USER", "/MODE:NEW"}, true, RUN_QUIET, GROUP_USER, D, 0, nullptr, nullptr},
      // A value that is none of the choices, an empty folder, both runs at once.
      {{"/QUIET", "/GROUP:EVERYONE"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/GROUP:EVERYONE"},
      {{"/QUIET", "/DESKTOP:2"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/DESKTOP:2"},
      {{"/QUIET", "/MODE"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/MODE:"},
      {{"/QUIET", "-MODE"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/MODE:"},
      {{"/QUIET", "/DIR:"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/DIR"},
      {{"/QUIET", "/PASSIVE"}, false, RUN_QUIET, GROUP_DEFAULT, D, D, nullptr, "/QUIET /PASSIVE"},
      // Flags are whole names: /QUIETLY is no /QUIET.
      {{"/QUIETLY"}, true, RUN_INTERACTIVE, GROUP_DEFAULT, D, D, nullptr, nullptr},
  };
  for (const OPTIONCASE& c : cases) {
    std::string shown;
    for (const std::string& a : c.arguments) shown += a + " ";
    Arguments(c.arguments);
    UNATTENDED options;
    EXPECT_EQ(SETUP::ReadUnattended(&options), c.valid) << shown;
    EXPECT_EQ(options.Run, c.run) << shown;
    EXPECT_EQ(options.Group, c.group) << shown;
    EXPECT_EQ(options.Desktop, c.desktop) << shown;
    EXPECT_EQ(options.Mode, c.mode) << shown;
    EXPECT_EQ(options.Dir.NotNull() ? options.Dir.c_str() : "(none)", std::string(c.dir ? c.dir : "(none)")) << shown;
    EXPECT_EQ(options.Invalid.NotNull() ? options.Invalid.c_str() : "(none)",
              std::string(c.invalid ? c.invalid : "(none)")) << shown;
  }
}

TEST(UnattendedOptions, FlagsAndHelp) {
  Arguments({"/OVERWRITE", "-ALL", "/?"});
  UNATTENDED options;
  ASSERT_TRUE(SETUP::ReadUnattended(&options));
  EXPECT_TRUE(options.Overwrite);
  EXPECT_TRUE(options.All);
  EXPECT_TRUE(options.Help);
  Arguments({"/help", "/ALLUSERS"});
  ASSERT_TRUE(SETUP::ReadUnattended(&options));
  EXPECT_TRUE(options.Help);
  EXPECT_FALSE(options.All);
  EXPECT_FALSE(options.Overwrite);
}

TEST(UnattendedOptions, ModeFromTheOptionElseDerived) {
  UNATTENDED options;
  EXPECT_EQ(SETUP::UnattendedInstallMode(options, 2), 2);
  options.Mode = 0;
  EXPECT_EQ(SETUP::UnattendedInstallMode(options, 2), 0);
}

TEST(UnattendedExitCodes, InteractiveAlwaysZeroRestartOnlyOnSuccess) {
  UNATTENDED interactive, quiet;
  quiet.Run = RUN_QUIET;
  struct {
    const UNATTENDED& options;
    int code;
    bool restart;
    int expected;
  } cases[] = {
      {interactive, SETUPEXIT_FAILED, false, 0},  {interactive, SETUPEXIT_SUCCESS, true, 0},
      {quiet, SETUPEXIT_SUCCESS, false, 0},       {quiet, SETUPEXIT_SUCCESS, true, 3010},
      {quiet, SETUPEXIT_FAILED, true, 1603},      {quiet, SETUPEXIT_CANCELLED, false, 1602},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SETUP::RunExitCode(c.options, c.code, c.restart), c.expected) << c.code << " " << c.restart;
}

TEST(UnattendedExitCodes, MutexNameHasNoBackslash) {
  EXPECT_STREQ(SETUP::ProductMutexName("Zolan\\Pad").c_str(), "ZolanSetup.Zolan_Pad");
  EXPECT_STREQ(SETUP::ProductMutexName("ZolanPad").c_str(), "ZolanSetup.ZolanPad");
}

// --- What an update in place removes ---

TEST(UpgradeLists, StaleFilesAreTheOldOnesNoLongerShipped) {
  struct {
    const char* oldFiles;
    const char* newFiles;
    const char* oldProtect;
    const char* newProtect;
    const char* stale;
  } cases[] = {
      {"a.exe|b.dll|sub/c.txt|setup.exe", "a.exe|setup.exe", "", "", "b.dll|sub/c.txt"},
      // Names alike without regard to case and slash direction.
      {"Sub/C.TXT|B.DLL", "sub\\c.txt|b.dll", "", "", ""},
      // The empty entry of the CopyToDest rule means nothing; listed twice, removed once.
      {"|x.txt|x.txt", "", "", "", "x.txt"},
      // Protected by either version, or leading out of the folder: never.
      {"user.ini|data/keep.cfg|../outside.txt|C:\\boot.ini|gone.txt", "", "user.ini", "keep.cfg", "gone.txt"},
      {"", "a.exe", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Joined(SETUP::StaleFiles(c.oldFiles, c.newFiles, c.oldProtect, c.newProtect)), c.stale) << c.oldFiles;
  EXPECT_EQ(Joined(SETUP::StaleFiles(STRING(), "a", STRING(), STRING())), "");
}

TEST(UpgradeLists, EntrySizeAndDate) {
  EXPECT_EQ(SETUP::SizeInKiB(0), 0ul);
  EXPECT_EQ(SETUP::SizeInKiB(1), 1ul);
  EXPECT_EQ(SETUP::SizeInKiB(1024), 1ul);
  EXPECT_EQ(SETUP::SizeInKiB(1025), 2ul);
  EXPECT_EQ(SETUP::SizeInKiB(0xFFFFFFFFull * 1024 + 1), 0xFFFFFFFFul);
  EXPECT_STREQ(SETUP::InstallDateValue("2026-12-03").c_str(), "20261203");
  EXPECT_STREQ(SETUP::QuietUninstallCommand("D:\\Prog", "Prod5").c_str(), "\"D:\\Prog\\Setup.exe\" -remove \"Prod5\" /QUIET");
}

// --- The box layer with boxes off: nothing shown, the documented answer ---

TEST(UnattendedBoxes, AnsweredWithoutAWindow) {
  WINZOLAN::SetBoxesOff(true);
  windriver::AsyncWindowTask any(windriver::Query::Dialog().Thread(GetCurrentThreadId()),
                                 windriver::PressButton(IDYES), 1500);
  EXPECT_EQ(WINZOLAN::YesNoMsgBox(0, "Title", "Replace?"), 0);
  EXPECT_EQ(WINZOLAN::YesNoMsgBox(0, "Title", "Replace?", 1), 1);
  WINZOLAN::InfoMsgBox(0, "Title", "Information");
  WINZOLAN::ErrorMsgBox(0, "Title", "Error");
  // An assertion asks nobody either: the program goes on.
  EXPECT_EQ(Assert(0, "quiet", __FILE__, __LINE__, "unattended", 0), 1);
  any.Join();
  WINZOLAN::SetBoxesOff(false);
  EXPECT_FALSE(any.Found());
}

}  // namespace
