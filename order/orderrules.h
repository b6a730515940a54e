// The data side of the order form: the two stores, the product and price model, the totals
// and the product rules. Nothing here touches the window system, so the pricing and the rules
// can be fed from memory; the pages (order.cpp) ask the user and fetch the texts.
//
// Amounts are kept in whole hundredths of the currency, read from the decimal text of the
// price list, so that a printed total always equals the sum of the printed lines. They are
// written like "%6.2lf" (blank-padded to six columns, two decimals).
#ifndef ZOLAN_ORDERRULES_H
#define ZOLAN_ORDERRULES_H

#include <functional>

#include "foundation/hash.h"
#include "foundation/strings.h"

// "order.cfg": the form's configuration and the customer's entries.
extern HASH gOrderCfg;
// The file of the chosen distributor; never written.
extern HASH gDistributor;
// 1 when the price list's "Expire" date lies before today.
extern int gOrderExpired;
// 1 once the order was printed, saved or mailed in this run.
extern int gOrderDone;
// Amounts of the last ComputeTotals, "%6.2lf" layout.
extern STRING gOrderSubtotal;
extern STRING gOrderShipping;
extern STRING gOrderTotal;

namespace ORDER {

const int kProducts = 6;      // products 0 to 5
const int kMaxQuantity = 999;  // the product page's spin range

// The value of key, or a null text when the key is absent; unlike HASH::operator[] it never
// adds the key, so a look-up cannot leave empty lines in a saved store.
STRING Value(const HASH& store, const char* key);
STRING Value(const HASH& store, const char* key, int index);

// Writes the defaults of the customer's keys that are absent (null); present values, empty
// ones included, stay.
void SetDefaults(HASH& order);
// 1 when the price list's last valid day ("Expire", "%04d-%02d-%02d") lies before today;
// a missing or empty date never expires.
int Expired(const STRING& expire, const STRING& today);

// Quantity of product i ("Amt" i as a decimal number); a value outside 0 to 999, which the
// product page cannot produce, reads as 0 like any other malformed number.
int Quantity(const HASH& order, int i);
// Product i is offered: its "Price" is present and not "*".
bool Offered(const HASH& distributor, int i);

// The leading decimal number of text (blanks, an optional sign, digits, an optional point and
// digits) in hundredths, rounded half away from zero at the third decimal. Malformed text,
// and numbers of more than nine integer digits, read as 0; ok (when given) tells which.
long long ParseHundredths(const STRING& text, bool* ok = nullptr);
// hundredths written like "%6.2lf": "  8.00", "158.50", "1234.50", " -0.50".
STRING FormatAmount(long long hundredths);

// Unit price (field 0 of "Price" i) and shipping charge (field 1, a whole number, 0 when
// missing or malformed) of product i, in hundredths.
long long UnitPrice(const HASH& distributor, int i);
long long ShippingCharge(const HASH& distributor, int i);

struct TOTALS {
  long long subtotal;  // sum of unit price × quantity of the ordered products
  long long shipping;  // the highest single shipping charge among them
  long long total;
};
// Products count when they are offered and their quantity is not 0.
TOTALS Totals(const HASH& order, const HASH& distributor);
// Fills gOrderSubtotal, gOrderShipping and gOrderTotal from gOrderCfg and gDistributor.
void ComputeTotals();

// Text ids of the rule messages and the question appended to them.
enum {
  IDS_RULE_EXCLUDES = 3130,  // "X": a listed product is ordered as well
  IDS_RULE_INCLUDES = 3131,  // "I": none of the listed products is ordered
  IDS_RULE_QUESTION = 3133,
  IDS_RULE_DEPENDS = 3132,   // "D": none of the listed products is ordered
  IDS_RULE_EXPIRED = 3134,   // "T": the product's date has passed
  IDS_RULE_UPDATE = 3135,    // "U"
  IDS_RULE_SPECIAL = 3136,   // "S": once per check
};

// One rule that wants to tell the user something.
struct RULEHIT {
  int idMessage;       // one of the IDS_RULE_ texts
  STRING prodDepend;   // "$PRODDEPEND": the listed product the rule is about, or empty
  STRING prodSource;   // "$PRODSOURCE": "Prod" of the ordered product carrying the rule
};
// Answers a hit: 1 when the user wants to correct the quantities, 0 to go on.
typedef std::function<int(const RULEHIT&)> RULEASK;

// Tests the rules ("Rule" i, tokens split at "|") of every ordered product in order and asks
// about each hit; today is the local date written "%04d-%02d-%02d". 1 as soon as an answer
// is 1, else 0. An unknown rule letter raises the assertion "FALSE" and is skipped.
int CheckRules(const HASH& order, const HASH& distributor, const STRING& today,
               const RULEASK& ask);
// A place-holder of a text and what replaces it (a null value counts as empty).
struct PLACEHOLDER {
  const char* name;
  STRING value;
};
// text with every place-holder replaced (case-sensitive) in one pass, so that an inserted
// value (a product name, a customer's entry) is never searched for place-holders itself.
STRING ExpandPlaceholders(const STRING& text, const PLACEHOLDER* places, int count);
// The box text of a hit: message + question, with "$PRODDEPEND" and "$PRODSOURCE" replaced.
STRING RuleMessage(const STRING& message, const STRING& question, const RULEHIT& hit);

}  // namespace ORDER

#endif
