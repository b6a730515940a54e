// Prices, totals and product rules of the order form, fed from stores in memory.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/assertrecorder.h"
#include "foundation/hash.h"
#include "order/orderrules.h"

namespace {

// Ordered key and value pairs, so a case can list a store's contents inline; if a key appears
// twice, the later pair wins in Store.
typedef std::vector<std::pair<std::string, std::string>> ENTRIES;

// Builds a HASH by assigning each pair in turn, so a repeated key keeps its last value; an empty
// list gives an empty store, which the tables use for a distributor that offers nothing.
HASH Store(const ENTRIES& entries) {
  HASH store;
  for (const auto& e : entries) store[e.first.c_str()] = e.second.c_str();
  return store;
}

// --- amounts ---------------------------------------------------------------------------------
TEST(OrderAmounts, ParseAndFormat) {
  // Each row gives the input text, the hundredths ParseHundredths must return, whether it must
  // report success, and what FormatAmount prints for those hundredths. Failing rows expect 0, and
  // FormatAmount right-aligns to six columns, so every failure prints "  0.00".
  struct CASE {
    const char* text;
    long long hundredths;
    bool ok;
    const char* printed;
  } cases[] = {
      {"49.50", 4950, true, " 49.50"},
      {"10", 1000, true, " 10.00"},
      {"10.", 1000, true, " 10.00"},
      {".5", 50, true, "  0.50"},
      {"  7.05", 705, true, "  7.05"},
      {"0.1", 10, true, "  0.10"},
      {"0.29", 29, true, "  0.29"},      // 0.29 as a double is 0.28999...
      {"1.005", 101, true, "  1.01"},    // third decimal rounds
      {"1.004", 100, true, "  1.00"},
      {"-0.50", -50, true, " -0.50"},
      {"+3", 300, true, "  3.00"},
      {"1234.5", 123450, true, "1234.50"},  // wider than six columns: not cut
      {"12abc", 1200, true, " 12.00"},   // the leading number counts
      {"1,50", 100, true, "  1.00"},     // a comma ends the number
      {"000000000012.00", 1200, true, " 12.00"},
      {"999999999.99", 99999999999LL, true, "999999999.99"},
      {"1000000000", 0, false, "  0.00"},  // ten integer digits: malformed
      {"abc", 0, false, "  0.00"},
      {"", 0, false, "  0.00"},
      {".", 0, false, "  0.00"},
      {"-", 0, false, "  0.00"},
      {"1e3", 100, true, "  1.00"},
      {"inf", 0, false, "  0.00"},
  };
  for (const CASE& c : cases) {
    // The flag starts as the opposite of the expected result, so a parser that never writes
    // through the pointer fails the check instead of passing by chance.
    bool ok = !c.ok;
    EXPECT_EQ(ORDER::ParseHundredths(STRING(c.text), &ok), c.hundredths) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_STREQ(ORDER::FormatAmount(c.hundredths).c_str(), c.printed) << c.text;
  }
  // With the flag pointer left out, a null STRING still parses to 0.
  EXPECT_EQ(ORDER::ParseHundredths(STRING()), 0);
}

// --- totals ----------------------------------------------------------------------------------
struct TOTALSCASE {
  const char* what;
  ENTRIES order;
  ENTRIES distributor;
  const char* subtotal;
  const char* shipping;
  const char* total;
};

// Each subtotal is the sum of quantity times unit price. Shipping is the largest shipping value
// among products with a positive quantity, not a sum. First row: 3 × 49.50 + 1 × 10.00 = 158.50,
// shipping max(5, 8) = 8.00, total 166.50. The last row needs 64-bit hundredths: 999 × 99999999999
// = 99899999999001 hundredths per product, two of them give 1997999999980.02, and shipping
// 2147483647, the largest 32-bit signed int, brings the total to 2000147483627.02.
const TOTALSCASE kTotals[] = {
    {"two products, highest shipping wins",
     {{"Amt2", "3"}, {"Amt4", "1"}},
     {{"Price2", "49.50|5"}, {"Price4", "10.00|8"}},
     "158.50", "  8.00", "166.50"},
    {"shipping does not depend on the quantity",
     {{"Amt0", "5"}},
     {{"Price0", "1.00|7"}},
     "  5.00", "  7.00", " 12.00"},
    {"a product priced * is ignored even when ordered",
     {{"Amt0", "2"}, {"Amt1", "1"}},
     {{"Price0", "*"}, {"Price1", "20|3"}},
     " 20.00", "  3.00", " 23.00"},
    {"an absent price is not offered",
     {{"Amt3", "1"}},
     {},
     "  0.00", "  0.00", "  0.00"},
    {"quantity 0 costs no shipping",
     {{"Amt0", "0"}, {"Amt1", "1"}},
     {{"Price0", "5|50"}, {"Price1", "5|2"}},
     "  5.00", "  2.00", "  7.00"},
    {"missing or malformed shipping reads as 0",
     {{"Amt0", "1"}, {"Amt1", "1"}},
     {{"Price0", "5"}, {"Price1", "5|x"}},
     " 10.00", "  0.00", " 10.00"},
    {"malformed quantities read as 0",
     {{"Amt0", "x"}, {"Amt1", ""}, {"Amt2", "-3"}, {"Amt3", "1000"}, {"Amt4", "2z"}},
     {{"Price0", "1|1"}, {"Price1", "1|1"}, {"Price2", "1|1"}, {"Price3", "1|1"}, {"Price4", "1.25|1"}},
     "  2.50", "  1.00", "  3.50"},
    {"malformed unit price reads as 0 but ships",
     {{"Amt0", "4"}},
     {{"Price0", "abc|6"}},
     "  0.00", "  6.00", "  6.00"},
    {"sums that binary fractions would round apart",
     {{"Amt0", "3"}, {"Amt1", "3"}, {"Amt2", "1"}},
     {{"Price0", "0.10"}, {"Price1", "0.20"}, {"Price2", "0.005"}},
     "  0.91", "  0.00", "  0.91"},
    {"largest quantity of the largest price",
     {{"Amt0", "999"}, {"Amt5", "999"}},
     {{"Price0", "999999999.99|2147483647"}, {"Price5", "999999999.99"}},
     "1997999999980.02", "2147483647.00", "2000147483627.02"},
};

TEST(OrderTotals, Table) {
  for (const TOTALSCASE& c : kTotals) {
    // Both stores are globals that ComputeTotals reads, and it writes its results to the three
    // global strings; each case overwrites all of them, so no row depends on the one before it.
    gOrderCfg = Store(c.order);
    gDistributor = Store(c.distributor);
    ORDER::ComputeTotals();
    EXPECT_STREQ(gOrderSubtotal.c_str(), c.subtotal) << c.what;
    EXPECT_STREQ(gOrderShipping.c_str(), c.shipping) << c.what;
    EXPECT_STREQ(gOrderTotal.c_str(), c.total) << c.what;
  }
}

TEST(OrderTotals, LookupsAddNoKeys) {
  gOrderCfg = Store({{"Amt0", "1"}});
  gDistributor = Store({{"Price0", "1"}});
  ORDER::ComputeTotals();
  // ComputeTotals reads Amt and Price keys for products that are absent here; the counts staying
  // at 1 show that these reads insert nothing.
  EXPECT_EQ(gOrderCfg.Keys.Count(), 1);
  EXPECT_EQ(gDistributor.Keys.Count(), 1);
}

// --- rules -----------------------------------------------------------------------------------
// A hit as "message:depend:source".
std::string Describe(const ORDER::RULEHIT& hit) {
  // Fields are joined with ':', so a product outside the name list shows as an empty field, as in
  // "3131::Gamma".
  return std::to_string(hit.idMessage) + ":" + hit.prodDepend.c_str() + ":" + hit.prodSource.c_str();
}

struct RULECASE {
  const char* what;
  ENTRIES order;
  ENTRIES distributor;
  const char* today;
  // Hits in the order the callback receives them; the table's callback always returns 0.
  std::vector<std::string> hits;  // every hit, answered No
};

// Product names 0 to 5, which hits report in place of product numbers.
const ENTRIES kNames = {{"Prod0", "Alpha"}, {"Prod1", "Beta"}, {"Prod2", "Gamma"},
                        {"Prod3", "Delta"}, {"Prod4", "Epsilon"}, {"Prod5", "Zeta"}};

// Copies the six names and appends the case's rules, so every rule case resolves names the same
// way.
ENTRIES With(ENTRIES extra) {
  ENTRIES all = kNames;
  all.insert(all.end(), extra.begin(), extra.end());
  return all;
}

// A rule string holds tokens split by '|', each a letter followed by products separated by ';'. A
// product's rules run only when that product is ordered, and that product is the hit's source.
// Example: Rule1 "X3;4" with products 1 and 4 ordered yields 3130 with depend Delta (product 3,
// the first listed) and source Beta (product 1), although it was product 4 that was ordered.
const RULECASE kRules[] = {
    {"X: listed products not ordered", {{"Amt1", "1"}}, With({{"Rule1", "X3;4"}}), "2007-01-01", {}},
    {"X: a listed product ordered names the first listed",
     {{"Amt1", "1"}, {"Amt4", "2"}}, With({{"Rule1", "X3;4"}}), "2007-01-01", {"3130:Delta:Beta"}},
    {"rules of a product not ordered are not tested", {{"Amt4", "2"}}, With({{"Rule1", "X3;4|U"}}),
     "2007-01-01", {}},
    {"I: none of the listed ordered", {{"Amt0", "1"}}, With({{"Rule0", "I2;5"}}), "2007-01-01",
     {"3131:Gamma:Alpha"}},
    {"I: one listed ordered", {{"Amt0", "1"}, {"Amt5", "1"}}, With({{"Rule0", "I2;5"}}), "2007-01-01", {}},
    {"D: none ordered names the last listed", {{"Amt0", "1"}}, With({{"Rule0", "DD2;3"}}),
     "2007-01-01", {"3132:Delta:Alpha"}},
    {"D: one ordered", {{"Amt0", "1"}, {"Amt2", "1"}}, With({{"Rule0", "D2;3"}}), "2007-01-01", {}},
    {"S only once per check, U always",
     {{"Amt0", "1"}, {"Amt1", "1"}}, With({{"Rule0", "S|U"}, {"Rule1", "S|U"}}), "2007-01-01",
     {"3136::Alpha", "3135::Alpha", "3135::Beta"}},
    {"T: the day after the date", {{"Amt0", "1"}}, With({{"Rule0", "T2006-12-31"}}), "2007-01-01",
     {"3134::Alpha"}},
    {"T: the date itself is still fine", {{"Amt0", "1"}}, With({{"Rule0", "T2006-12-31"}}),
     "2006-12-31", {}},
    {"T: a date day first with dots is ignored", {{"Amt0", "1"}}, With({{"Rule0", "T31.12.2006"}}),
     "2099-01-01", {}},
    {"T: a date of the wrong length is ignored", {{"Amt0", "1"}}, With({{"Rule0", "T2006-12-3"}}),
     "2099-01-01", {}},
    {"* and empty tokens", {{"Amt0", "1"}}, With({{"Rule0", "*||"}}), "2007-01-01", {}},
    {"tokens in order, names of products outside 0..5 are empty",
     {{"Amt2", "1"}}, With({{"Rule2", "I9|X2|U"}}), "2007-01-01",
     {"3131::Gamma", "3130:Gamma:Gamma", "3135::Gamma"}},
    {"malformed quantities count as 0", {{"Amt0", "1"}, {"Amt3", "abc"}}, With({{"Rule0", "X3"}}),
     "2007-01-01", {}},
    {"X without products says nothing", {{"Amt0", "1"}}, With({{"Rule0", "X|I;|D"}}), "2007-01-01", {}},
};

TEST(OrderRules, Table) {
  // Collects the texts of assertions raised while it lives; an empty Take() at the end shows that
  // no row trips one.
  ASSERTRECORDER asserts;
  for (const RULECASE& c : kRules) {
    HASH order = Store(c.order);
    HASH distributor = Store(c.distributor);
    std::vector<std::string> hits;
    // CheckRules hands each hit to the callback, whose return value decides whether checking goes
    // on; returning 0 lets every rule run, and rc is then expected to be 0.
    int rc = ORDER::CheckRules(order, distributor, STRING(c.today), [&](const ORDER::RULEHIT& hit) {
      hits.push_back(Describe(hit));
      return 0;
    });
    EXPECT_EQ(rc, 0) << c.what;
    EXPECT_EQ(hits, c.hits) << c.what;
  }
  EXPECT_EQ(asserts.Take(), "");
}

TEST(OrderRules, YesEndsTheCheck) {
  HASH order = Store({{"Amt0", "1"}, {"Amt1", "1"}});
  HASH distributor = Store(With({{"Rule0", "U|S"}, {"Rule1", "U"}}));
  std::vector<std::string> hits;
  int rc = ORDER::CheckRules(order, distributor, STRING("2007-01-01"), [&](const ORDER::RULEHIT& hit) {
    hits.push_back(Describe(hit));
    // Returning 1 on the second hit stops the check at once and becomes CheckRules's result. Rule0
    // "U|S" yields U and then S, so the U of Rule1 is never reached.
    return hits.size() == 2 ? 1 : 0;
  });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(hits, (std::vector<std::string>{"3135::Alpha", "3136::Alpha"}));
}

TEST(OrderRules, UnknownLetterAssertsAndIsSkipped) {
  ASSERTRECORDER asserts;
  HASH order = Store({{"Amt0", "1"}});
  HASH distributor = Store(With({{"Rule0", "Q1|x2|U"}}));
  std::vector<std::string> hits;
  ORDER::CheckRules(order, distributor, STRING("2007-01-01"), [&](const ORDER::RULEHIT& hit) {
    hits.push_back(Describe(hit));
    return 0;
  });
  // Q and lower-case x are not known letters; each records one FALSE assertion and is skipped,
  // while the U after them still fires.
  EXPECT_EQ(asserts.Take(), "FALSE|FALSE");
  EXPECT_EQ(hits, (std::vector<std::string>{"3135::Alpha"}));
  EXPECT_EQ(order.Keys.Count(), 1);  // look-ups add nothing to the saved store
}

TEST(OrderRules, MessageText) {
  // Fields in order: message id, depend name, source name. The depend name itself contains a
  // placeholder.
  ORDER::RULEHIT hit = {3130, STRING("Delta $PRODSOURCE"), STRING("Beta")};
  // The two templates are joined, then $PRODSOURCE and $PRODDEPEND are replaced by the hit's
  // source and depend names.
  STRING text = ORDER::RuleMessage(STRING("$PRODSOURCE excludes $PRODDEPEND. "),
                                   STRING("Correct $PRODDEPEND?"), hit);
  // Inserted names are not searched again.
  EXPECT_STREQ(text.c_str(), "Beta excludes Delta $PRODSOURCE. Correct Delta $PRODSOURCE?");
  // A null first template leaves just the second.
  EXPECT_STREQ(ORDER::RuleMessage(STRING(), STRING("q"), hit).c_str(), "q");
}

}  // namespace

namespace {

// --- defaults and validity -------------------------------------------------------------------
TEST(OrderDefaults, OnlyAbsentKeys) {
  // Keys already present, even the empty UserName, must survive SetDefaults unchanged.
  HASH order = Store({{"UserName", ""}, {"UserPayMethod", "2"}, {"Amt3", "7"}, {"AppHelp", "order.hlp|12"}});
  ORDER::SetDefaults(order);
  // Absent keys receive these values; Amt0 and Amt5 get "0", while the existing Amt3 keeps 7.
  const ENTRIES expected = {
      {"UserName", ""}, {"UserPayMethod", "2"}, {"Amt3", "7"}, {"AppHelp", "order.hlp|12"},
      {"UserCity", ""}, {"UserPayCreditcard", "0000-0000-0000-0000"}, {"UserPayExp", "00/00"},
      {"UserPayBank", "000 000 00 - xxxxxxxxxxx"}, {"UserPayAccount", ""}, {"Amt0", "0"},
      {"Amt5", "0"}, {"UserLicense", ""}};
  for (const auto& e : expected) {
    STRING value = ORDER::Value(order, e.first.c_str());
    ASSERT_TRUE(value.NotNull()) << e.first;
    EXPECT_STREQ(value.c_str(), e.second.c_str()) << e.first;
  }
  // UserComment gets no default, so it stays absent.
  EXPECT_FALSE(order.Exists(STRING("UserComment")));

  // AppHelp becomes "*|0" when it is absent, empty or has no '|'; a value containing '|' is kept,
  // even with nothing after it.
  const struct {
    const char* before;  // null: absent
    const char* after;
  } help[] = {{nullptr, "*|0"}, {"order.hlp", "*|0"}, {"", "*|0"}, {"order.hlp|0", "order.hlp|0"},
              {"x|", "x|"}};
  for (const auto& h : help) {
    HASH store;
    if (h.before) store["AppHelp"] = h.before;
    ORDER::SetDefaults(store);
    EXPECT_STREQ(ORDER::Value(store, "AppHelp").c_str(), h.after) << (h.before ? h.before : "absent");
  }
}

TEST(OrderDefaults, Expiry) {
  // Expired gives 0 on the date itself, 1 the day after, 0 across a year end when the date is
  // later, and 0 for an absent or empty date.
  const struct {
    const char* expire;  // null: absent
    const char* today;
    int expired;
  } cases[] = {
      {"2026-12-13", "2026-12-13", 0},  // the last valid day itself
      {"2026-12-12", "2026-12-13", 1},
      {"2027-01-01", "2026-12-31", 0},
      {nullptr, "2026-12-13", 0},
      {"", "2026-12-13", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ORDER::Expired(c.expire ? STRING(c.expire) : STRING(), STRING(c.today)), c.expired)
        << (c.expire ? c.expire : "absent") << " " << c.today;
}

}  // namespace
