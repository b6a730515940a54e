/*
 * Tests FIREWALL, which adds, removes and queries one program's entry in the firewall's list of
 * allowed applications. It runs against a TESTFIREWALL that holds the entries, can make a named
 * call fail and can be given a server to load. Each case builds a new TESTFIREWALL, seeds it with
 * Prepare, then constructs FIREWALL, whose constructor does the connecting; when that fails,
 * IsUpAndRunning is false and every operation fails. Outcomes are read back through Entry as
 * "1|name", "0|name" or "(absent)", through firewall.log via LOGCAPTURE, and through assertions
 * recorded by ASSERTRECORDER.
 */
#include "platform/firewall.h"

#include <gtest/gtest.h>

#include <string>

#include "platformtest.h"
#include "support/testfirewall.h"

namespace {

const char* const kApp = "C:\\Program Files\\Zolan Demo\\demo.exe";
// Serves both as Prepare's "no entry" input and as what Entry reports for a program that is not
// listed.
const char* const kAbsent = "(absent)";

// The list before: absent, or "1|name" / "0|name" for an enabled or disabled entry.
void Prepare(TESTFIREWALL& firewall, const std::string& before) {
  // before[0] picks enabled or disabled, and substr(2) skips the digit and the bar: "0|Old name"
  // seeds a disabled entry named "Old name".
  if (before != kAbsent) firewall.SetEntry(kApp, before[0] == '1', before.substr(2));
}

TEST(Firewall, AddApplicationLeavesTheProgramListedAndEnabled) {
  struct CASE {
    const char* before;
    const char* friendly;
    int result;
    const char* after;
  } cases[] = {
      {kAbsent, "Zolan Demo", 1, "1|Zolan Demo"},
      // An enabled entry is not touched, not even its name.
      {"1|Old name", "Zolan Demo", 1, "1|Old name"},
      // A disabled entry is replaced by an enabled one.
      {"0|Old name", "Zolan Demo", 1, "1|Zolan Demo"},
      // Without a name nobody could recognise the entry: nothing is added.
      {kAbsent, "", 0, kAbsent},
      {"0|Old name", "", 0, "0|Old name"},
  };
  for (const CASE& c : cases) {
    // Declared before fw, so it is in place when FIREWALL's constructor runs and is destroyed only
    // after fw.
    TESTFIREWALL firewall;
    Prepare(firewall, c.before);
    FIREWALL fw;
    ASSERT_TRUE(fw.IsUpAndRunning());
    EXPECT_EQ(c.result, fw.AddApplication(kApp, c.friendly)) << c.before << " + " << c.friendly;
    EXPECT_EQ(c.after, firewall.Entry(kApp)) << c.before << " + " << c.friendly;
  }
}

TEST(Firewall, RemoveApplicationTakesOnlyAnEnabledEntryOff) {
  struct CASE {
    const char* before;
    const char* after;
  } cases[] = {
      {"1|Zolan Demo", kAbsent},
      {kAbsent, kAbsent},
      // Someone disabled it on purpose: the entry stays.
      {"0|Zolan Demo", "0|Zolan Demo"},
  };
  for (const CASE& c : cases) {
    TESTFIREWALL firewall;
    Prepare(firewall, c.before);
    FIREWALL fw;
    // Removing returns 1 whether the entry was enabled, absent or disabled.
    EXPECT_EQ(1, fw.RemoveApplication(kApp)) << c.before;
    EXPECT_EQ(c.after, firewall.Entry(kApp)) << c.before;
  }
}

TEST(Firewall, IsAppEnabledReadsTheEntry) {
  struct CASE {
    const char* before;
    int enabled;
  } cases[] = {{kAbsent, 0}, {"1|Zolan Demo", 1}, {"0|Zolan Demo", 0}};
  for (const CASE& c : cases) {
    TESTFIREWALL firewall;
    Prepare(firewall, c.before);
    FIREWALL fw;
    // 7 is neither possible result, so the next check shows that IsAppEnabled wrote the value.
    int enabled = 7;
    EXPECT_EQ(S_OK, fw.IsAppEnabled(kApp, enabled)) << c.before;
    EXPECT_EQ(c.enabled, enabled) << c.before;
  }
}

TEST(Firewall, AddAndRemoveLogWhatTheyDid) {
  TESTFIREWALL firewall;
  LOGCAPTURE log("firewall.log");
  {
    // fw lives only in this inner scope, so its destructor has logged before the text is read.
    FIREWALL fw;
    fw.AddApplication(kApp, "Zolan Demo");
    fw.RemoveApplication(kApp);
  }
  std::string text = log.Text();
  // Each line is searched for on its own, so their order in the log is not checked.
  for (const char* line : {
           "FIREWALL::Constructor()\r\n",
           "FIREWALL::~Constructor()\r\n",
           "FIREWALL::IsAppEnabled() Application is not in exception list\r\n",
           "FIREWALL::AddApplication() Application C:\\Program Files\\Zolan Demo\\demo.exe is now added to the firewall\r\n",
           "FIREWALL::IsAppEnabled() Application is enabled\r\n",
           "FIREWALL::AddApplication() Application C:\\Program Files\\Zolan Demo\\demo.exe is now removed in the firewall\r\n",
           "FIREWALL::~RemoveApplication()\r\n",
           "FIREWALL::~Destructor()\r\n",
       })
    EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;
}

// A failing firewall call ends the operation with 0 and the list as it was.
TEST(Firewall, FailingCallsChangeNothing) {
  const HRESULT kDenied = E_ACCESSDENIED;
  struct CASE {
    const char* failAt;
    bool remove;  // else add
    const char* before;
    const char* logLine;
  } cases[] = {
      {"get_AuthorizedApplications", false, kAbsent,
       "FIREWALL::IsAppEnabled() get_AuthorizedApplications failed: 0x80070005\r\n"},
      {"put_ProcessImageFileName", false, kAbsent,
       "FIREWALL::AddApplication() put_ProcessImageFileName failed: 0x80070005\r\n"},
      {"put_Name", false, "0|Old name", "FIREWALL::AddApplication() put_Name failed: 0x80070005\r\n"},
      {"Add", false, kAbsent, "FIREWALL::AddApplication() Add failed: 0x80070005\r\n"},
      {"get_Enabled", true, "1|Zolan Demo", "FIREWALL::RemoveApplication() failed: 0x80070005\r\n"},
      {"Remove", true, "1|Zolan Demo", "FIREWALL::RemoveApplication() Remove failed: 0x80070005\r\n"},
  };
  for (const CASE& c : cases) {
    TESTFIREWALL firewall;
    Prepare(firewall, c.before);
    // From here the named call returns E_ACCESSDENIED, which the log prints as 0x80070005.
    firewall.FailAt(c.failAt, kDenied);
    LOGCAPTURE log("firewall.log");
    {
      FIREWALL fw;
      EXPECT_EQ(0, c.remove ? fw.RemoveApplication(kApp) : fw.AddApplication(kApp, "Zolan Demo")) << c.failAt;
    }
    // Entry must still equal the seeded state, so an interrupted add or remove leaves nothing half
    // done.
    EXPECT_EQ(c.before, firewall.Entry(kApp)) << c.failAt;
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(c.logLine)) << c.failAt << "\n" << text;
  }
}

// Without its current profile the object is inert: operations fail, raise the assertion and
// leave the list alone.
TEST(Firewall, WithoutAProfileEveryOperationFails) {
  struct CASE {
    const char* failAt;  // null: no firewall server at all
    const char* logLine;
  } cases[] = {
      {nullptr, "FIREWALL::Constructor() CoCreateInstance failed: 0x"},
      {"get_LocalPolicy", "FIREWALL::Constructor() get_LocalPolicy failed: 0x80004005\r\n"},
      {"get_CurrentProfile", "FIREWALL::Constructor() get_CurrentProfile failed: 0x80004005\r\n"},
  };
  for (const CASE& c : cases) {
    // Only the case without failAt passes a server path, and its expected log line is a
    // CoCreateInstance failure. The other cases make a later setup call fail instead.
    TESTFIREWALL firewall(c.failAt ? nullptr : ZOLAN_TOOLS_DIR "\\nosuchserver.dll");
    firewall.SetEntry(kApp, true, "Zolan Demo");
    if (c.failAt) firewall.FailAt(c.failAt, E_FAIL);
    LOGCAPTURE log("firewall.log");
    ASSERTRECORDER asserts;
    {
      FIREWALL fw;
      EXPECT_FALSE(fw.IsUpAndRunning());
      int enabled = 7;
      // The result is S_FALSE, and enabled is left at 7.
      EXPECT_EQ(S_FALSE, fw.IsAppEnabled(kApp, enabled));
      EXPECT_EQ(7, enabled);
      EXPECT_EQ(0, fw.AddApplication("C:\\other.exe", "Other"));
      EXPECT_EQ(0, fw.RemoveApplication(kApp));
    }
    // Three operations produce three recorded assertions, joined by bars.
    EXPECT_EQ("this->boolUpAndRunning|this->boolUpAndRunning|this->boolUpAndRunning", asserts.Take());
    EXPECT_EQ("1|Zolan Demo", firewall.Entry(kApp));
    EXPECT_EQ(kAbsent, firewall.Entry("C:\\other.exe"));
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(c.logLine)) << text;
  }
}

TEST(Firewall, NullPathRaisesTheAssertionAndChangesNothing) {
  TESTFIREWALL firewall;
  ASSERTRECORDER asserts;
  FIREWALL fw;
  EXPECT_EQ(0, fw.AddApplication(STRING(), "Zolan Demo"));
  EXPECT_EQ(0, fw.RemoveApplication(STRING()));
  EXPECT_EQ(0, fw.AddApplication(kApp, STRING()));
  // Take returns the recorded assertion texts joined by bars; the null friendly name is reported
  // as friendlyname.
  EXPECT_EQ("appname|appname|appname|appname|friendlyname", asserts.Take());
  EXPECT_EQ(kAbsent, firewall.Entry(kApp));
  // The null path is not stored under a "<NULL>" spelling either.
  EXPECT_EQ(kAbsent, firewall.Entry("<NULL>"));
}

// The firewall must name the file the installer wrote, which the file system reads by the
// ANSI code page, also for characters that a plain widening of the bytes would change.
TEST(Firewall, PathsReachTheFirewallInTheAnsiCodePage) {
  // The bytes below stand for é and € only in code page 1252, so the test skips on any other code
  // page.
  if (GetACP() != 1252) GTEST_SKIP() << "needs the Western code page, have " << GetACP();
  TESTFIREWALL firewall;
  FIREWALL fw;
  // In code page 1252 the byte \x80 is €; widening that byte alone would give U+0080 instead of
  // U+20AC.
  EXPECT_EQ(1, fw.AddApplication("C:\\Zolan\\Caf\xe9 \x80.exe", "Caf\xe9 \x80"));
  wchar_t data[64] = L"";
  // RegGetValueW takes the buffer size in bytes, hence sizeof rather than the character count.
  DWORD size = sizeof data;
  // The test firewall keeps each entry as a string value named by the program path and holding
  // "1|name".
  ASSERT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\ZolanTest\\FakeFirewall\\Applications",
                                        L"C:\\Zolan\\Caf\u00e9 \u20ac.exe", RRF_RT_REG_SZ, nullptr, data, &size));
  EXPECT_EQ(std::wstring(L"1|Caf\u00e9 \u20ac"), data);
}

}  // namespace
