// Language variants and split values of setup.cfg keys, applied to a store in memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/hash.h"
#include "setup/setupdriver.h"

namespace {

// Pairs kept in insertion order, so a case controls the order in which entries enter the store.
typedef std::vector<std::pair<std::string, std::string>> ENTRIES;

// The store as "key=value" lines in its own (sorted) order.
std::string Content(const HASH& store) {
  // Keys and Values are read at the same index, giving the whole store as one comparable text,
  // e.g. "K=>acjk\n".
  std::string text;
  for (int i = 0; i < store.Keys.Count(); i++)
    text += std::string(store.Keys.Get(i).c_str()) + "=" + store.Values.Get(i).c_str() + "\n";
  return text;
}

// what labels failures, suffix is handed to LocalizeConfig, before lists the entries stored, and
// after is the expected Content.
struct CASE {
  const char* what;
  const char* suffix;
  ENTRIES before;
  const char* after;
};

// Variants are applied before parts are joined: with ".de", "Msg_0.de" replaces "Msg_0" and
// "Msg_1.fr" is deleted, so only part 0 joins and Msg becomes "1zwei". Parts join in numeric order
// across gaps, yet the cases leave "_12" as its own key while "_10" and "_11" join.
const CASE kCases[] = {
    {"variant replaces the plain key", ".de", {{"WelcomeMsg", "Hello"}, {"WelcomeMsg.de", "Hallo"}}, "WelcomeMsg=Hallo\n"},
    {"suffix compared without regard to case", ".de", {{"Title", "x"}, {"Title.DE", "y"}}, "Title=y\n"},
    {"variant of another language is deleted", ".de", {{"FinishMsg", "Done"}, {"FinishMsg.fr", "Fini"}}, "FinishMsg=Done\n"},
    {"variant without plain key creates it", ".en", {{"Only.en", "v"}, {"Only.hu", "w"}}, "Only=v\n"},
    {"a key that is the suffix alone goes", ".de", {{".de", "v"}, {"A", "1"}}, "A=1\n"},
    {"parts appended in order, part 12 left", ".de",
     {{"FinishMsg", "x"}, {"FinishMsg_0", "a"}, {"FinishMsg_1", "b"}, {"FinishMsg_12", "z"}},
     "FinishMsg=xab\nFinishMsg_12=z\n"},
    {"parts in numeric, not sorted, order; gaps skipped", ".de",
     {{"K", ">"}, {"K_10", "j"}, {"K_2", "c"}, {"K_11", "k"}, {"K_0", "a"}}, "K=>acjk\n"},
    {"an empty part adds nothing", ".de", {{"K", "x"}, {"K_0", ""}}, "K=x\n"},
    {"a key with _ is not joined", ".de", {{"My_Key", "v"}, {"My_Key_0", "w"}}, "My_Key=v\nMy_Key_0=w\n"},
    {"parts without their key stay", ".de", {{"Lone_0", "a"}}, "Lone_0=a\n"},
    {"variant of a part is joined after it is applied", ".de",
     {{"Msg", "1"}, {"Msg_0", "2"}, {"Msg_0.de", "zwei"}, {"Msg_1.fr", "trois"}}, "Msg=1zwei\n"},
};

TEST(LocalizeConfig, VariantsAndSplitValues) {
  for (const CASE& c : kCases) {
    // A fresh store per case, so no entry from one case reaches the next.
    HASH store;
    for (const auto& entry : c.before) store[entry.first.c_str()] = entry.second.c_str();
    SETUP::LocalizeConfig(store, STRING(c.suffix));
    EXPECT_EQ(Content(store), c.after) << c.what;
  }
}

}  // namespace
