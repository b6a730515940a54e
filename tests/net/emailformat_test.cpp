// The message text of EMAIL, byte for byte: headers, date and zone, body lines, MIME parts
// and the boundary rule.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "net/email.h"
#include "support/assertrecorder.h"

namespace {

// A null STRING prints as "(null)", so a null result never compares equal to an empty one.
std::string Bytes(const STRING& s) { return s.NotNull() ? std::string(s.c_str(), s.Length()) : "(null)"; }

// The message with its Date line (checked for its form) replaced by "Date: *".
std::string WithoutDate(const STRING& mail) {
  std::string text = Bytes(mail);
  // Checks the form only: weekday, two-digit day, month name, four-digit year, time and a signed
  // four-digit zone; the value changes with the clock.
  static const std::regex date(
      "\r\nDate: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), [0-3][0-9] "
      "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-6][0-9] "
      "[-+][0-9]{4}\r\n");
  std::smatch m;
  // With no match the returned text cannot equal any expected message, and the failure shows the
  // whole mail.
  if (!std::regex_search(text, m, date)) return "no date line in: " + text;
  // The match swallowed the line ends on both sides, so they are put back around the placeholder.
  return m.prefix().str() + "\r\nDate: *\r\n" + m.suffix().str();
}

std::string Body(const char* text) {
  // Starts from an empty, non-null STRING so a null text shows as "" rather than "(null)".
  STRING out("");
  EMAIL::AppendBody(out, text ? STRING(text) : STRING());
  return Bytes(out);
}

std::string Base64Lines(const std::string& data) {
  STRING out;
  // The reference is one encoding of the whole data in a single call.
  STRING(data.data(), int(data.size())).ToBase64(out, 1);
  return Bytes(out);
}

TEST(EmailFormat, PlainMessageHasFourHeadersThenTheBody) {
  // Sender, receiver and host are trimmed at both ends; the body's LF line ends become CR LF and a
  // blank line closes the message.
  EMAIL mail("  Sender@Example.org ", " rcpt@example.com  ", "Greetings", "line 1\nline 2",
             " mail.example.com:2525 ");
  EXPECT_EQ("Sender@Example.org", Bytes(mail.Sender));
  EXPECT_EQ("rcpt@example.com", Bytes(mail.Receivers.Get(0)));
  EXPECT_EQ("mail.example.com:2525", Bytes(mail.SmtpHost));
  EXPECT_EQ("From: Sender@Example.org\r\nTo: rcpt@example.com\r\nDate: *\r\n"
            "Subject: Greetings\r\n\r\nline 1\r\nline 2\r\n\r\n",
            WithoutDate(mail.CreateMailString()));

  mail.SenderName = "Zolan Shop";
  // Further receivers are joined with ", " on the one To line, and SenderName makes the From line
  // quote the name before the address in angle brackets.
  mail.Receivers.Add(STRING("second@example.net"));
  EXPECT_EQ("From: \"Zolan Shop\" <Sender@Example.org>\r\n"
            "To: rcpt@example.com, second@example.net\r\nDate: *\r\n"
            "Subject: Greetings\r\n\r\nline 1\r\nline 2\r\n\r\n",
            WithoutDate(mail.CreateMailString()));
}

TEST(EmailFormat, EmptySenderBecomesTheAnonymousAddress) {
  // Empty, all blanks and null all give the default address.
  for (const char* sender : {static_cast<const char*>(""), "   ", static_cast<const char*>(nullptr)}) {
    EMAIL mail(sender, "a@b.example", "s", "t", "h");
    EXPECT_EQ("anonymous@" EMAIL_DEFAULT_DOMAIN, Bytes(mail.Sender));
  }
  // A non-blank sender is kept as given, even without an '@'.
  EMAIL kept("Anonymous", "a@b.example", "s", "t", "h");
  EXPECT_EQ("Anonymous", Bytes(kept.Sender));
}

// A line break inside a header value would start a header of the caller's choosing.
TEST(EmailFormat, LineBreaksInHeaderValuesBecomeBlanks) {
  EMAIL mail("a@b.example\r\nBcc: x@evil.example", "r@c.example\nBcc: y@evil.example",
             "Hi\r\nBcc: z@evil.example", "body", "h");
  mail.SenderName = "Name\r\nX-Evil: 1";
  std::string text = WithoutDate(mail.CreateMailString());
  // Each CR and each LF becomes one blank, so "\r\n" leaves two blanks and "\n" one; the text
  // after it stays in the same header line.
  EXPECT_EQ("From: \"Name  X-Evil: 1\" <a@b.example  Bcc: x@evil.example>\r\n"
            "To: r@c.example Bcc: y@evil.example\r\nDate: *\r\n"
            "Subject: Hi  Bcc: z@evil.example\r\n\r\nbody\r\n\r\n",
            text);
}

TEST(EmailFormat, ZoneAndDate) {
  struct {
    long bias;
    const char* zone;
  } zones[] = {{0, " -0000"},   {-60, " +0100"}, {-120, " +0200"}, {-330, " +0530"},
               {300, " -0500"}, {570, " -0930"}, {-765, " +1245"}};
  // The bias is in minutes to add to local time to get UTC, so a negative bias is a plus zone:
  // -330 is 5 h 30 min ahead, " +0530"; zero prints as " -0000".
  for (const auto& z : zones) EXPECT_EQ(z.zone, Bytes(EMAIL::ZoneText(z.bias))) << z.bias;

  struct tm t = {};
  t.tm_year = 2026 - 1900;
  // tm_mon counts from 0 and tm_year from 1900, so 1 prints as Feb; day, hour, minute and second
  // are padded to two digits.
  t.tm_mon = 1;
  t.tm_mday = 7;
  t.tm_wday = 6;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  EXPECT_EQ("Sat, 07 Feb 2026 09:05:03 +0100", Bytes(EMAIL::DateText(t, -60)));
}

TEST(EmailFormat, BodyLines) {
  struct {
    const char* text;
    const char* body;
  } cases[] = {
      {"a\nb", "a\r\nb\r\n"},
      {"a\r\nb\r\n", "a\r\nb\r\n\r\n"},  // a text ending in a line end has a last empty line
      {"a\nb\n", "a\r\nb\r\n\r\n"},
      {"trail  \t\nx", "trail\r\nx\r\n"},
      {"trail \t \r\nx", "trail\r\nx\r\n"},  // CR LF and LF give the same line
      {"in\rner\r\n", "in ner\r\n\r\n"},
      {"\rlead", "lead\r\n"},
      {".\n..\n. \n.x", ".\r\n..\r\n.\r\n.x\r\n"},  // dots are the transport's business
      {"", "\r\n"},
      {"\n\n", "\r\n\r\n\r\n"},
      {nullptr, ""},
  };
  // Blanks and tabs before a line end are dropped, a lone CR inside a line becomes a blank, dots
  // are not doubled, empty text is one empty line and a null text adds nothing.
  for (const auto& c : cases) EXPECT_EQ(c.body, Body(c.text)) << (c.text ? c.text : "(null)");
}

TEST(EmailFormat, MultipartMessageWithAttachments) {
  EMAIL mail("s@a.example", "r@b.example", "Files", "see attached", "h");
  mail.AddAttachment("text/plain", "a.txt", STRING("hello"));
  // A null type becomes application/octet-stream; the bytes 00 01 FF encode to "AAH/".
  mail.AddAttachment(nullptr, "b.bin", STRING("\0\x01\xff", 3));
  // Only with attachments do the multipart Content-Type and MIME-Version headers appear; each part
  // starts with "--" plus the boundary and the last one adds "--".
  EXPECT_EQ("From: s@a.example\r\nTo: r@b.example\r\nDate: *\r\nSubject: Files\r\n"
            "Content-Type: multipart/mixed; boundary=\"----=_Zolan_Mime_Part_08154711\"\r\n"
            "MIME-Version: 1.0\r\n\r\n"
            "This is a multi-part MIME message\r\n"
            "Please use a MIME compliant mail\r\n"
            " reader to display this message.\r\n\r\n"
            "------=_Zolan_Mime_Part_08154711\r\n"
            "Content-Type: text/plain\r\n\r\n"
            "see attached\r\n\r\n"
            "------=_Zolan_Mime_Part_08154711\r\n"
            "Content-Type: text/plain; name=\"a.txt\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"a.txt\"\r\n\r\n"
            "aGVsbG8=\r\n\r\n"
            "------=_Zolan_Mime_Part_08154711\r\n"
            "Content-Type: application/octet-stream; name=\"b.bin\"\r\n"
            "Content-Transfer-Encoding: base64\r\n"
            "Content-Disposition: attachment; filename=\"b.bin\"\r\n\r\n"
            "AAH/\r\n\r\n"
            "------=_Zolan_Mime_Part_08154711--\r\n\r\n",
            WithoutDate(mail.CreateMailString()));
}

// The base64 lines of a part are encoded piece by piece: around every piece size they must
// equal one encoding of the whole data, 76 characters a line, the last line ended too.
TEST(EmailFormat, AttachmentBase64LinesEqualOneWholeEncoding) {
  const std::string head = "Content-Type: x/y; name=\"n\"\r\nContent-Transfer-Encoding: base64\r\n"
                           "Content-Disposition: attachment; filename=\"n\"\r\n\r\n";
  // 57 bytes make exactly one 76-character line, 3648 is 64 such lines and 7296 twice that, so
  // every size sits on or next to a line or piece edge.
  for (int size : {0, 1, 2, 56, 57, 58, 3647, 3648, 3649, 7296, 10000}) {
    std::string data;
    // 131 is odd, so over 256 bytes every byte value occurs: i = 0 gives 7 and i = 1 gives 138.
    for (int i = 0; i < size; i++) data += char((i * 131 + 7) & 255);
    EMAIL mail("s@a", "r@b", "s", "t", "h");
    mail.AddAttachment("x/y", "n", STRING(data.data(), size));
    // The stored part holds its headers and encoded lines but no boundary line.
    std::string part = Bytes(mail.Attachments.Get(0));
    EXPECT_EQ(head + Base64Lines(data), part) << size;
    std::string lines = part.substr(head.size());
    for (size_t at = 0; at < lines.size();) {
      size_t end = lines.find("\r\n", at);
      // Every line, the last included, must end in CR LF; stopping here avoids measuring past the
      // text.
      ASSERT_NE(std::string::npos, end) << size;
      EXPECT_LE(end - at, 76u) << size;
      at = end + 2;
    }
  }
}

TEST(EmailFormat, BoundaryGrowsWhileAPartOrTheTextContainsIt) {
  const std::string b = EMAIL_BOUNDARY;
  struct {
    std::string name, text, boundary;
  } cases[] = {
      {"plain.txt", "text", b},
      {"x" + b + ".txt", "text", b + "$"},
      // The second pass finds boundary$ in the first part.
      {b + "$.txt", "text", b + "$$"},
      {"plain.txt", "--" + b, b + "$"},
  };
  for (const auto& c : cases) {
    EMAIL mail("s@a", "r@b", "s", c.text.c_str(), "h");
    // The varied name is on the second attachment, so the search must look past the first part.
    mail.AddAttachment("text/plain", "other.txt", STRING("data"));
    mail.AddAttachment("text/plain", c.name.c_str(), STRING("data"));
    // A name that holds b$ also holds b, so the boundary grows twice, to b$$; text holding "--"
    // plus b also forces a '$'.
    EXPECT_EQ(c.boundary, Bytes(mail.MakeBoundary())) << c.name;
    std::string text = Bytes(mail.CreateMailString());
    // The message must use the same boundary MakeBoundary returned, in its header and in its
    // closing line.
    EXPECT_NE(std::string::npos, text.find("boundary=\"" + c.boundary + "\"\r\n")) << c.name;
    EXPECT_NE(std::string::npos, text.find("\r\n--" + c.boundary + "--\r\n\r\n")) << c.name;
  }
}

TEST(EmailFormat, BoundaryOf64CharactersRaisesTheAssertion) {
  ASSERTRECORDER asserts;
  EMAIL mail("s@a", "r@b", "s", "t", "h");
  // EMAIL_BOUNDARY is 30 characters, so a name holding it plus 32 '$' makes the boundary grow to
  // 30 + 33 = 63, still under the limit.
  mail.AddAttachment("text/plain", (EMAIL_BOUNDARY + std::string(32, '$')).c_str(), STRING("d"));
  EXPECT_EQ(63, mail.MakeBoundary().Length());
  EXPECT_EQ("", asserts.Take());
  EMAIL longer("s@a", "r@b", "s", "t", "h");
  longer.AddAttachment("text/plain", (EMAIL_BOUNDARY + std::string(33, '$')).c_str(), STRING("d"));
  // One more '$' gives 64 characters; the boundary is still returned, and the check is recorded
  // twice.
  EXPECT_EQ(64, longer.MakeBoundary().Length());
  EXPECT_EQ("boundary.Length()<64|boundary.Length()<64", asserts.Take());
}

}  // namespace
