// EMAIL: construction and the message format (headers, body lines, MIME parts).
#include "net/email.h"

#include <cstdio>
#include <cstring>

#include "foundation/zolan.h"

namespace {

// Data is encoded in pieces of whole base64 lines (57 bytes give one 76-character line), so
// the pieces join to exactly the text that one call over all the data would give, and no
// single text grows in many small steps.
const int kBase64Piece = 57 * 64;

// A text that will hold about expected bytes and grows in large steps.
STRING Accumulator(int expected) {
  // The initial room is the expected size plus 1024, or 4096 when less is expected: 10000 expected
  // bytes give 11024.
  STRING s(STRING::BLOCKSIZE, expected > 4096 ? expected + 1024 : 4096);
  s.Make(0);
  return s;
}

void AppendLine(STRING& out, const char* name, const STRING& value) {
  out.Append(name);
  out.Append(value);
  out.AppendBytes("\r\n", 2);
}

// The CR counts as a blank so that a CR LF line end and its trailing spaces are all cut off
// together.
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

EMAIL::EMAIL(const char* sender, const char* receiver, const char* subject, const char* text,
             const char* smtpHost)
    : Sender(sender), SenderName(""), Subject(subject), SmtpHost(smtpHost), AuthUser(""),
      AuthPassword(""), HeloDomain(""), Text(text), Sent(0), AllowCramMd5(0) {
  // The receiver and the other values are logged as passed, before Strip; an empty Sender after
  // stripping falls back to the anonymous address.
  STRING first(receiver);
  Logit("EMAIL::Sender %s\n", Sender.NotNull() ? Sender.c_str() : "<NULL>");
  Logit("EMAIL::Receiver %s\n", first.NotNull() ? first.c_str() : "<NULL>");
  Logit("EMAIL::Subject %s\n", Subject.NotNull() ? Subject.c_str() : "<NULL>");
  Logit("EMAIL::SmtpHost %s\n", SmtpHost.NotNull() ? SmtpHost.c_str() : "<NULL>");
  first.Strip('B', " ");
  Receivers.Add(first);
  Sender.Strip('B', " ");
  SmtpHost.Strip('B', " ");
  if (Sender.IsEmpty()) {
    Sender = "anonymous@" EMAIL_DEFAULT_DOMAIN;
    Sender.ToLower();
  }
}

void EMAIL::AddAttachment(const char* contentType, const char* name, const STRING& data) {
  STRING type(contentType ? contentType : "application/octet-stream");
  if (type.Length() > 255) type.SetLength(255);
  STRING fileName = OneLine(STRING(name ? name : ""));
  int size = data.Length();
  // The estimate is the base64 length plus a CR LF per 57 input bytes plus room for the headers:
  // 5700 bytes give 7600 + 200 + 512.
  STRING part = Accumulator(size / 3 * 4 + size / 57 * 2 + 512);
  part.Append("Content-Type: ");
  part.Append(OneLine(type));
  part.Append("; name=\"");
  part.Append(fileName);
  part.Append("\"\r\nContent-Transfer-Encoding: base64\r\n");
  part.Append("Content-Disposition: attachment; filename=\"");
  part.Append(fileName);
  part.Append("\"\r\n\r\n");
  STRING lines;
  for (int at = 0; at < size; at += kBase64Piece) {
    // Every piece but the last is a whole number of 57-byte lines, so only the final piece can end
    // in a short base64 line.
    int n = size - at < kBase64Piece ? size - at : kBase64Piece;
    STRING(data.c_str() + at, n).ToBase64(lines, 1);
    part.Append(lines);
  }
  Attachments.Add(part);
}

STRING EMAIL::MakeBoundary() const {
  // The text is searched as well: a body line "--" + boundary would end the text part early.
  STRING boundary(EMAIL_BOUNDARY);
  bool found;
  do {
    found = Text.NotNull() && Text.Pos(boundary.c_str()) >= 0;
    for (int i = 0; !found && i < Attachments.Count(); i++)
      found = Attachments.Get(i).Pos(boundary.c_str()) >= 0;
    // A '$' is appended until neither the text nor any attachment contains the boundary. The
    // assertion reports a boundary of 64 characters or more, but the loop still goes on.
    if (found) boundary.Append("$");
    ASSERTTEXT(boundary.Length() < 64, "boundary.Length()<64", boundary.c_str());
  } while (found);
  return boundary;
}

STRING EMAIL::ZoneText(long bias) {
  // The bias is in minutes with UTC = local + bias, so the sign is reversed: -60 gives " +0100"
  // and 330 gives " -0530".
  long hours = bias / 60, minutes = bias % 60;
  char buf[16];
  snprintf(buf, sizeof(buf), " %c%02ld%02ld", bias < 0 ? '+' : '-', hours < 0 ? -hours : hours,
           minutes < 0 ? -minutes : minutes);
  return STRING(buf);
}

STRING EMAIL::DateText(const struct tm& local, long bias) {
  // The runtime's classic locale gives the English names RFC 5322 asks for.
  char buf[255];
  // strftime returns 0 when the text does not fit, and then buf[n] leaves an empty date.
  size_t n = strftime(buf, sizeof(buf) - 1, "%a, %d %b %Y %H:%M:%S", &local);
  buf[n] = 0;
  STRING date(buf);
  date.Append(ZoneText(bias));
  return date;
}

STRING EMAIL::OneLine(const STRING& value) {
  STRING line(value);
  for (int i = 0; i < line.Length(); i++)
    if (line.Data()[i] == '\r' || line.Data()[i] == '\n') line.Data()[i] = ' ';
  return line;
}

void EMAIL::AppendBody(STRING& out, const STRING& text) {
  if (text.NotNull() == false) return;
  const char* p = text.c_str();
  int length = text.Length();
  STRING line;
  // The test is begin <= length, so a text ending in LF gives one more empty line, and an empty
  // text gives one empty line. For "a\r\nb\n" the lines are "a", "b" and "".
  for (int begin = 0; begin <= length;) {
    const char* lf = static_cast<const char*>(memchr(p + begin, '\n', length - begin));
    int end = lf ? int(lf - p) : length;
    // CR LF and LF line ends give the same line: CRs at the ends go with the blanks.
    int b = begin, e = end;
    while (e > b && IsLineBlank(p[e - 1])) e--;
    while (b < e && p[b] == '\r') b++;
    // Leading CRs are skipped and trailing spaces, tabs and CRs are cut. Any CR left inside the
    // line becomes a space, so no bare CR reaches the mail.
    line.Make(e - b, p + b);
    for (int i = 0; i < line.Length(); i++)
      if (line.Data()[i] == '\r') line.Data()[i] = ' ';
    out.Append(line);
    out.AppendBytes("\r\n", 2);
    begin = end + 1;
  }
}

STRING EMAIL::CreateMailString() const {
  // The estimate allows 1024 bytes for the headers and 128 bytes per attachment for its delimiter
  // lines.
  int expected = Text.Length() + 1024;
  for (int i = 0; i < Attachments.Count(); i++) expected += Attachments.Get(i).Length() + 128;
  STRING mail = Accumulator(expected);

  if (SenderName.IsEmpty()) {
    AppendLine(mail, "From: ", OneLine(Sender));
  } else {
    mail.Append("From: \"");
    mail.Append(OneLine(SenderName));
    mail.Append("\" <");
    mail.Append(OneLine(Sender));
    mail.Append(">\r\n");
  }
  STRING to("");
  for (int i = 0; i < Receivers.Count(); i++) {
    if (i) to.Append(", ");
    to.Append(OneLine(Receivers.Get(i)));
  }
  AppendLine(mail, "To: ", to);

  TIME_ZONE_INFORMATION tz;
  DWORD zone = GetTimeZoneInformation(&tz);
  // DaylightBias is added only while the daylight period is in effect.
  long bias = tz.Bias + (zone == TIME_ZONE_ID_DAYLIGHT ? tz.DaylightBias : 0);
  Logit("EMAIL::CreateMailString zone=%lu, tz.Bias= %ld, tz.DaylightBias= %ld\n", zone, tz.Bias,
        tz.DaylightBias);
  time_t now = time(nullptr);
  // localtime returns shared storage, so the result is copied at once.
  struct tm local = *localtime(&now);
  STRING date = DateText(local, bias);
  Logit("EMAIL::CreateMailString datebuf= %s\n", date.c_str());
  AppendLine(mail, "Date: ", date);
  AppendLine(mail, "Subject: ", OneLine(Subject.NotNull() ? Subject : STRING("")));

  STRING boundary;
  // Without attachments the mail is a single plain body and boundary stays empty. The two loops
  // below never use boundary in that case.
  if (Attachments.Count() > 0) {
    boundary = MakeBoundary();
    mail.Append("Content-Type: multipart/mixed; boundary=\"");
    mail.Append(boundary);
    mail.Append("\"\r\nMIME-Version: 1.0\r\n\r\n"
                "This is a multi-part MIME message\r\n"
                "Please use a MIME compliant mail\r\n"
                " reader to display this message.\r\n\r\n--");
    mail.Append(boundary);
    mail.Append("\r\nContent-Type: text/plain\r\n");
  }
  // This empty line ends the headers, or the text part's headers when there are attachments.
  mail.AppendBytes("\r\n", 2);
  AppendBody(mail, Text);
  mail.AppendBytes("\r\n", 2);

  for (int i = 0; i < Attachments.Count(); i++) {
    mail.Append("--");
    mail.Append(boundary);
    mail.AppendBytes("\r\n", 2);
    mail.Append(Attachments.Get(i));
    mail.AppendBytes("\r\n", 2);
  }
  if (Attachments.Count() > 0) {
    mail.Append("--");
    mail.Append(boundary);
    // The final delimiter carries the trailing "--" that closes the multipart body.
    mail.Append("--\r\n\r\n");
  }
  return mail;
}
