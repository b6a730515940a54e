// SMTP replies as the mail dialogue reads them: the bytes arrive in pieces of varying size,
// each read ending after a line feed as the connection's reads do, and every complete line
// is read for its code, its continuation mark, the AUTH offers and a CRAM-MD5 challenge. A
// fault is anything the sanitizers catch, a kept line too long or still holding CR or LF, or
// a line that does not stop where its line feed came.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/zolan.h"
#include "net/smtpreply.h"

namespace {

void OnAssert(const char*, const char*) { abort(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  AssertSetObserver(OnAssert);
  // The first byte sets the largest piece the connection hands over at once.
  size_t piece = 1 + data[0] % 64 * 8 + (data[0] >> 6);
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  size_t left = size - 1;
  bool login = false, cramMd5 = false;
  while (left > 0) {
    SMTPLINE line;
    while (left > 0 && !line.IsComplete()) {
      size_t n = static_cast<size_t>(line.Room());
      if (n > piece) n = piece;
      if (n > left) n = left;
      const char* lf = static_cast<const char*>(memchr(bytes, '\n', n));
      if (lf) n = static_cast<size_t>(lf - bytes) + 1;
      memcpy(line.Target(), bytes, n);
      bool complete = line.Took(static_cast<int>(n));
      if (complete != (lf != nullptr)) abort();
      bytes += n;
      left -= n;
    }
    if (!line.IsComplete()) break;
    STRING text = line.Text();
    if (text.Length() >= SMTPREPLY_LINESIZE || strpbrk(text.c_str(), "\r\n")) abort();
    int code = SMTPREPLY::Code(text.c_str());
    if (code < 0) abort();
    if (SMTPREPLY::IsContinuation(text.c_str())) SMTPREPLY::NoteAuth(text.c_str(), login, cramMd5);
    if (code == 334) SMTPREPLY::Challenge(text);
  }
  return 0;
}
