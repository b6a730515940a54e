// Layout of the order text. Columns are fixed because the text is printed in a monospaced
// font and read by the distributor as a plain file.
#include "order/ordertext.h"

#include <string>

#include "foundation/zolan.h"
#include "order/orderrules.h"

STRING gOrderText;
STRING gOrderComment;

namespace ORDER {

static const char kCrLf[] = "\r\n";
// Blank lines of the order text hold one space before the CR LF.
static const char kBlankLine[] = " \r\n";

// A field of a "|"-separated text; empty when absent.
static STRING Field(const STRING& text, int n) {
  return text.GetToken(n, "|", GETTOKEN_NOTNULL);
}

// The value of key, empty when absent.
static STRING Text(const HASH& store, const char* key) {
  STRING value = Value(store, key);
  if (!value.NotNull()) value = "";
  return value;
}

static STRING Repeat(char c, int n) {
  // A negative count gives an empty text.
  std::string text(n > 0 ? n : 0, c);
  return STRING(text.data(), static_cast<int>(text.size()));
}

// printf's "%-w.ps" (p < 0: no precision) and "%ws".
static STRING LeftIn(const STRING& text, int width, int precision = -1) {
  STRING field = text.NotNull() ? text : STRING("");
  // The precision cuts first and the width then pads on the right. LeftIn("3x", 4) gives "3x  ",
  // and a 45-character name with width 50 and precision 49 gives the name and five blanks.
  if (precision >= 0 && field.Length() > precision) field = field.Left(precision);
  if (field.Length() < width) field.Append(Repeat(' ', width - field.Length()));
  return field;
}

static STRING RightIn(const STRING& text, int width) {
  STRING field = text.NotNull() ? text : STRING("");
  // Only pads on the left; a longer text is kept whole.
  if (field.Length() < width) field.Insert(Repeat(' ', width - field.Length()).c_str(), 0);
  return field;
}

static void Add(STRING& out, const STRING& text) {
  if (text.NotNull()) out.AppendBytes(text.c_str(), text.Length());
}

static void AddTimes(STRING& out, const char* text, int times) {
  for (int i = 0; i < times; i++) out.Append(text);
}

// Section head n, cut to 55 characters.
static STRING Head(const HASH& order, const ORDERTEXTS& texts, int n) {
  STRING head("--- ");
  // A missing section title adds nothing.
  Add(head, Field(texts.sectionHeads, n));
  STRING product = Text(order, "AppName") || " " || Text(order, "AppVersion");
  switch (n) {
    case 0:
    case 1:
      head.Append(" ");
      Add(head, Repeat('-', 58));
      break;
    case 2:
      Add(head, " [" || product || "] " || Repeat('-', 44));
      break;
    case 3:
      head.Append(" ");
      Add(head, Repeat('-', 59));
      break;
    default:
      Add(head, " " || product || "  " || Repeat('-', 44));
      break;
  }
  // Cutting to 55 trims the dash filler, so every head has the same width. "--- Order " plus 58
  // dashes is 68 characters and is cut to 55; a title longer than 51 characters is cut as well.
  return head.Left(55);
}

// The ordered products with their amounts, the three totals, and the article list.
static STRING ProductsBlock(const HASH& order, const HASH& distributor, const ORDERTEXTS& texts,
                            STRING& articles) {
  STRING block;
  block.Make(0);
  articles.Make(0);
  for (int i = 0; i < kProducts; i++) {
    int q = Quantity(order, i);
    if (!Offered(distributor, i) || q == 0) continue;
    STRING quantity;
    quantity.Format("%dx", q);
    STRING amount = FormatAmount(UnitPrice(distributor, i) * q);
    STRING name = Value(distributor, "Prod", i);
    if (!name.NotNull()) name = "";
    block.Append("  ");
    // For a short name, "  " + 4 + 40 + 1 puts the amount at column 47, so a six-column amount
    // ends at column 53.
    if (name.Length() < 39) {
      Add(block, LeftIn(quantity, 4) || LeftIn(name, 40, 39) || " " || amount || kCrLf);
    } else {
      // A longer name is cut to 42 characters plus "..." when it exceeds 45, and gets a line of
      // its own. The amount moves to the next line behind 46 + 1 blanks, the same column 47 as for
      // short names.
      if (name.Length() > 45) name = name.Left(42) || "...";
      Add(block, LeftIn(quantity, 4) || LeftIn(name, 50, 49) || kCrLf);
      Add(block, LeftIn(STRING(""), 46) || " " || amount || kCrLf);
    }
    STRING article = Value(distributor, "ArtNo", i);
    // A product whose ArtNo is missing or "*" still appears in the block but stays out of the
    // article list.
    if (article.NotNull() && article != "*") {
      Add(articles, article || ":");
      // Each article entry reads like "A1:2x49.00, ", with the price exactly as written in the
      // price list.
      articles.AppendFormat("%dx", q);
      Add(articles, Value(distributor, "Price", i).GetToken(0, "|", GETTOKEN_NOTNULL) || ", ");
    }
  }
  // Both the line amounts and these totals are built from UnitPrice × quantity, so the printed
  // subtotal equals the sum of the printed lines.
  TOTALS totals = Totals(order, distributor);
  STRING currency = Text(distributor, "Currency");
  // The two separators and the three amount lines all end at column 53: 2+38+1+12, 6+30+1+16 and
  // 6+40+1+6.
  Add(block, "  " || LeftIn(STRING(""), 38) || " " || RightIn(STRING("----------"), 12) || kCrLf);
  Add(block, "      " || LeftIn(Field(texts.amountLabels, 0), 30) || " " ||
                 RightIn(currency || " " || FormatAmount(totals.subtotal), 16) || kCrLf);
  Add(block, "      " || LeftIn(Field(texts.amountLabels, 1), 40) || " " ||
                 RightIn(FormatAmount(totals.shipping), 6) || kCrLf);
  Add(block, "  " || LeftIn(STRING(""), 38) || " " || RightIn(STRING("=========="), 12) || kCrLf);
  Add(block, "      " || LeftIn(Field(texts.amountLabels, 2), 30) || " " ||
                 RightIn(currency || " " || FormatAmount(totals.total), 16) || kCrLf);
  // Trailing blanks and commas are stripped, so the last ", " disappears.
  articles.Strip('R', " ,");
  return block;
}

// The direct-debit authorisation; its wording is the German banks' form.
static const char* const kDebitForm[] = {
    "\x0c ", " ", " ",
    "     E I N Z U G S E R M A E C H T I G U N G",
    " ", " ",
    "Von:", "$USER",
    " ", " ", " ",
    "An:", "$DISTRIBUTOR",
    " ", " ", " ",
    "Hiermit ermaechtige ich Sie widerruflich und einmalig,",
    "den von mir fuer das Programm zu entrichtenden Betrag",
    "von $TOTAL bei Faelligkeit (d.h. ab dem Tag des ",
    "Postversands der Registrierung/des Programms) zu Lasten",
    "des unten angegebenen Girokontos per Lastschrift",
    "einzuziehen. ",
    " ", " ", " ",
    "Konto: $ACCOUNT",
    "Bank:  $BANK",
    " ", " ",
    "Wenn das Konto die erforderliche Deckung nicht aufweist,",
    "besteht seitens der kontofuehrenden Bank keine",
    "Verpflichtung zur Einloesung.",
    " ",
    "Teileinloesungen werden nicht vorgenommen.",
    " ", " ",
    "$DATE",
    "_________________________________________________",
    "(Ort, Unterschrift des Kontoinhabers)",
};

static STRING DebitForm(const HASH& order, const HASH& distributor, const ORDERDATES& dates) {
  STRING user;
  user.Make(0);
  const char* const userKeys[] = {"UserName", "UserAddress1", "UserAddress2", "UserCity",
                                  "UserCountry"};
  // Each address line ends in CR LF, so "$USER" expands to five lines, and the form line holding
  // it adds one more.
  for (const char* key : userKeys) Add(user, Text(order, key) || kCrLf);
  const PLACEHOLDER places[] = {
      {"$USER", user},
      {"$DISTRIBUTOR", Text(distributor, "Distributor")},
      {"$ACCOUNT", Text(order, "UserPayAccount")},
      {"$BANK", Text(order, "UserPayBank")},
      {"$DATE", dates.isoDate},
      {"$TOTAL", FormatAmount(Totals(order, distributor).total) || " " ||
                     Text(distributor, "Currency")},
  };
  STRING form;
  form.Make(0);
  // Every form line ends in CR LF. The first line starts with a form feed, so the printed form
  // begins on a new page.
  for (const char* line : kDebitForm)
    Add(form, ExpandPlaceholders(STRING(line), places, sizeof(places) / sizeof(places[0])) || kCrLf);
  return form;
}

STRING ComposeText(const HASH& order, const HASH& distributor, const ORDERTEXTS& texts,
                   const ORDERDATES& dates, STRING* comment) {
  STRING articles;
  STRING products = ProductsBlock(order, distributor, texts, articles);
  STRING text;
  text.Make(0);

  Add(text, Head(order, texts, 0) || kCrLf);
  text.Append("  \r\n");
  // The distributor's address lines may end in LF or CR LF; a final LF ends the last line.
  STRING address = Value(distributor, "Distributor");
  if (address.NotEmpty()) {
    // The final LF is dropped first, so that splitting yields no empty line at the end.
    if (address.c_str()[address.Length() - 1] == '\n') address.DeleteRight(1);
    for (int n = 0;; n++) {
      STRING line = address.GetToken(n, "\n");
      if (!line.NotNull()) break;
      // A line already ending in CR keeps it and any other line gets one, so every line ends in CR
      // LF. For example, "A\r\nB\n" gives "  A\r\n" and "  B\r\n".
      if (line.IsEmpty() || line.c_str()[line.Length() - 1] != '\r') line.Append("\r");
      Add(text, "  " || line || "\n");
    }
  }

  AddTimes(text, kBlankLine, 3);
  Add(text, Head(order, texts, 1) || kCrLf);
  text.Append(kBlankLine);
  for (const char* key : {"UserName", "UserAddress1", "UserAddress2", "UserCity", "UserCountry"})
    Add(text, "  " || Text(order, key) || kCrLf);
  text.Append(kBlankLine);
  for (const char* key : {"UserPhone", "UserFax", "UserEmail"})
    Add(text, "  " || Text(order, key) || kCrLf);

  AddTimes(text, kBlankLine, 3);
  Add(text, Head(order, texts, 2) || kCrLf);
  text.Append(kBlankLine);
  Add(text, products);
  text.Append("  \r\n");
  Add(text, "       (" || (texts.priceNote.NotNull() ? texts.priceNote : STRING("")) || " " ||
                Text(distributor, "Currency") || ")\r\n");
  text.Append("  \r\n");
  if (articles.NotEmpty()) Add(text, "  => " || articles || kCrLf);
  STRING reference = Text(order, "UserLicense");
  if (reference.NotEmpty()) Add(text, "  => Ref: " || reference || kCrLf);

  AddTimes(text, kBlankLine, 3);
  Add(text, Head(order, texts, 3) || kCrLf);
  text.Append(kBlankLine);
  // The method picks its name from payMethods and decides which details follow on the same or the
  // next line.
  int method = Text(order, "UserPayMethod").ToInt();
  Add(text, "  " || Field(texts.payMethods, method));
  switch (method) {
    case 0:
    case 1:
      Add(text, ": " || Text(order, "UserPayCreditcard") || "   " || Text(order, "UserPayExp") ||
                    kCrLf);
      break;
    case 2:
      Add(text, kCrLf || ("  " || Text(distributor, "DistributorBank")) || kCrLf);
      break;
    case 3:
      text.Append(kCrLf);
      break;
    case 4:
      // No line end follows the bank; the debit form's first line, which starts with a form feed,
      // comes directly after it.
      Add(text, kCrLf || ("  " || Text(order, "UserPayAccount")) || " - " ||
                    Text(order, "UserPayBank"));
      Add(text, DebitForm(order, distributor, dates));
      break;
    default:
      break;
  }
  // The debit form carries its own signature line, so only the other methods get one here.
  if (method != 4) {
    AddTimes(text, kBlankLine, 4);
    Add(text, "  " || Repeat('-', 40) || kCrLf);
    Add(text, "  " || (dates.shortDate.NotNull() ? dates.shortDate : STRING("")) ||
                  " (Unterschrift/Signature)\r\n");
  }

  STRING block;
  block.Make(0);
  STRING userComment = Text(order, "UserComment");
  // A comment of one character or none is left out of both the text and *comment.
  if (userComment.Length() > 1) {
    Add(block, kCrLf || Head(order, texts, 4) || kCrLf || kBlankLine || userComment || kCrLf ||
                   kCrLf || Text(order, "UserName") || kCrLf || Text(order, "UserEmail") ||
                   kCrLf);
    // The form feed puts the comment block on a page of its own when printed.
    text.Append("\x0c");
    AddTimes(text, kBlankLine, 2);
    Add(text, block);
  }
  // Without a comment, *comment receives the empty block.
  if (comment) *comment = block;
  return text;
}

STRING WrapComment(const STRING& comment) {
  STRING wrapped;
  wrapped.Make(0);
  if (!comment.NotNull()) return wrapped;
  STRING plain = comment;
  // CRs are removed so that lines split on LF alone.
  plain.Replace("\r", "", 1);
  for (int n = 0;; n++) {
    STRING line = plain.GetToken(n, "\n");
    if (!line.NotNull()) break;
    // Each line is cut every 50 characters, so a 120-character line gives pieces of 50, 50 and 20.
    // An empty line adds nothing and is therefore dropped.
    for (int start = 0; start < line.Length(); start += 50)
      Add(wrapped, line.Mid(start, 50) || kCrLf);
  }
  return wrapped;
}

int WriteText(const char* path, const STRING& text) {
  STRING bytes = text.NotNull() ? text : STRING("");
  // The file is written with "wb", so the CR LF line ends reach it unchanged.
  int ok = bytes.Save(path, "wb");
  Logit("ORDER::WriteText %s, %d bytes, ok=%d\n", path ? path : "<NULL>", bytes.Length(), ok);
  return ok;
}

}  // namespace ORDER
