// The fixed-layout order text: composed from the two order stores and the language texts,
// shown on the preview page and printed, saved or mailed as it is. Pure text layout: the
// caller fetches the texts and the dates.
#ifndef ZOLAN_ORDERTEXT_H
#define ZOLAN_ORDERTEXT_H

#include "foundation/hash.h"
#include "foundation/strings.h"

// The order text and its comment block, composed by ORDER::BuildText.
extern STRING gOrderText;
extern STRING gOrderComment;

namespace ORDER {

// Language texts the order text is made of, each split at "|".
struct ORDERTEXTS {
  STRING amountLabels;  // 3190: subtotal, shipping, total
  STRING payMethods;    // 3195: payment methods 0 to 5
  STRING sectionHeads;  // 3196: five section titles
  STRING priceNote;     // 3197: what the prices include, before the currency
};

// The two dates of the text: the user's short date (signature line) and "%04d-%02d-%02d"
// (direct-debit form).
struct ORDERDATES {
  STRING shortDate;
  STRING isoDate;
};

// The order text of the stores; comment (when given) receives the comment block, or an empty
// text when there is none. Amounts are those of ORDER::Totals.
STRING ComposeText(const HASH& order, const HASH& distributor, const ORDERTEXTS& texts,
                   const ORDERDATES& dates, STRING* comment = nullptr);

// The comment as the order keeps it: CRs removed, every non-empty line cut into pieces of at
// most 50 characters, each ended by CR LF; empty lines dropped.
STRING WrapComment(const STRING& comment);

// Writes text to path byte for byte, replacing an existing file; 1 on success, else 0.
int WriteText(const char* path, const STRING& text);

}  // namespace ORDER

#endif
