// UNZIPSCHEDULE: which member may start while others are written, and the order in which
// results are taken. Each case is a script of calls and what they must answer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "unzip/unzipschedule.h"

namespace {

// One parameterised case: names, alone and lanes go straight to the UNZIPSCHEDULE constructor, and
// steps is the script of calls checked against it.
struct SCRIPT {
  const char* title;
  std::vector<std::string> names;
  // Only the alone script fills this, with one flag per member; the other scripts pass it empty.
  std::vector<bool> alone;
  int lanes;
  // Steps separated by blanks:
  //   S<n>  Next() is n, then Started(n)      S-  Next() is -1
  //   F<n>  Finished(n, true)                 F<n>!  Finished(n, false)
  //   R<n>  Retirable() is n and succeeded, then Retired(n)   R<n>!  the same, failed
  //   R-    Retirable() is -1                 T   Stop()
  //   C     Complete()                        c   not Complete()
  const char* steps;
};

// In the two-lanes script, F1 comes before F0, so R- must answer; once F0 arrives, R0, R1 and R2
// follow in member order.
const SCRIPT kScripts[] = {
    {"one lane: each member is started, finished and retired before the next",
     {"a", "b", "c"}, {}, 1, "S0 S- F0 R0 S1 S- R- F1 R1 S2 F2 R2 S- C"},
    {"two lanes: results come in any order and are taken in member order",
     {"a", "b", "c", "d"}, {}, 2, "S0 S1 S- F1 R- S2 F2 S3 R- F0 R0 R1 R2 F3 R3 C"},
    {"three lanes, lookahead beyond a slow member",
     {"big", "s1", "s2", "s3", "s4"}, {}, 3, "S0 S1 S2 S- F1 S3 F2 S4 F3 F4 R- c F0 R0 R1 R2 R3 R4 C"},
    {"the same file in other case waits until the first one is retired",
     {"Docs/Read.txt", "b", "docs/READ.TXT", "c"}, {}, 2, "S0 S1 F1 S- F0 S- R0 S2 R1 F2 S3 R2 F3 R3 C"},
    {"a member below another one's name waits for it; a mere prefix does not",
     {"a", "a/b", "ab", "a\\b\\c"}, {}, 2, "S0 S- F0 R0 S1 S2 F1 F2 S- R1 S3 R2 F3 R3 C"},
    {"a folder member and the members in it",
     {"sub/", "SUB/x", "other/y"}, {}, 2, "S0 S- F0 R0 S1 S2 F2 F1 R1 R2 C"},
    {"nothing starts while a failure waits to be retired",
     {"a", "b", "c", "d"}, {}, 2, "S0 S1 F0! S- F1 S- R0! S2 S3 R1 F3 F2 R2 R3 C"},
    {"a member marked alone starts when all before are retired, and runs by itself",
     {"a", "b", "ask", "d"}, {false, false, true, false}, 2, "S0 S1 F0 S- R0 S- F1 R1 S2 S- F2 S- R2 S3 F3 R3 C"},
    {"Stop: nothing more starts, what runs is still taken",
     {"a", "b", "c", "d"}, {}, 2, "S0 S1 T S- F1 F0! S- R0! R1 R- c"},
};

class Schedule : public ::testing::TestWithParam<SCRIPT> {};

TEST_P(Schedule, FollowsTheScript) {
  const SCRIPT& script = GetParam();
  UNZIPSCHEDULE schedule(script.names, script.alone, script.lanes);
  std::istringstream steps(script.steps);
  std::string step;
  // at counts from 1, so the trace names the step of the script that failed.
  for (int at = 1; steps >> step; at++) {
    SCOPED_TRACE("step " + std::to_string(at) + ": " + step);
    char call = step[0];
    // A few parses as examples: "R0!" gives call 'R', failed true and member 0, because stoi stops
    // at the '!'; "S-" gives member -1; "T", "C" and "c" are one character long, so their member
    // is -1 too.
    bool none = step.size() > 1 && step[1] == '-';
    bool failed = step.back() == '!';
    int member = none || step.size() < 2 ? -1 : std::stoi(step.substr(1));
    switch (call) {
      case 'S':
        // ASSERT rather than EXPECT: once Next answers wrongly, the later steps no longer describe
        // the schedule's state, so the script stops here.
        ASSERT_EQ(schedule.Next(), member);
        // S- only asks Next; Started follows only when a member was offered.
        if (member >= 0) schedule.Started(member);
        break;
      case 'F':
        schedule.Finished(member, !failed);
        break;
      case 'R':
        ASSERT_EQ(schedule.Retirable(), member);
        // R- checks that nothing can be retired, so there is no member to ask about or retire.
        if (member < 0) break;
        // The result is read before Retired(member), while the member is still held by the
        // schedule.
        EXPECT_EQ(schedule.Succeeded(member), !failed);
        schedule.Retired(member);
        break;
      case 'T': schedule.Stop(); break;
      case 'C': EXPECT_TRUE(schedule.Complete()); break;
      case 'c': EXPECT_FALSE(schedule.Complete()); break;
      default: FAIL() << "unknown step";
    }
  }
  // However a script ends, no member may still count as running; the Stop script finishes both of
  // its running members before it ends.
  EXPECT_EQ(schedule.Running(), 0);
}

// Test names come from the index because the titles hold blanks and punctuation that parameterised
// test names cannot carry.
INSTANTIATE_TEST_SUITE_P(Scripts, Schedule, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<SCRIPT>& info) {
                           return "Script" + std::to_string(info.index);
                         });

// Overlap compares whole path components: "ab" against "a/b" stays apart, while "a" against "a/b"
// overlaps.
TEST(ScheduleOverlap, SameFileOrFolderOnThePath) {
  struct CASE {
    const char* first;
    const char* second;
    bool overlap;
  } const cases[] = {
      {"a.txt", "A.TXT", true},       {"a.txt", "a.txt", true},      {"a", "a/b", true},
      {"a/b", "A\\B\\c", true},       {"a/", "a/b", true},           {"dir/", "DIR", true},
      {"ab", "a/b", false},           {"a/b", "a/c", false},         {"abc", "ab", false},
      {"a/bc", "a/b", false},         {"x/dummy.tmp", "y/dummy.tmp", false},
      // The name mapping may write a blank (on FAT) and a colon as "_".
      {"a b.txt", "A_B.txt", true},   {"c:/x", "c_/x", true},        {"a b", "a_b/c", true},
  };
  for (const CASE& c : cases) {
    // Each pair is tried in both orders, so Overlap must not depend on which name comes first.
    EXPECT_EQ(UNZIPSCHEDULE::Overlap(c.first, c.second), c.overlap) << c.first << " | " << c.second;
    EXPECT_EQ(UNZIPSCHEDULE::Overlap(c.second, c.first), c.overlap) << c.second << " | " << c.first;
  }
}

// Names whose file Overlap cannot tell run alone.
TEST(SchedulePlainName, OnlyWhatTheMappingWritesAsNamed) {
  // folder is a length passed along with the name: at 240, "n.txt" is still plain but
  // "near/the/limit.txt" is not, so both are judged together.
  struct CASE {
    const char* name;
    size_t folder;
    bool plain;
  } const cases[] = {
      {"docs/Read Me (1).txt", 30, true},
      {"a-b_c.d/e~f@g", 30, true},
      {"a?b.txt", 30, false},
      {"a*b.txt", 30, false},
      {"sub/x\"<y>", 30, false},
      {"version;1", 30, false},
      {"trailing./x", 30, false},
      {"x/trailing ", 30, false},
      {"..", 30, false},
      {"caf\xe9.txt", 30, false},
      {"tab\there", 30, false},
      {"n.txt", 240, true},
      {"near/the/limit.txt", 240, false},
  };
  for (const CASE& c : cases) EXPECT_EQ(UNZIPSCHEDULE::PlainName(c.name, c.folder), c.plain) << c.name;
}

}  // namespace
