// Reading SMTP replies (RFC 5321 section 4.2): the lines of a reply as they arrive in pieces
// from the connection, and what the mail dialogue reads from a line. Pure, so that it also
// builds natively for the fuzzers of tests/fuzz/.
#ifndef ZOLAN_NET_SMTPREPLY_H
#define ZOLAN_NET_SMTPREPLY_H

#include "foundation/strings.h"

// Bytes of a reply line that are kept, NUL included; the rest of a longer line is dropped.
#define SMTPREPLY_LINESIZE 256

namespace SMTPREPLY {
// The leading decimal number of a reply line; 0 when it has none.
int Code(const char* line);
// A line of a multi-line reply that more lines follow: its fourth character is '-'.
bool IsContinuation(const char* line);
// Notes what an EHLO line offers: LOGIN and CRAM-MD5 when it names AUTH (any letter case).
void NoteAuth(const char* line, bool& login, bool& cramMd5);
// The CRAM-MD5 challenge of a 334 reply line: the Base64 text after the code, decoded.
STRING Challenge(const STRING& line);
}  // namespace SMTPREPLY

// One reply line, gathered from reads that each bring at most Room() bytes and stop after a
// line feed. A line longer than the kept part is read on to its end and the rest dropped, so
// that the next reply stays in step.
class SMTPLINE {
public:
  SMTPLINE() : Fill(0), Complete(false), Overlong(false) {}
  SMTPLINE(const SMTPLINE&) = delete;
  SMTPLINE& operator=(const SMTPLINE&) = delete;

  // Where the next read goes, and how many bytes it may bring.
  char* Target() { return Overlong ? Scratch : Kept + Fill; }
  int Room() const { return Overlong ? SMTPREPLY_LINESIZE - 1 : SMTPREPLY_LINESIZE - 1 - Fill; }
  // n (1 to Room()) bytes arrived at Target(); true once the line feed came.
  bool Took(int n);
  bool IsComplete() const { return Complete; }
  // The kept part without its CRs and line feed.
  STRING Text() const;

private:
  char Kept[SMTPREPLY_LINESIZE];
  char Scratch[SMTPREPLY_LINESIZE];
  int Fill;
  bool Complete;
  bool Overlong;
};

#endif
