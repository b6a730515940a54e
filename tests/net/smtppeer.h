// SMTPPEER: a loopback SMTP server for one test, run by smtppeer.py (beside this file) as a
// Unix program started from Wine. Wine gives no handle for a Unix process, so the peer is
// steered through files in its folder: it writes "port" when it listens, a scripted peer
// writes "transcript.txt" and "done" after its one connection, and the aiosmtpd peer ends
// when "stop" appears. Every peer also ends by itself after a while.
#ifndef ZOLAN_TESTS_SMTPPEER_H
#define ZOLAN_TESTS_SMTPPEER_H

#include <string>
#include <vector>

#include "support/testfiles.h"

class SMTPPEER {
public:
  // scenario: "aiosmtpd" or one of the scripted scenarios of smtppeer.py.
  explicit SMTPPEER(const std::string& scenario);
  ~SMTPPEER();
  SMTPPEER(const SMTPPEER&) = delete;
  SMTPPEER& operator=(const SMTPPEER&) = delete;

  // 0 when the peer did not come up.
  int Port() const { return port; }
  // "127.0.0.1:port", the SmtpHost of the mail.
  std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
  // Scripted peer: the lines the client sent, once the connection is over.
  std::vector<std::string> Transcript();
  // aiosmtpd peer: the received message n (from 1) and its envelope; "(missing)" when the
  // file did not come.
  std::string Message(int n);
  std::string Envelope(int n);
  const SCRATCH& Folder() const { return folder; }

  // Python program for the peers, run through Wine's Z: drive.
  static std::string PythonCommand(const std::string& arguments);

private:
  bool WaitFile(const std::string& name, unsigned timeoutMs) const;

  SCRATCH folder;
  bool scripted;
  int port = 0;
};

// A loopback port that nobody listens on.
int ClosedPort();

#endif
