// Prices, totals and product rules of the order form.
#include "order/orderrules.h"

#include <cstring>

#include "foundation/zolan.h"

HASH gOrderCfg;
HASH gDistributor;
int gOrderExpired = 0;
int gOrderDone = 0;
STRING gOrderSubtotal;
STRING gOrderShipping;
STRING gOrderTotal;

namespace ORDER {

// The look-up goes through Exists first, so an absent key yields a default-constructed STRING and
// the store stays unchanged. Callers test NotNull to tell an absent key from an empty value.
STRING Value(const HASH& store, const char* key) {
  STRING k(key);
  if (!store.Exists(k)) return STRING();
  // The key exists, so the look-up adds nothing.
  return const_cast<HASH&>(store)[k];
}

// An indexed key is the key with the decimal index appended, so "Price" and 2 look up "Price2".
STRING Value(const HASH& store, const char* key, int index) {
  STRING k;
  k.Format("%s%d", key, index);
  return Value(store, k.c_str());
}

void SetDefaults(HASH& order) {
  static const char* const kDefaults[][2] = {
      {"UserName", ""}, {"UserAddress1", ""}, {"UserAddress2", ""}, {"UserCity", ""},
      {"UserCountry", ""}, {"UserPhone", ""}, {"UserFax", ""}, {"UserEmail", ""},
      {"UserLicense", ""}, {"UserPayMethod", "0"},
      {"UserPayCreditcard", "0000-0000-0000-0000"}, {"UserPayExp", "00/00"},
      {"UserPayAccount", ""}, {"UserPayBank", "000 000 00 - xxxxxxxxxxx"},
      {"Amt0", "0"}, {"Amt1", "0"}, {"Amt2", "0"}, {"Amt3", "0"}, {"Amt4", "0"}, {"Amt5", "0"},
  };
  // operator[] adds each missing key, so after the loop every listed key exists. Only a null value
  // takes the default; an empty value the user entered stays empty.
  for (const auto& entry : kDefaults) {
    STRING& value = order[entry[0]];
    if (!value.NotNull()) value = entry[1];
  }
  // The help id is the second field; a help entry without one is switched off.
  STRING& help = order["AppHelp"];
  // A value without a second "|" field is replaced as a whole, so "x" becomes "*|0" while "x|12"
  // stays.
  if (!help.GetToken(1, "|").NotNull()) help = "*|0";
}

int Expired(const STRING& expire, const STRING& today) {
  // Plain text comparison is enough because both dates are written "%04d-%02d-%02d", where text
  // order is date order. The expire day itself still counts as valid.
  return (expire.NotEmpty() && expire < today) ? 1 : 0;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Quantity(const HASH& order, int i) {
  STRING amount = Value(order, "Amt", i);
  if (amount.IsEmpty()) return 0;
  int q = amount.ToInt();
  // A negative value or one above kMaxQuantity reads as 0, so "1200" gives 0 and "12" gives 12.
  return (q < 0 || q > kMaxQuantity) ? 0 : q;
}

bool Offered(const HASH& distributor, int i) {
  STRING price = Value(distributor, "Price", i);
  // A missing price also means the product is not offered.
  return price.NotNull() && price != "*";
}

long long ParseHundredths(const STRING& text, bool* ok) {
  if (ok) *ok = false;
  if (text.IsEmpty()) return 0;
  const char* p = text.c_str();
  const char* end = p + text.Length();
  while (p < end && (*p == ' ' || *p == '\t')) p++;
  bool negative = false;
  // Only the sign is consumed here. The value is negated at the end, so the rounding below goes
  // away from zero for negative numbers too.
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  long long units = 0;
  int significant = 0;  // integer digits after the leading zeros
  bool digitSeen = false;
  for (; p < end && IsDigit(*p); p++) {
    digitSeen = true;
    // Leading zeros do not count toward the nine-digit limit, so "0000012" is accepted. The tenth
    // significant digit returns 0 with ok still false.
    if (significant == 0 && *p == '0') continue;
    if (++significant > 9) return 0;
    units = units * 10 + (*p - '0');
  }
  int fraction = 0, fracDigits = 0;
  bool roundUp = false;
  if (p < end && *p == '.') {
    p++;
    while (p < end && IsDigit(*p)) {
      digitSeen = true;
      // Only the first two decimals are kept, the third decides the rounding, and any later digits
      // are ignored. So "12.345" gives 1235 and "12.344" gives 1234.
      if (fracDigits < 2)
        fraction = fraction * 10 + (*p - '0');
      else if (fracDigits == 2)
        roundUp = *p >= '5';
      fracDigits++;
      p++;
    }
  }
  // A lone "." or "-" reads as 0 with ok false. Text after the number is ignored.
  if (!digitSeen) return 0;
  while (fracDigits < 2) fraction *= 10, fracDigits++;
  long long value = units * 100 + fraction + (roundUp ? 1 : 0);
  if (ok) *ok = true;
  return negative ? -value : value;
}

STRING FormatAmount(long long hundredths) {
  // The negation is done in unsigned arithmetic, so even the most negative value gets its
  // magnitude without overflow.
  unsigned long long magnitude =
      hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths) : hundredths;
  STRING text;
  text.Format("%s%llu.%02llu", hundredths < 0 ? "-" : "", magnitude / 100, magnitude % 100);
  // The text is padded on the left to six columns, so 800 gives "8.00" and then "  8.00". Longer
  // texts stay as they are.
  if (text.Length() < 6) text.InsertChars(6 - text.Length(), 0, ' ');
  return text;
}

long long UnitPrice(const HASH& distributor, int i) {
  return ParseHundredths(Value(distributor, "Price", i).GetToken(0, "|"));
}

long long ShippingCharge(const HASH& distributor, int i) {
  STRING charge = Value(distributor, "Price", i).GetToken(1, "|");
  if (charge.IsEmpty()) return 0;
  // The shipping field holds whole currency units, so "5" gives 500 hundredths.
  return static_cast<long long>(charge.ToInt()) * 100;
}

TOTALS Totals(const HASH& order, const HASH& distributor) {
  TOTALS totals = {0, 0, 0};
  for (int i = 0; i < kProducts; i++) {
    int q = Quantity(order, i);
    if (!Offered(distributor, i) || q == 0) continue;
    totals.subtotal += UnitPrice(distributor, i) * q;
    long long s = ShippingCharge(distributor, i);
    // Shipping is the largest single charge, not a sum: charges of 5 and 8 give 800.
    if (s > totals.shipping) totals.shipping = s;
  }
  totals.total = totals.subtotal + totals.shipping;
  return totals;
}

void ComputeTotals() {
  TOTALS totals = Totals(gOrderCfg, gDistributor);
  gOrderSubtotal = FormatAmount(totals.subtotal);
  gOrderShipping = FormatAmount(totals.shipping);
  gOrderTotal = FormatAmount(totals.total);
  Logit("ORDER::ComputeTotals subtotal=%s, shipping=%s, total=%s\n", gOrderSubtotal.c_str(),
        gOrderShipping.c_str(), gOrderTotal.c_str());
}

// ---------------------------------------------------------------------------------------------
// The product numbers of a rule token: decimal numbers separated by ";", empty pieces skipped.
// Numbers outside 0 to 5 name no product: quantity 0, no name.
static void ProductList(const STRING& list, int* products, int& count) {
  count = 0;
  // The list stops at 64 numbers, the size of the arrays the callers pass in.
  for (int n = 0; count < 64; n++) {
    STRING piece = list.GetToken(n, ";");
    if (!piece.NotNull()) break;
    if (piece.IsEmpty()) continue;
    products[count++] = piece.ToInt();
  }
}

static int QuantityOf(const HASH& order, int k) {
  return (k >= 0 && k < kProducts) ? Quantity(order, k) : 0;
}

static STRING NameOf(const HASH& distributor, int k) {
  STRING name;
  if (k >= 0 && k < kProducts) name = Value(distributor, "Prod", k);
  // An absent product name becomes empty, so its place-holder expands to nothing.
  if (!name.NotNull()) name = "";
  return name;
}

static bool IsRuleDate(const STRING& date) {
  // Only the shape of the date is checked. A date of another shape makes the "T" rule never fire.
  return date.Length() == 10 && date.c_str()[4] == '-' && date.c_str()[7] == '-';
}

// Whether token gives a message for product source; fills hit.
static bool TestToken(const STRING& token, const HASH& order, const HASH& distributor,
                      const STRING& today, bool& specialShown, RULEHIT& hit) {
  hit.idMessage = 0;
  hit.prodDepend = "";
  int products[64];
  int count = 0;
  switch (token.c_str()[0]) {
    case '*':
      return false;
    case 'D': {
      STRING rest = token;
      int leading = 0;
      while (leading < rest.Length() && rest.c_str()[leading] == 'D') leading++;
      ProductList(rest.Mid(leading), products, count);
      if (!count) return false;
      // The rule fires only when none of the listed products is ordered. hit.prodDepend then holds
      // the name of the last listed product, which the message names.
      for (int n = 0; n < count; n++) {
        hit.prodDepend = NameOf(distributor, products[n]);
        if (QuantityOf(order, products[n]) > 0) return false;
      }
      hit.idMessage = IDS_RULE_DEPENDS;
      return true;
    }
    case 'I':
    case 'X': {
      ProductList(token.Mid(1), products, count);
      if (!count) return false;
      long sum = 0;
      for (int n = 0; n < count; n++) sum += QuantityOf(order, products[n]);
      bool includes = token.c_str()[0] == 'I';
      // "I" fires when the listed quantities sum to 0, and "X" fires when they sum to more than 0.
      // Either message names the first listed product.
      if (includes ? sum != 0 : sum <= 0) return false;
      hit.idMessage = includes ? IDS_RULE_INCLUDES : IDS_RULE_EXCLUDES;
      hit.prodDepend = NameOf(distributor, products[0]);
      return true;
    }
    case 'S':
      // specialShown is shared across all products within one CheckRules call, so at most one "S"
      // message is shown per check.
      if (specialShown) return false;
      specialShown = true;
      hit.idMessage = IDS_RULE_SPECIAL;
      return true;
    case 'T': {
      STRING date = token.Mid(1);
      // The rule fires only once the date has passed; on the day itself, today equals the date and
      // the rule is skipped.
      if (!IsRuleDate(date) || !(today > date)) return false;
      hit.idMessage = IDS_RULE_EXPIRED;
      return true;
    }
    case 'U':
      hit.idMessage = IDS_RULE_UPDATE;
      return true;
    default:
      ASSERTTEXT(0, "FALSE", token.c_str());
      return false;
  }
}

int CheckRules(const HASH& order, const HASH& distributor, const STRING& today,
               const RULEASK& ask) {
  bool specialShown = false;
  for (int i = 0; i < kProducts; i++) {
    // Only the rules of ordered products are tested.
    if (Quantity(order, i) == 0) continue;
    STRING rules = Value(distributor, "Rule", i);
    if (rules.IsEmpty()) continue;
    for (int n = 0;; n++) {
      STRING token = rules.GetToken(n, "|");
      if (!token.NotNull()) break;
      if (token.IsEmpty()) continue;
      RULEHIT hit;
      if (!TestToken(token, order, distributor, today, specialShown, hit)) continue;
      // prodSource is set after TestToken because TestToken clears the hit.
      hit.prodSource = NameOf(distributor, i);
      Logit("ORDER::CheckRules product=%d, rule=%s, message=%d\n", i, token.c_str(),
            hit.idMessage);
      // The first answer of 1 stops the check, so the remaining rules are not asked about.
      if (ask(hit) == 1) return 1;
    }
  }
  return 0;
}

STRING ExpandPlaceholders(const STRING& text, const PLACEHOLDER* places, int count) {
  STRING out;
  out.Make(0);
  if (!text.NotNull()) return out;
  const char* p = text.c_str();
  const char* end = p + text.Length();
  while (p < end) {
    const PLACEHOLDER* hit = nullptr;
    // At each position the names are tried in array order and the first match wins, so a name that
    // is a prefix of a later one would shadow it. An empty name never matches.
    for (int n = 0; n < count && !hit; n++) {
      size_t length = strlen(places[n].name);
      if (length && static_cast<size_t>(end - p) >= length && memcmp(p, places[n].name, length) == 0)
        hit = &places[n];
    }
    // Bytes are copied one at a time until a name matches.
    if (!hit) {
      out.AppendBytes(p++, 1);
      continue;
    }
    if (hit->value.NotNull()) out.AppendBytes(hit->value.c_str(), hit->value.Length());
    // Scanning resumes behind the name, not behind the inserted value, so the value is never
    // rescanned.
    p += strlen(hit->name);
  }
  return out;
}

STRING RuleMessage(const STRING& message, const STRING& question, const RULEHIT& hit) {
  STRING text;
  text.Make(0);
  if (message.NotNull()) text.Append(message);
  if (question.NotNull()) text.Append(question);
  // The place-holders may stand in the message as well as in the question.
  const PLACEHOLDER places[] = {{"$PRODDEPEND", hit.prodDepend}, {"$PRODSOURCE", hit.prodSource}};
  return ExpandPlaceholders(text, places, 2);
}

}  // namespace ORDER
