// Sends one mail with an attachment of the given size through EMAIL (attaching, composition
// and SMTP delivery with AUTH LOGIN) and prints the times; writes the message it sent to a file, so
// that another client can send the very same bytes for comparison:
//
//   mailbench.exe <smtp host:port> <user> <password> <attachment MB> <message file>
//
// Output: "compose <s>", "send <s>", "total <s>" (seconds), one a line; exit code 0 when
// the server accepted the mail.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "net/email.h"

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(to.QuadPart - from.QuadPart) / double(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: mailbench <host:port> <user> <password> <MB> <message file>\n");
    return 2;
  }
  setvbuf(stdout, nullptr, _IONBF, 0);
  int size = atoi(argv[4]) * 1048576;
  STRING data;
  data.Make(size);
  // Bytes that do not compress or repeat in short cycles (a linear congruential sequence).
  unsigned x = 12345;
  for (int i = 0; i < size; i++) {
    x = x * 1103515245u + 12345u;
    data.Data()[i] = char(x >> 23);
  }
  EMAIL mail("bench@zolansoft.com", "orders@example.com", "Benchmark",
             "A mail with a large attachment.\n", argv[1]);
  mail.AuthUser = argv[2];
  mail.AuthPassword = argv[3];

  LARGE_INTEGER t0, t1, t2;
  QueryPerformanceCounter(&t0);
  mail.AddAttachment("application/octet-stream", "data.bin", data);
  STRING message = mail.CreateMailString();
  QueryPerformanceCounter(&t1);
  char error[EMAIL_ERRORSIZE];
  int sent = mail.SendMail(message, error, sizeof(error), 15000);
  QueryPerformanceCounter(&t2);

  printf("compose %.3f\nsend %.3f\ntotal %.3f\n", Seconds(t0, t1), Seconds(t1, t2), Seconds(t0, t2));
  if (!sent) fprintf(stderr, "mailbench: not sent: %s\n", error);
  message.Save(argv[5], "wb");
  return sent ? 0 : 1;
}
