// SMTP replies: the line gathering and the reading of reply lines.
#include "net/smtpreply.h"

#include <cctype>
#include <cstring>

namespace SMTPREPLY {

int Code(const char* line) {
  int code = 0;
  // At most nine digits are read, so the value stays below 10^9 and fits an int; "250-SIZE" gives
  // 250.
  for (int i = 0; line && i < 9 && isdigit(static_cast<unsigned char>(line[i])); i++)
    code = code * 10 + (line[i] - '0');
  return code;
}

bool IsContinuation(const char* line) { return line && strlen(line) >= 4 && line[3] == '-'; }

void NoteAuth(const char* line, bool& login, bool& cramMd5) {
  STRING text(line);
  // The flags are only ever set and never cleared, so the caller can pass every EHLO line through
  // with the same two flags.
  if (!text.iFind("AUTH")) return;
  if (text.iFind("LOGIN")) login = true;
  if (text.iFind("CRAM-MD5")) cramMd5 = true;
}

STRING Challenge(const STRING& line) {
  STRING challenge;
  // The first four characters, the code and its separator as in "334 ", are skipped before
  // decoding.
  STRING(line.Length() > 4 ? line.c_str() + 4 : "").FromBase64(challenge);
  return challenge;
}

}  // namespace SMTPREPLY

bool SMTPLINE::Took(int n) {
  // A count out of range changes nothing. Once 255 bytes are kept without a line feed the line is
  // overlong. Further reads then land in Scratch and Fill stays put, but Complete still follows
  // their last byte.
  if (n <= 0 || n > Room()) return Complete;
  Complete = Target()[n - 1] == '\n';
  if (!Overlong) {
    Fill += n;
    Overlong = !Complete && Fill >= SMTPREPLY_LINESIZE - 1;
  }
  return Complete;
}

STRING SMTPLINE::Text() const {
  char line[SMTPREPLY_LINESIZE];
  int out = 0;
  for (int i = 0; i < Fill; i++)
    if (Kept[i] != '\r' && Kept[i] != '\n') line[out++] = Kept[i];
  line[out] = 0;
  return STRING(line);
}
