// The order text compared byte for byte with texts laid out by hand (tests/order/expected).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/hash.h"
#include "order/orderrules.h"
#include "order/ordertext.h"

namespace {

typedef std::vector<std::pair<std::string, std::string>> ENTRIES;

// Unlike Store in the rules test, this adds to an existing store, so a test can override fixture
// entries; a later pair overwrites an earlier one.
void Set(HASH& store, const ENTRIES& entries) {
  for (const auto& e : entries) store[e.first.c_str()] = e.second.c_str();
}

// Binary mode keeps CR LF and every other byte as stored, so comparisons are exact; a file that
// cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The empty check turns a missing expected file into its own failure rather than a comparison
// against an empty string.
std::string Expected(const char* name) {
  std::string text = ReadFile(std::string(ZOLAN_SOURCE_DIR) + "\\tests\\order\\expected\\" + name);
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

// Copies Length() bytes, so text after an embedded zero is kept, and shows a null STRING as
// "<null>" to tell it apart from an empty one.
std::string Str(const STRING& s) { return s.NotNull() ? std::string(s.c_str(), s.Length()) : "<null>"; }

// One customer ordering three copies of product 2 and the manual, from a distributor whose
// address mixes LF and CR LF line ends.
struct FIXTURE {
  HASH order;
  HASH distributor;
  ORDER::ORDERTEXTS texts;
  ORDER::ORDERDATES dates;
  FIXTURE() {
    Set(order, {{"AppName", "Zolan Term"}, {"AppVersion", "4.2"},
                {"UserName", "Erika Mustermann"}, {"UserAddress1", "Hauptstr. 5"},
                {"UserAddress2", "Hinterhaus"}, {"UserCity", "12345 Berlin"},
                {"UserCountry", "Germany"}, {"UserPhone", "030 1234"}, {"UserFax", "030 1235"},
                {"UserEmail", "erika@example.com"}, {"UserLicense", "ABC-42"},
                {"UserPayMethod", "0"}, {"UserPayCreditcard", "1111-2222-3333-4444"},
                {"UserPayExp", "12/29"}, {"UserPayAccount", "123456"},
                {"UserPayBank", "Sparkasse 100 500 00"}, {"Amt2", "3"}, {"Amt4", "1"}});
    Set(distributor, {{"Distributor", "Zolan GmbH\nPostfach 1\r\n10000 Berlin\n"},
                      {"Currency", "EUR"},
                      {"Prod2", "Zolan Term Single Licence"}, {"Price2", "49.50|5"}, {"ArtNo2", "ZT-1"},
                      {"Prod4", "Manual"}, {"Price4", "10.00|8"}, {"ArtNo4", "*"},
                      {"DistributorBank", "Bank 1 BLZ 2 Kto 3"}});
    // Each label set is a '|'-separated list: three amount rows, six payment method names and five
    // section heads.
    texts.amountLabels = "Subtotal|Shipping|Total";
    texts.payMethods = "Credit card|Visa|Transfer|Cash on delivery|Direct debit|Invoice";
    texts.sectionHeads = "Distributor|Customer|Order|Payment|Comment";
    texts.priceNote = "Prices incl. VAT in";
    dates.shortDate = "13.12.2026";
    dates.isoDate = "2026-12-13";
  }
  // When comment is given, it receives the comment block that ComposeText appends.
  std::string Text(STRING* comment = nullptr) {
    return Str(ORDER::ComposeText(order, distributor, texts, dates, comment));
  }
};

// Methods 0 to 5 each have an expected file; 9 lies outside the six method names.
TEST(OrderText, EachPaymentMethod) {
  const struct {
    const char* method;
    const char* file;
  } cases[] = {{"0", "pay0.txt"}, {"1", "pay1.txt"}, {"2", "pay2.txt"}, {"3", "pay3.txt"},
               {"4", "pay4.txt"}, {"5", "pay5.txt"}, {"9", "pay9.txt"}};
  for (const auto& c : cases) {
    FIXTURE f;
    f.order["UserPayMethod"] = c.method;
    // Starts non-empty, so the test proves ComposeText clears it when the order has no comment.
    STRING comment("old");
    EXPECT_EQ(f.Text(&comment), Expected(c.file)) << c.file;
    EXPECT_EQ(Str(comment), "") << c.file;
  }
}

// Names 38, 39, 45 and 50 characters long exercise the article-list layout; the quantity 0 for
// products 2 and 4 takes the fixture's products out of the order.
TEST(OrderText, LongNamesAndArticleList) {
  FIXTURE f;
  Set(f.order, {{"UserPayMethod", "3"}, {"UserLicense", ""}, {"Amt0", "1"}, {"Amt1", "2"},
                {"Amt2", "0"}, {"Amt3", "10"}, {"Amt4", "0"}, {"Amt5", "999"}});
  Set(f.distributor,
      {{"Prod0", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab"}, {"Price0", "1.00"}, {"ArtNo0", "A-0"},
       {"Prod1", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abc"}, {"Price1", "2.50|3"}, {"ArtNo1", "*"},
       {"Prod3", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"}, {"Price3", "100|0"},
       {"Prod5", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX"}, {"Price5", "0.10|12"},
       {"ArtNo5", "A-5"}});
  EXPECT_EQ(f.Text(), Expected("longnames.txt"));
}

TEST(OrderText, CommentBlock) {
  FIXTURE f;
  f.order["UserPayMethod"] = "3";
  std::string line120(120, 'c');
  // The 120 characters wrap into lines of 50, 50 and 20, and the empty lines vanish before
  // "Thanks".
  f.order["UserComment"] = ORDER::WrapComment(STRING((line120 + "\r\n\r\n\nThanks").c_str()));
  STRING comment;
  std::string text = f.Text(&comment);
  EXPECT_EQ(text, Expected("comment.txt"));
  // The block is the end of the text, after the form feed and two blank lines.
  size_t formFeed = text.find('\x0c');
  ASSERT_NE(formFeed, std::string::npos);
  EXPECT_EQ(" \r\n \r\n" + Str(comment), text.substr(formFeed + 1));

  // A comment of one character is left out.
  f.order["UserComment"] = "x";
  EXPECT_EQ(f.Text(&comment), Expected("pay3.txt"));
  EXPECT_EQ(Str(comment), "");
}

// WrapComment ends every line with CR LF and starts a new line after 50 characters (51 give a
// second line holding "1"). It drops empty lines and removes a CR that is not followed by LF.
TEST(OrderText, WrapComment) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a\r\nb", "a\r\nb\r\n"},
      {"\n\n\r\n", ""},
      {"12345678901234567890123456789012345678901234567890", "12345678901234567890123456789012345678901234567890\r\n"},
      {"123456789012345678901234567890123456789012345678901", "12345678901234567890123456789012345678901234567890\r\n1\r\n"},
      {"a\rb", "ab\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(ORDER::WrapComment(STRING(c.in))), c.out) << c.in;
  EXPECT_EQ(Str(ORDER::WrapComment(STRING())), "");
}

// Text typed into a field is inserted literally; $BANK and $DATE in it are not replaced.
TEST(OrderText, EntriesWithPlaceholdersStayAsTyped) {
  FIXTURE f;
  f.order["UserPayMethod"] = "4";
  f.order["UserPayAccount"] = "$BANK $DATE";
  std::string text = f.Text();
  EXPECT_NE(text.find("Konto: $BANK $DATE\r\n"), std::string::npos);
}

TEST(OrderText, SaveWritesBytesAndReplaces) {
  const char* path = "saved-order.txt";
  std::remove(path);
  // CR LF, a form feed, a bare LF and an embedded zero must come back byte for byte, so WriteText
  // must neither translate line ends nor stop at the zero.
  std::string bytes("line\r\n\x0c\nno translation\n", 25);
  bytes.push_back('\0');
  bytes += "after zero";
  ASSERT_EQ(ORDER::WriteText(path, STRING(bytes.data(), static_cast<int>(bytes.size()))), 1);
  EXPECT_EQ(ReadFile(path), bytes);
  // A shorter text replaces the longer file completely.
  ASSERT_EQ(ORDER::WriteText(path, STRING("short")), 1);
  EXPECT_EQ(ReadFile(path), "short");
  // WriteText returns 0 when the file cannot be created.
  EXPECT_EQ(ORDER::WriteText("no-such-folder\\order.txt", STRING("x")), 0);
  std::remove(path);
}

}  // namespace
