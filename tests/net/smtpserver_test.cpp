// Mail delivered to a real SMTP server on loopback (aiosmtpd, AUTH LOGIN required): the bytes
// it received, after removing the stuffed dots, are the message that was composed, and the
// attachment decodes to the data that was attached.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "net/email.h"
#include "smtppeer.h"

namespace {

// Copies Length() bytes rather than stopping at a zero, so binary attachments compare exactly; a
// null STRING becomes "(null)".
std::string Bytes(const STRING& s) { return s.NotNull() ? std::string(s.c_str(), s.Length()) : "(null)"; }

class SmtpServer : public ::testing::Test {
protected:
  // One server serves the whole suite and numbers messages across tests, so each test finds its
  // own through the number in the reply.
  static void SetUpTestSuite() { server = new SMTPPEER("aiosmtpd"); }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // Asserting here stops every test early if the server did not start.
  void SetUp() override { ASSERT_NE(0, server->Port()) << "aiosmtpd did not start"; }

  // The caller owns the returned EMAIL; the credentials are the login the server requires.
  static EMAIL* Mail(const char* text) {
    EMAIL* mail = new EMAIL("Sender@A.example", "first@b.example", "Round trip", text,
                            server->Host().c_str());
    mail->AuthUser = "zolan";
    mail->AuthPassword = "secret";
    return mail;
  }

  // The number of the message the server accepted, from its reply; 0 when it refused.
  static int Accepted(const char* reply) {
    // 15 is the length of "250 OK message ", so atoi reads the number after it, e.g. "250 OK
    // message 3" gives 3.
    const char* p = strstr(reply, "250 OK message ");
    return p ? atoi(p + 15) : 0;
  }

  static SMTPPEER* server;
};
SMTPPEER* SmtpServer::server = nullptr;

// The content of the attachment called name, decoded.
std::string Attachment(const std::string& message, const std::string& name) {
  // The encoded body starts after the filename line and the blank line, and runs to the next
  // "\r\n--" boundary.
  std::string head = "filename=\"" + name + "\"\r\n\r\n";
  size_t begin = message.find(head);
  if (begin == std::string::npos) return "(no attachment " + name + ")";
  begin += head.size();
  size_t end = message.find("\r\n--", begin);
  STRING decoded;
  STRING(message.data() + begin, int(end - begin)).FromBase64(decoded);
  return Bytes(decoded);
}

TEST_F(SmtpServer, MessageWithDotLinesAndBinaryAttachmentArrivesUnchanged) {
  std::unique_ptr<EMAIL> mail(Mail(".hidden\n.\n..two dots\nplain  \r\nlast line"));
  mail->Receivers.Add(STRING("second@c.example"));
  std::string data;
  // 1024 bytes cover every byte value, zero included, four times.
  for (int i = 0; i < 1024; i++) data += char(i & 255);
  mail->AddAttachment("application/octet-stream", "all.bin", STRING(data.data(), int(data.size())));
  mail->AddAttachment("text/plain", "note.txt", STRING(".starts with a dot\r\n"));
  STRING message = mail->CreateMailString();

  char reply[EMAIL_ERRORSIZE];
  ASSERT_EQ(1, mail->SendMail(message, reply, sizeof(reply), 15000)) << reply;
  int n = Accepted(reply);
  ASSERT_NE(0, n) << reply;
  std::string received = server->Message(n);
  // Equality with the composed bytes shows that the server's dot removal exactly undoes SendMail's
  // dot stuffing.
  EXPECT_EQ(Bytes(message), received);
  // Bare "\n" becomes CRLF, the two blanks after "plain" are gone, and leading dots arrive as
  // written.
  EXPECT_NE(std::string::npos, received.find("\r\n.hidden\r\n.\r\n..two dots\r\nplain\r\nlast line\r\n"));
  EXPECT_EQ(data, Attachment(received, "all.bin"));
  EXPECT_EQ(".starts with a dot\r\n", Attachment(received, "note.txt"));
  // The envelope keeps the sender's capitals and lists both receivers and the login.
  EXPECT_EQ("{\"from\": \"Sender@A.example\", \"to\": [\"first@b.example\", \"second@c.example\"], "
            "\"login\": \"zolan\"}",
            server->Envelope(n));
}

TEST_F(SmtpServer, OneMegabyteTextArrivesUnchanged) {
  std::string text;
  // Every seventh line starts with a dot and lines run from 0 to 149 letters; the loop stops once
  // the text reaches 1048576 bytes, so it may end a little above.
  for (int i = 0; text.size() < 1048576; i++) {
    if (i % 7 == 0) text += ".";
    text += "line " + std::to_string(i) + " " + std::string(i % 150, char('a' + i % 26)) + "\n";
  }
  std::unique_ptr<EMAIL> mail(Mail(text.c_str()));
  STRING message = mail->CreateMailString();
  char reply[EMAIL_ERRORSIZE];
  ASSERT_EQ(1, mail->SendMail(message, reply, sizeof(reply), 15000)) << reply;
  EXPECT_EQ(Bytes(message), server->Message(Accepted(reply)));
}

TEST_F(SmtpServer, SendComposesAndDelivers) {
  std::unique_ptr<EMAIL> mail(Mail("Hello\nworld"));
  char reply[EMAIL_ERRORSIZE];
  ASSERT_EQ(1, mail->Send(reply)) << reply;
  std::string received = server->Message(Accepted(reply));
  // Send composes the headers itself, with From, To and Date first in the message.
  EXPECT_EQ(0u, received.find("From: Sender@A.example\r\nTo: first@b.example\r\nDate: ")) << received;
  EXPECT_NE(std::string::npos, received.find("\r\nSubject: Round trip\r\n\r\nHello\r\nworld\r\n\r\n"));
}

TEST_F(SmtpServer, RefusedLoginAndMissingLoginReportTheServersWords) {
  struct {
    const char* user;
    const char* password;
    const char* error;
  } cases[] = {{"zolan", "wrong", "535 5.7.8 Authentication credentials invalid"},
               {"", "", "530 5.7.0 Authentication required"}};
  for (const auto& c : cases) {
    std::unique_ptr<EMAIL> mail(Mail("text"));
    mail->AuthUser = c.user;
    mail->AuthPassword = c.password;
    char reply[EMAIL_ERRORSIZE];
    EXPECT_EQ(0, mail->Send(reply));
    EXPECT_STREQ(c.error, reply);
  }
}

}  // namespace
