// Order forms: a distributor file (prices and product rules) and the customer's order.cfg,
// tried with every product rule and the totals. The input holds the distributor's text, a
// line "--", the order's text, a line "--" and today's date. A fault is anything the
// sanitizers catch, an assertion other than those a malformed line or an unknown rule letter
// raises, a total that is not the sum of its parts, or an answer that does not end the check.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/hash.h"
#include "foundation/zolan.h"
#include "order/orderrules.h"

namespace {

void OnAssert(const char* condition, const char*) {
  if (strcmp(condition, "item.Find(\"=\")") && strcmp(condition, "FALSE") && strncmp(condition, "isxdigit", 8))
    abort();
}

// The next part of the input up to a line "--" (or the rest).
STRING Part(const std::string& input, size_t& at) {
  size_t end = input.find("\n--\n", at);
  size_t stop = end == std::string::npos ? input.size() : end;
  STRING part(input.data() + at, static_cast<int>(stop - at));
  at = end == std::string::npos ? input.size() : end + 4;
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  AssertSetObserver(OnAssert);
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  HASH distributor, order;
  distributor.SetText(Part(input, at));
  order.SetText(Part(input, at));
  STRING today = Part(input, at);

  int hits = 0;
  ORDER::CheckRules(order, distributor, today, [&](const ORDER::RULEHIT& hit) {
    STRING message = ORDER::RuleMessage("$PRODSOURCE needs $PRODDEPEND.", " Correct it?", hit);
    if (message.IsEmpty()) abort();
    hits++;
    return 0;
  });
  // Answering "correct it" ends the check at the first hit.
  int asked = 0;
  int corrected = ORDER::CheckRules(order, distributor, today, [&](const ORDER::RULEHIT&) {
    asked++;
    return 1;
  });
  if (corrected != (hits > 0 ? 1 : 0) || asked != (hits > 0 ? 1 : 0)) abort();

  ORDER::TOTALS totals = ORDER::Totals(order, distributor);
  if (totals.total != totals.subtotal + totals.shipping) abort();
  ORDER::SetDefaults(order);
  return 0;
}
