// The configuration table that a hook receives with the configuration event, used as a hook
// written in C would use it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "setup/hookabi.h"
#include "setup/setupglobals.h"

namespace {

// Resets the global store on both sides of each test, so keys set through the table in one test
// never reach the next; the table pointer is taken once when the fixture is built.
class HookConfig : public ::testing::Test {
protected:
  void SetUp() override { gSetupCfg = HASH(); }
  void TearDown() override { gSetupCfg = HASH(); }
  const ZSH_CONFIG* table = SETUP::HookConfigTable();
};

TEST_F(HookConfig, DescribesItselfAndTheStore) {
  // The table reports its own size and layout version, and its store pointer is gSetupCfg itself,
  // so the functions below act on the live configuration.
  EXPECT_EQ(table->cbSize, sizeof(ZSH_CONFIG));
  EXPECT_EQ(table->version, (DWORD)ZSH_CONFIG_VERSION);
  EXPECT_EQ(table->store, (void*)&gSetupCfg);
}

TEST_F(HookConfig, GetCopiesWithinTheBufferAndReportsTheFullLength) {
  gSetupCfg["AppName"] = "Product";
  gSetupCfg["Empty"] = "";
  struct {
    const char* key;
    int size;
    int result;
    const char* copied;
  } cases[] = {
      {"appname", 64, 7, "Product"},   // keys without regard to case
      {"AppName", 8, 7, "Product"},    // exactly fits with its terminator
      {"AppName", 4, 7, "Pro"},        // cut, still terminated
      {"AppName", 1, 7, ""},
      {"Empty", 64, 0, ""},
      {"Missing", 64, -1, ""},
  };
  for (const auto& c : cases) {
    char buffer[80];
    // Filling with '#' makes any write past the given size visible, because buffer[c.size] must
    // still be '#' afterwards. For "AppName" with size 4, Get copies "Pro" and its terminator into
    // bytes 0 to 3, leaves byte 4 alone and still returns 7, the full length.
    memset(buffer, '#', sizeof buffer);
    // A missing key returns -1 and leaves an empty string, unlike a present empty value, which
    // returns 0.
    EXPECT_EQ(table->Get(table->store, c.key, buffer, c.size), c.result) << c.key << " " << c.size;
    EXPECT_STREQ(buffer, c.copied) << c.key << " " << c.size;
    EXPECT_EQ(buffer[c.size], '#') << "wrote beyond the buffer: " << c.key << " " << c.size;
  }
  // The length alone; an absent key is not created by asking.
  EXPECT_EQ(table->Get(table->store, "AppName", nullptr, 0), 7);
  // With a null buffer and size 0, Get only reports the length, or -1, and asking adds no entry.
  EXPECT_EQ(table->Get(table->store, "Missing", nullptr, 0), -1);
  EXPECT_FALSE(gSetupCfg.Exists("Missing"));
}

TEST_F(HookConfig, SetAndDeleteChangeTheStore) {
  // Set returns 1 and matches keys without regard to case, so "installpath" overwrites the entry
  // and the store keeps one key; an empty key or a null value gives 0.
  EXPECT_EQ(table->Set(table->store, "InstallPath", "*C:\\Tools"), 1);
  EXPECT_STREQ(gSetupCfg["InstallPath"].c_str(), "*C:\\Tools");
  EXPECT_EQ(table->Set(table->store, "installpath", "Other"), 1);
  EXPECT_STREQ(gSetupCfg["InstallPath"].c_str(), "Other");
  EXPECT_EQ(gSetupCfg.Keys.Count(), 1);
  EXPECT_EQ(table->Set(table->store, "", "x"), 0);
  EXPECT_EQ(table->Set(table->store, "Key", nullptr), 0);

  // Delete ignores case too and returns 0 once the key is gone.
  EXPECT_EQ(table->Delete(table->store, "INSTALLPATH"), 1);
  EXPECT_FALSE(gSetupCfg.Exists("InstallPath"));
  EXPECT_EQ(table->Delete(table->store, "InstallPath"), 0);
}

TEST_F(HookConfig, ProgramTextsAreReadAndReplaced) {
  STRING group("C:\\Start\\Product");
  // The text handle is the STRING object itself, reinterpreted, so TextGet and TextSet read and
  // replace that object's contents.
  ZSH_TEXT* text = reinterpret_cast<ZSH_TEXT*>(&group);
  char buffer[8];
  // Reports the full length 16 while copying 7 characters and a terminator into the 8-byte buffer.
  EXPECT_EQ(table->TextGet(text, buffer, sizeof buffer), 16);
  EXPECT_STREQ(buffer, "C:\\Star");
  EXPECT_EQ(table->TextSet(text, "D:\\Group"), 1);
  EXPECT_STREQ(group.c_str(), "D:\\Group");
}

}  // namespace
