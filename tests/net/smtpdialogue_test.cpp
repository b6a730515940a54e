// The SMTP dialogue of EMAIL::SendMail against a scripted loopback server: capabilities,
// HELO fallback, AUTH LOGIN and CRAM-MD5, several receivers, rejected commands, overlong and
// code-less replies, stalls, dropped connections and a closed port.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "net/email.h"
#include "smtppeer.h"
#include "support/assertrecorder.h"

namespace {

typedef std::vector<std::string> LINES;

const char* kMessage = "Subject: t\r\n\r\n.x\r\n.\r\nend  \r\nlast";
// The message as the server reads it before removing the stuffed dots.
const LINES kData = {"Subject: t", "", "..x", "..", "end", "last", "."};

struct CASE {
  const char* scenario;
  const char* user;       // AuthUser (AuthPassword "secret", or the CRAM secret for "tim")
  int allowCram;
  std::vector<const char*> receivers;
  int result;
  std::string error;      // the whole error text
  LINES commands;         // the client's lines, the message lines left out
  int timeoutMs = 15000;
};

void PrintTo(const CASE& c, std::ostream* os) { *os << c.scenario; }

LINES Commands(const LINES& transcript) {
  LINES out;
  bool inData = false;
  for (const std::string& line : transcript) {
    if (inData) {
      inData = line != ".";
      if (inData) continue;
    }
    out.push_back(line);
    if (line == "DATA") inData = true;
  }
  return out;
}

const LINES kSent = {"MAIL FROM:<s@a.example>", "RCPT TO:<r@b.example>", "DATA", ".", "QUIT"};

LINES Join(LINES a, const LINES& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SmtpDialogue : public ::testing::TestWithParam<CASE> {};

TEST_P(SmtpDialogue, Runs) {
  const CASE& c = GetParam();
  SMTPPEER peer(c.scenario);
  ASSERT_NE(0, peer.Port()) << "the scripted server did not start";
  EMAIL mail("s@a.example", c.receivers.empty() ? "r@b.example" : c.receivers[0], "t", "x",
             peer.Host().c_str());
  for (size_t i = 1; i < c.receivers.size(); i++) mail.Receivers.Add(STRING(c.receivers[i]));
  if (c.user) {
    mail.AuthUser = c.user;
    mail.AuthPassword = std::string(c.user) == "tim" ? "tanstaaftanstaaf" : "secret";
  }
  mail.AllowCramMd5 = c.allowCram;
  char error[EMAIL_ERRORSIZE];
  memset(error, 'X', sizeof(error));
  LOGCAPTURE log("dialogue.log");
  EXPECT_EQ(c.result, mail.SendMail(STRING(kMessage), error, sizeof(error), c.timeoutMs));
  EXPECT_EQ(c.error, error);
  // Credentials never reach the log, not even in base64.
  std::string logged = log.Text();
  EXPECT_NE(std::string::npos, logged.find("EMAIL::SendMail")) << "no log written";
  for (const char* secret : {"c2VjcmV0", "dGltIGI5", "secret"})
    EXPECT_EQ(std::string::npos, logged.find(secret)) << secret;
  LINES transcript = peer.Transcript();
  EXPECT_EQ(c.commands, Commands(transcript));
  if (c.result) {
    LINES data(std::find(transcript.begin(), transcript.end(), "DATA") + 1, transcript.end());
    data.resize(data.size() - 1);  // QUIT
    EXPECT_EQ(kData, data);
  }
}

const LINES kEhlo = {"EHLO b.example"};
const std::string kLong600 = "550 " + std::string(600, 'y');

INSTANTIATE_TEST_SUITE_P(
    Scripted, SmtpDialogue,
    ::testing::Values(
        CASE{"plain", nullptr, 0, {}, 1, "250 message queued", Join(kEhlo, kSent)},
        // No capabilities: the credentials are kept back.
        CASE{"plain", "zolan", 0, {}, 1, "250 message queued", Join(kEhlo, kSent)},
        CASE{"auth-continuation", "zolan", 0, {}, 1, "250 message queued",
             Join({"EHLO b.example", "AUTH LOGIN", "em9sYW4=", "c2VjcmV0"}, kSent)},
        // AUTH named only on the final line of the reply is not an offer.
        CASE{"auth-final-line", "zolan", 0, {}, 1, "250 message queued", Join(kEhlo, kSent)},
        CASE{"auth-535", "zolan", 0, {}, 0, "535 5.7.8 Authentication credentials invalid",
             {"EHLO b.example", "AUTH LOGIN", "em9sYW4=", "c2VjcmV0"}},
        CASE{"cram", "tim", 1, {}, 1, "250 message queued",
             Join({"EHLO b.example", "AUTH CRAM-MD5",
                   "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw"},
                  kSent)},
        // CRAM-MD5 offered but not allowed: LOGIN.
        CASE{"cram", "zolan", 0, {}, 1, "250 message queued",
             Join({"EHLO b.example", "AUTH LOGIN", "em9sYW4=", "c2VjcmV0"}, kSent)},
        CASE{"ehlo-502", nullptr, 0, {}, 1, "250 message queued",
             Join({"EHLO b.example", "HELO b.example"}, kSent)},
        CASE{"rcpt-550-first", nullptr, 0, {"first@b.example", "second@c.example"}, 1,
             "250 message queued",
             {"EHLO b.example", "MAIL FROM:<s@a.example>", "RCPT TO:<first@b.example>",
              "RCPT TO:<second@c.example>", "DATA", ".", "QUIT"}},
        CASE{"rcpt-550-last", nullptr, 0, {"first@b.example", "second@c.example"}, 0,
             "550 5.1.1 second: no such user",
             {"EHLO b.example", "MAIL FROM:<s@a.example>", "RCPT TO:<first@b.example>",
              "RCPT TO:<second@c.example>"}},
        CASE{"multiline-mail", nullptr, 0, {}, 1, "250 message queued", Join(kEhlo, kSent)},
        // The 600-character reply to MAIL is cut and its rest dropped, so the RCPT reply is
        // read in step; the error text is the first 255 characters.
        CASE{"long-reply", nullptr, 0, {}, 0, kLong600.substr(0, 255),
             {"EHLO b.example", "MAIL FROM:<s@a.example>", "RCPT TO:<r@b.example>"}},
        CASE{"no-code", nullptr, 0, {}, 0, "999 Invalid reply: nonsense",
             {"EHLO b.example", "HELO b.example", "MAIL FROM:<s@a.example>"}},
        CASE{"greeting-554", nullptr, 0, {}, 0, "554 no service here", {}},
        CASE{"stall-greeting", nullptr, 0, {}, 0, "999 Timeout", {}, 1500},
        CASE{"stall-mail", nullptr, 0, {}, 0, "999 Timeout",
             {"EHLO b.example", "MAIL FROM:<s@a.example>"}},
        CASE{"drop-mid-ehlo", nullptr, 0, {}, 0, "Remote disconnected", {"EHLO b.example"}},
        CASE{"drop-at-rcpt", nullptr, 0, {}, 0, "Remote disconnected",
             {"EHLO b.example", "MAIL FROM:<s@a.example>", "RCPT TO:<r@b.example>"}}),
    [](const ::testing::TestParamInfo<CASE>& info) {
      std::string name = std::to_string(info.index) + "_" + info.param.scenario;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

// Timeouts bound every wait: a silent server costs the command's timeout, a dropped
// connection is noticed at once.
TEST(SmtpDialogueTimes, SilentAndDroppingServersEndInTime) {
  struct {
    const char* scenario;
    int timeoutMs;
    DWORD atLeast, atMost;
  } cases[] = {{"stall-greeting", 1500, 1400, 4000},
               {"stall-mail", 1500, 4900, 8000},
               {"drop-at-rcpt", 15000, 0, 3000}};
  for (const auto& c : cases) {
    SMTPPEER peer(c.scenario);
    ASSERT_NE(0, peer.Port());
    EMAIL mail("s@a.example", "r@b.example", "t", "x", peer.Host().c_str());
    char error[EMAIL_ERRORSIZE];
    DWORD start = GetTickCount();
    EXPECT_EQ(0, mail.SendMail(STRING("x"), error, sizeof(error), c.timeoutMs));
    DWORD took = GetTickCount() - start;
    EXPECT_GE(took, c.atLeast) << c.scenario;
    EXPECT_LE(took, c.atMost) << c.scenario;
  }
}

TEST(SmtpDialogueConnect, ClosedPortAndUnknownHost) {
  EMAIL mail("s@a.example", "r@b.example", "t", "x", ("127.0.0.1 " + std::to_string(ClosedPort())).c_str());
  char error[EMAIL_ERRORSIZE];
  EXPECT_EQ(0, mail.Send(error));
  EXPECT_STREQ("No response", error);
  mail.SmtpHost = "no-such-host.invalid";
  EXPECT_EQ(0, mail.Send(error));
  EXPECT_STREQ("Host not found", error);
}

// Greeting argument and envelope sender: the anonymous sender, HeloDomain, and values with
// line breaks that must not start commands of their own; the host given by name or address,
// with a colon or a blank before the port.
TEST(SmtpDialogueCommands, AnonymousHeloDomainAndLineBreaks) {
  struct {
    const char* host;  // "%d" for the port
    const char* sender;
    const char* helo;
    const char* receiver;
    LINES commands;
  } cases[] = {
      {"localhost:%d", "AnonYmous", "", "r@b.example",
       {"EHLO anonymous", "MAIL FROM:<>", "RCPT TO:<r@b.example>", "DATA", ".", "QUIT"}},
      {"127.0.0.1 %d", "s@a.example", "  my.example ", "r@b.example",
       {"EHLO my.example", "MAIL FROM:<s@a.example>", "RCPT TO:<r@b.example>", "DATA", ".",
        "QUIT"}},
      {"localhost %d", "s@a.example", "", "nodomain",
       {"EHLO " EMAIL_DEFAULT_DOMAIN, "MAIL FROM:<s@a.example>", "RCPT TO:<nodomain>", "DATA",
        ".", "QUIT"}},
      {"127.0.0.1:%d", "s@a.example\r\nRSET", "evil\r\nRSET", "r@b.example\nRSET",
       {"EHLO evil  RSET", "MAIL FROM:<s@a.example  RSET>", "RCPT TO:<r@b.example RSET>", "DATA",
        ".", "QUIT"}},
  };
  for (const auto& c : cases) {
    SMTPPEER peer("plain");
    ASSERT_NE(0, peer.Port());
    char host[64];
    snprintf(host, sizeof(host), c.host, peer.Port());
    EMAIL mail(c.sender, c.receiver, "t", "x", host);
    mail.HeloDomain = c.helo;
    char error[EMAIL_ERRORSIZE];
    EXPECT_EQ(1, mail.SendMail(STRING("x"), error, sizeof(error), 15000)) << host << ": " << error;
    EXPECT_EQ(c.commands, Commands(peer.Transcript())) << host;
  }
}

}  // namespace
