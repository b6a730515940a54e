// The link entries of the shortcuts step, parsed and put together in memory.
#include <gtest/gtest.h>

#include <string>

#include "setup/linkentries.h"

using namespace SETUP;

namespace {

// Turns a null STRING into the text "(null)", so a missing field is told apart from an empty one.
std::string Text(const STRING& s) { return s.NotNull() ? s.c_str() : "(null)"; }

// Entries read name;program;arguments;icon, trimmed of outer whitespace. "*" and "#" prefixes and
// a case-insensitive "%path%\" are stripped from the program and recorded as flags. Only http and
// https addresses count as internet; ftp does not.
TEST(LinkEntries, TargetKindsAndFields) {
  struct {
    const char* token;
    bool ok;
    const char* name;
    const char* arguments;
    const char* icon;
    bool internet, desktop, searchPath;
    const char* program;
  } cases[] = {
      {"Prog;prog.exe;/x;prog.exe:2", true, "Prog", "/x", "prog.exe:2", false, false, false, "prog.exe"},
      {" \tWeb site;HTTPS://example.com/a;ignored;x.ico \t", true, "Web site", "ignored", "x.ico", true, false, false,
       "HTTPS://example.com/a"},
      {"Site;http://example.com", true, "Site", "", "(null)", true, false, false, "http://example.com"},
      {"Tool;*bin\\tool.exe;-a", true, "Tool", "-a", "(null)", false, false, false, "bin\\tool.exe"},
      {"Tool;#*tool.exe;-a", true, "Tool", "-a", "(null)", false, true, false, "tool.exe"},
      {"Editor;%path%\\notepad.exe", true, "Editor", "", "(null)", false, false, true, "notepad.exe"},
      // The marks come off first, so that a desktop or "*" entry finds the same program.
      {"Editor;#%PATH%\\notepad.exe;;", true, "Editor", "", "", false, true, true, "notepad.exe"},
      {"Editor;*%PATH%\\notepad.exe", true, "Editor", "", "(null)", false, false, true, "notepad.exe"},
      {"ftp;ftp://example.com", true, "ftp", "", "(null)", false, false, false, "ftp://example.com"},
      {"No target", false, "No target", "", "(null)", false, false, false, ""},
      {";prog.exe", false, "", "", "(null)", false, false, false, "prog.exe"},
      {"Marks only;*#", false, "Marks only", "", "(null)", false, false, false, ""},
  };
  // Parsing fails when the name or the program is empty, including a program made only of marks.
  // Fields are still filled up to that point. An absent icon field is null, while an empty one
  // after ";;" is empty.
  for (const auto& c : cases) {
    LINKENTRY entry;
    EXPECT_EQ(ParseLinkEntry(STRING(c.token), entry), c.ok) << c.token;
    EXPECT_EQ(Text(entry.name), c.name) << c.token;
    EXPECT_EQ(Text(entry.arguments), c.arguments) << c.token;
    EXPECT_EQ(Text(entry.icon), c.icon) << c.token;
    EXPECT_EQ(entry.internet, c.internet) << c.token;
    EXPECT_EQ(entry.desktop, c.desktop) << c.token;
    EXPECT_EQ(entry.searchPath, c.searchPath) << c.token;
    EXPECT_EQ(Text(entry.program), c.program) << c.token;
  }
}

TEST(LinkEntries, IconFileAndIndex) {
  struct {
    const char* icon;
    const char* file;
    int index;
  } cases[] = {{"prog.exe:2", "prog.exe", 2}, {"prog.exe", "prog.exe", 0}, {"prog.exe:", "prog.exe", 0},
               {":3", "", 3},                 {"", "", 0},                 {"icons\\a.ico:12", "icons\\a.ico", 12}};
  for (const auto& c : cases) {
    STRING file;
    // Starts at -1 so the test sees the index written even when it becomes 0.
    int index = -1;
    // The text after the colon is the index; a missing or empty index gives 0, and a leading colon
    // leaves the file empty.
    SplitIcon(STRING(c.icon), file, index);
    EXPECT_EQ(Text(file), c.file) << c.icon;
    EXPECT_EQ(index, c.index) << c.icon;
  }
}

TEST(LinkEntries, ListEntriesAreTrimmedAndEmptyOnesSkipped) {
  // Entries are counted after trimming, and blank or whitespace-only ones are skipped. So index 1
  // is "b;y"; past the end, or on a null list, the result is null.
  STRING list(" a;x |\t| |b;y\t||c;z|");
  EXPECT_EQ(Text(ListEntry(list, 0)), "a;x");
  EXPECT_EQ(Text(ListEntry(list, 1)), "b;y");
  EXPECT_EQ(Text(ListEntry(list, 2)), "c;z");
  EXPECT_EQ(Text(ListEntry(list, 3)), "(null)");
  EXPECT_EQ(Text(ListEntry(STRING(), 0)), "(null)");
}

// The last "*" entry wins: in the third case "Tool" replaces "Prog". Its marks become a single
// "#", the name is trimmed, the icon is dropped and a ";" always ends the arguments field.
TEST(LinkEntries, DesktopEntryFromTheLastStarEntry) {
  struct {
    const char* opts;
    const char* desktop;
  } cases[] = {
      {"Prog;prog.exe;/x", "(null)"},
      {"Prog;*prog.exe;/x;prog.exe:2", "Prog;#prog.exe;/x"},
      {"Prog;*prog.exe|Tool;**tool.exe;-t;tool.exe:1|Web;http://x", "Tool;#tool.exe;-t"},
      {" Prog;*prog.exe ", "Prog;#prog.exe;"},
      {"", "(null)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Text(DesktopEntry(STRING(c.opts))), c.desktop) << c.opts;
  EXPECT_EQ(Text(DesktopEntry(STRING())), "(null)");
}

TEST(LinkEntries, UninstallLinkNamesTheProductAndTheKey) {
  // Every "$PROGRAM" is replaced; the target and icon are fixed to setup.exe and setup.exe:1, with
  // "-remove" and the key as arguments.
  EXPECT_EQ(Text(UninstallLinkEntry(STRING("Uninstall $PROGRAM ($PROGRAM)"), STRING("Prog"), STRING("Prod5"))),
            "Uninstall Prog (Prog);setup.exe;-remove Prod5;setup.exe:1");
}

// With a group, the parts are joined in order (options, uninstall link, desktop entry), skipping
// null or empty ones. Without a group only the desktop entry is returned, or an empty non-null
// string.
TEST(LinkEntries, EntryListByChoice) {
  STRING opts("A;a.exe|B;b.exe");
  STRING uninstall("U;setup.exe;-remove K;setup.exe:1");
  STRING desktop("A;#a.exe;");
  struct {
    bool group;
    STRING opts, uninstall, desktop;
    const char* list;
  } cases[] = {
      {true, opts, STRING(), STRING(), "A;a.exe|B;b.exe"},
      {true, opts, uninstall, desktop, "A;a.exe|B;b.exe|U;setup.exe;-remove K;setup.exe:1|A;#a.exe;"},
      {true, STRING(""), uninstall, STRING(), "U;setup.exe;-remove K;setup.exe:1"},
      {true, STRING(), STRING(), desktop, "A;#a.exe;"},
      {false, opts, uninstall, desktop, "A;#a.exe;"},
      {false, opts, uninstall, STRING(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(LinkEntryList(c.group, c.opts, c.uninstall, c.desktop)), c.list)
        << c.group << " " << Text(c.opts) << " " << Text(c.uninstall) << " " << Text(c.desktop);
}

// The first entry whose program matches case-insensitively supplies the name, so "Prog" beats
// "Second". With no match or a null list, the fallback name is returned.
TEST(LinkEntries, FirewallNameFromTheFirstMatchingEntry) {
  STRING opts("\tProg;*PROG.exe|Second;prog.exe|Tool;**tool.exe|Web;http://x");
  EXPECT_EQ(Text(FirewallName(opts, STRING("prog.exe"), STRING("App"))), "Prog");
  // Only one "*" comes off.
  EXPECT_EQ(Text(FirewallName(opts, STRING("tool.exe"), STRING("App"))), "App");
  EXPECT_EQ(Text(FirewallName(opts, STRING("other.exe"), STRING("App"))), "App");
  EXPECT_EQ(Text(FirewallName(STRING(), STRING("prog.exe"), STRING("App"))), "App");
}

// Only the outer bars go; the empty entry inside "a||b" stays. A null list comes back empty, not
// null.
TEST(LinkEntries, ListsLoseTheirOuterSeparators) {
  EXPECT_EQ(Text(TrimLinkList(STRING("Prog|Web site|"))), "Prog|Web site");
  EXPECT_EQ(Text(TrimLinkList(STRING("|a||b|"))), "a||b");
  EXPECT_EQ(Text(TrimLinkList(STRING())), "");
}

}  // namespace
