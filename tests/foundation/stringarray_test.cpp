/*
 * Exercises STRINGARRAY, a growable array of STRING built on DYNARRAY. The tests cover splitting
 * text at sets of separator characters, growth in GrowBy steps, copies, insertion, swaps,
 * deletion, bounds assertions, comparison flags, concurrent adds, and loading a text file line by
 * line. A call with a bad position is expected to raise an assertion recorded by ASSERTRECORDER
 * and to leave the items as they were. Load is checked for where it places new lines, for lines
 * longer than a read, and for failing without change.
 */
#include "foundation/stringarray.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "support/assertrecorder.h"
#include "support/testfiles.h"

namespace {

// Copies Length() bytes so zero bytes survive and shows a null item as "(null)".
std::vector<std::string> Items(const STRINGARRAY& a) {
  std::vector<std::string> items;
  for (int i = 0; i < a.Count(); i++) {
    const STRING& s = a.Get(i);
    items.push_back(s.NotNull() ? std::string(s.c_str(), s.Length()) : "(null)");
  }
  return items;
}

typedef std::vector<std::string> LIST;

// Every separator character ends a segment, so n separators give n + 1 items, empty ones at either
// end included; several separator characters can be given in one string.
TEST(StringArraySplit, SegmentsIncludingEmptyOnes) {
  struct CASE {
    const char* text;
    const char* separators;
    LIST items;
  } cases[] = {
      {"a\nb\n", "\n", {"a", "b", ""}},
      {"", "\n", {""}},
      {"one", "|", {"one"}},
      {"|x||", "|", {"", "x", "", ""}},
      {"a|b;c", "|;", {"a", "b", "c"}},
  };
  for (const CASE& c : cases) EXPECT_EQ(c.items, Items(STRINGARRAY(STRING(c.text), c.separators))) << c.text;

  ASSERTRECORDER asserts;
  // The extra parentheses keep this a variable rather than a function declaration. A null source
  // gives no items and raises source.NotNull().
  STRINGARRAY none((STRING()), "|");
  EXPECT_EQ(0, none.Count());
  EXPECT_EQ("source.NotNull()", asserts.Take());
}

TEST(StringArrayBasics, GrowthCopiesAndClear) {
  STRINGARRAY a;
  // A new array has 64 slots and grows by GrowBy, here 64, so the 65th Add takes MaxItems from 64
  // to 128.
  EXPECT_EQ(64, a.MaxItems);
  EXPECT_STREQ("STRINGARRAY", a.TypeName);
  for (int i = 0; i < 65; i++) a.Add(STRING(i));
  EXPECT_EQ(128, a.MaxItems) << "65 items grow the array once";
  EXPECT_EQ(65, a.Count());
  EXPECT_EQ("64", Items(a)[64]);

  // Trace: Insert(0) gives first,0,1,...; Insert(2) gives first,0,third,1,...; Swap(0,1) gives
  // 0,first,third,1.
  a.Insert(0, "first");
  a.Insert(2, "third");
  a.Swap(0, 1);
  LIST items = Items(a);
  EXPECT_EQ((LIST{"0", "first", "third", "1"}), LIST(items.begin(), items.begin() + 4));

  // The copy gets its own items and the same MaxItems and Count, so writing through copy.Get
  // leaves a unchanged.
  STRINGARRAY copy(a);
  copy.Get(0) = "changed";
  EXPECT_EQ("0", Items(a)[0]) << "a copy owns its own items";
  EXPECT_EQ(a.MaxItems, copy.MaxItems);
  EXPECT_EQ(a.Count(), copy.Count());

  STRINGARRAY assigned;
  assigned.Add("old");
  assigned = copy;
  EXPECT_EQ(Items(copy), Items(assigned));

  LOGCAPTURE log("stringarray_delete.log");
  // DeleteItem logs the address of the removed item and moves later items down, so "third" moves
  // from index 2 to 1.
  a.DeleteItem(1);
  EXPECT_EQ("third", Items(a)[1]);
  EXPECT_NE(std::string::npos, log.Text().find("DYNARRAY::DeleteItem is called for pitem=0x"));

  // Clear frees the slots as well, so MaxItems drops to 0 until the next Add allocates again.
  a.Clear();
  EXPECT_EQ(0, a.Count());
  EXPECT_EQ(0, a.MaxItems);
  a.Add("again");
  EXPECT_EQ(64, a.MaxItems) << "the next insertion allocates GrowBy slots";
  EXPECT_EQ(LIST{"again"}, Items(a));
}

TEST(StringArrayBasics, BadPositionsStayInsideTheSlots) {
  ASSERTRECORDER asserts;
  STRINGARRAY a;
  for (const char* s : {"a", "b", "c", "d", "e"}) a.Add(s);

  // Get outside 0..Count-1 raises FALSE and returns a spare STRING that is reset on each call, so
  // writing to it changes nothing in the array.
  STRING& outside = a.Get(5);
  EXPECT_FALSE(outside.NotNull());
  outside = "written";
  EXPECT_FALSE(a.Get(-1).NotNull()) << "the spare item is fresh each time";
  ASSERT_EQ(2u, asserts.All().size());
  EXPECT_EQ("FALSE", asserts.All()[0].condition);
  EXPECT_EQ(0u, asserts.All()[0].info.find("i= 5, max= 64, count= 5, type= STRINGARRAY, this= "));
  asserts.Take();

  // Insert accepts positions 0..Count, and 7 is past the 5 items, reported as "7/5". The final
  // item list shows that the string is still placed at the end.
  a.Insert(7, "late");
  EXPECT_EQ("pos>=0 && pos<=this->ItemCount", asserts.All().at(0).condition);
  EXPECT_EQ("7/5", asserts.All().at(0).info);
  asserts.Take();
  // Swap checks each position in turn and DeleteItem needs pos < Count. Each of these failing
  // calls leaves the items as they were, and Take joins the messages with '|' in the order they
  // were raised.
  a.Swap(0, 9);
  a.Swap(-1, 0);
  a.DeleteItem(6);
  EXPECT_EQ("pos2>=0 && pos2<this->ItemCount|pos1>=0 && pos1<this->ItemCount|pos>=0 && pos<this->ItemCount",
            asserts.Take());
  EXPECT_EQ((LIST{"a", "b", "c", "d", "e", "late"}), Items(a)) << "the item is kept at the end";

  // Built with one slot and no growth, the second Add fails the capacity check and is dropped.
  // Compare on a plain DYNARRAY raises FALSE and returns 0.
  DYNARRAY<STRING> full(1, 0);
  full.Add("one");
  full.Add("two");
  EXPECT_EQ(1, full.Count());
  EXPECT_EQ(1, full.MaxItems);
  EXPECT_EQ("this->ItemCount<this->MaxItems", asserts.Take());
  EXPECT_EQ(0, full.Compare("a", "b", 0));
  EXPECT_EQ("FALSE", asserts.Take());
}

TEST(StringArrayBasics, CompareFlags) {
  // Only the sign of the result is checked. Without flags the order matches a byte comparison, so
  // "a" comes after "B" and "10" before "9". STRINGARRAY_NOCASE folds case, and
  // STRINGARRAY_NUMERIC compares numbers, reading past leading blanks and a sign.
  STRINGARRAY a;
  struct CASE {
    const char* x;
    const char* y;
    int flags;
    int sign;
  } cases[] = {
      {"10", "9", STRINGARRAY_NUMERIC, 1}, {"10", "9", 0, -1},
      {"a", "B", 0, 1},                    {"a", "B", STRINGARRAY_NOCASE, -1},
      {"abc", "ABC", STRINGARRAY_NOCASE, 0}, {"ab", "abc", 0, -1},
      {" -3", "2", STRINGARRAY_NUMERIC, -1},
  };
  for (const CASE& c : cases) {
    int rc = a.Compare(c.x, c.y, c.flags);
    EXPECT_EQ(c.sign, (rc > 0) - (rc < 0)) << c.x << " " << c.y << " " << c.flags;
  }
}

TEST(StringArrayBasics, ConcurrentAddsAreSerialised) {
  // Four threads add 300 distinct numbers each while the array grows. Every number must appear
  // exactly once, so no Add is lost or counted twice.
  STRINGARRAY a;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&a, t] {
      for (int i = 0; i < 300; i++) a.Add(STRING(t * 1000 + i));
    });
  for (std::thread& th : threads) th.join();
  ASSERT_EQ(1200, a.Count());
  std::vector<int> seen(4000, 0);
  // seen.at throws for a value outside 0..3999, so a mangled item fails the test instead of
  // writing out of bounds.
  for (int i = 0; i < a.Count(); i++) seen.at(a.Get(i).ToInt())++;
  for (int t = 0; t < 4; t++)
    for (int i = 0; i < 300; i++) EXPECT_EQ(1, seen[t * 1000 + i]);
}

// ---------------------------------------------------------------------------------------------
class StringArrayLoad : public ::testing::Test {
protected:
  void SetUp() override { EmptyFolder("arrayfiles"); }
  static void Write(const std::string& bytes) { ASSERT_TRUE(WriteFileBytes(kFile, bytes)); }
  static constexpr const char* kFile = "arrayfiles\\lines.txt";
};

// Load puts the file's lines in front of the items already held and returns how many lines it
// read. A line ends at LF, with an optional CR before it; a last line without LF still counts, a
// final LF adds no empty line, and a lone CR stays in the text. With unescape 1, backslash escapes
// in each line are decoded.
TEST_F(StringArrayLoad, LinesComeFirstInFileOrder) {
  struct CASE {
    std::string content;
    int unescape;
    LIST items;
  } cases[] = {
      {"one\r\ntwo\r\n\r\nlast", 0, {"one", "two", "", "last", "held"}},
      {"one\ntwo\n", 0, {"one", "two", "held"}},
      {"\n\n", 0, {"", "", "held"}},
      {"", 0, {"held"}},
      {"a\\tb\r\nc\\\\d\n", 1, {"a\tb", "c\\d", "held"}},
      {"a\\tb\r\n", 0, {"a\\tb", "held"}},
      {"lone\rcr\n", 0, {"lone\rcr", "held"}},
  };
  for (const CASE& c : cases) {
    Write(c.content);
    STRINGARRAY a;
    a.Add("held");
    EXPECT_EQ(static_cast<int>(c.items.size()) - 1, a.Load(kFile, c.unescape)) << c.content;
    EXPECT_EQ(c.items, Items(a)) << c.content;
  }
}

TEST_F(StringArrayLoad, LongLinesStayWhole) {
  std::string longLine;
  // Each piece such as "line3," has 6 bytes, so 14000 pieces give 84000 bytes, more than twice
  // 32766.
  for (int i = 0; i < 14000; i++) longLine += "line" + std::to_string(i % 10) + ",";
  ASSERT_GT(longLine.size(), 2u * 32766);
  // A line feed exactly at the end of one read must not produce an empty extra line.
  std::string exact(32765, 'e');
  Write(longLine + "\n" + exact + "\nafter\n");
  STRINGARRAY a;
  EXPECT_EQ(3, a.Load(kFile, 0));
  EXPECT_EQ((LIST{longLine, exact, "after"}), Items(a));
}

// An array that cannot make room for every line fails the load and keeps what it held.
TEST_F(StringArrayLoad, ArrayWithoutRoomFailsAndAddsNothing) {
  ASSERTRECORDER asserts;
  Write("one\ntwo\nthree\n");
  STRINGARRAY a;
  // 62 items plus 3 lines need 65 slots, and with GrowBy 0 the array cannot pass 64. Load
  // therefore returns 0, keeps the 62 items in order and raises the capacity assertion once.
  for (int i = 0; i < 62; i++) a.Add(STRING(i));
  a.GrowBy = 0;  // the 64 slots are all there is
  EXPECT_EQ(0, a.Load(kFile, 0));
  EXPECT_EQ(62, a.Count());
  EXPECT_EQ("0", std::string(a.Get(0).c_str()));
  EXPECT_EQ("61", std::string(a.Get(61).c_str()));
  EXPECT_EQ("this->ItemCount<this->MaxItems", asserts.Take());
}

TEST_F(StringArrayLoad, MissingFileAddsNothingAndLogsTheReason) {
  LOGCAPTURE log("stringarray_load.log");
  STRINGARRAY a;
  a.Add("held");
  // For a file that cannot be opened, the log shows -1 bytes, and the text after "returns 0, "
  // holds a system error description.
  EXPECT_EQ(0, a.Load("arrayfiles\\missing.txt", 0));
  EXPECT_EQ(LIST{"held"}, Items(a));
  std::string text = log.Text();
  EXPECT_NE(std::string::npos, text.find("STRINGARRAY::Load arrayfiles\\missing.txt (-1 bytes)\r\n"));
  size_t at = text.find("STRINGARRAY::Load returns 0, ");
  ASSERT_NE(std::string::npos, at);
  // 29 is the length of "STRINGARRAY::Load returns 0, ", so reason is the rest of that log line
  // without its CR LF.
  std::string reason = text.substr(at + 29, text.find("\r\n", at) - at - 29);
  EXPECT_FALSE(reason.empty());
  EXPECT_NE("<no error>", reason);
}

}  // namespace
