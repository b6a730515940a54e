// EMAIL: delivery over SMTP (RFC 5321) with AUTH LOGIN or CRAM-MD5 (RFC 4954, RFC 2195).
#include <cstring>

#include "foundation/zolan.h"
#include "net/email.h"
#include "net/md5.h"
#include "net/smtpreply.h"
#include "net/tcpio.h"

namespace {

const int kCommandTimeout = 5000;
const int kDataEndTimeout = 20000;
// Reads are cut into short waits so that a dropped connection is noticed at once.
const int kReadSlice = 250;
// Message lines are gathered into writes of about this size.
const int kWriteBatch = 65536;

const char* kTimeoutText = "999 Timeout";

bool IsPositive(int code) { return code >= 200 && code <= 299; }

// How a command is sent: its reply does not become the error text (the reply to QUIT must
// not hide the one to the message), or it carries credentials and stays out of the log.
enum { CMD_KEEPERROR = 1, CMD_SECRET = 2 };

// One SMTP conversation on a connected device. Reply lines longer than the reply area are
// cut to it and the rest of the line is read and dropped, so the next reply stays in step.
class SMTPSESSION {
public:
  explicit SMTPSESSION(TCPIPIO& device) : Device(device), Error("") {}

  // Sends one command and reads its whole reply (continuation lines included, all within
  // timeoutMs); returns the code of the final line, 0 when none came. flags: CMD_...
  int Command(const STRING& command, int timeoutMs, int flags = 0, bool* login = nullptr,
              bool* cramMd5 = nullptr) {
    bool keepError = flags & CMD_KEEPERROR;
    bool written;
    if (flags & CMD_SECRET) {
      Logit("EMAIL::SendMail sends ******\n");
      written = Device.Write((command || "\r\n").c_str(), command.Length() + 2);
    } else {
      written = TCP::WriteCmd(&Device, command.c_str(), nullptr, 0, 0);
    }
    if (!written) {
      if (!keepError) Error = Device.GetInfo("LASTERRORSTRING");
      return 0;
    }
    return Reply(timeoutMs, login, cramMd5, keepError);
  }

  int Reply(int timeoutMs, bool* login = nullptr, bool* cramMd5 = nullptr,
            bool keepError = false) {
    DWORD start = GetTickCount();
    STRING line;
    for (;;) {
      DWORD elapsed = GetTickCount() - start;
      int left = elapsed >= DWORD(timeoutMs) ? 0 : timeoutMs - int(elapsed);
      int got = ReadLine(line, left);
      if (got != LINE_READ) {
        if (!keepError)
          Error = got == LINE_TIMEOUT ? STRING(kTimeoutText) : Device.GetInfo("LASTERRORSTRING");
        return 0;
      }
      if (!SMTPREPLY::IsContinuation(line.c_str())) break;
      if (login && cramMd5) SMTPREPLY::NoteAuth(line.c_str(), *login, *cramMd5);
    }
    int code = SMTPREPLY::Code(line.c_str());
    if (!keepError) {
      Error = line;
      if (code == 0) {
        Error = "999 Invalid reply: ";
        Error.Append(line);
      }
    }
    return code;
  }

  // Writes the message text after DATA: line by line with CR LF, trailing blanks and CRs
  // removed, a CR right after a line end skipped, and every line that begins with "."
  // given one more "." (the server removes it again).
  bool WriteMessage(const STRING& message) {
    const char* p = message.c_str();
    int length = message.Length();
    STRING batch(STRING::BLOCKSIZE, kWriteBatch + 1024);
    batch.Make(0);
    for (int begin = 0; begin < length;) {
      if (begin > 0 && p[begin] == '\r') begin++;
      const char* lf = static_cast<const char*>(memchr(p + begin, '\n', length - begin));
      int end = lf ? int(lf - p) : length;
      int e = end;
      while (e > begin && (p[e - 1] == ' ' || p[e - 1] == '\r')) e--;
      if (e > begin && p[begin] == '.') batch.AppendBytes(".", 1);
      batch.AppendBytes(p + begin, e - begin);
      batch.AppendBytes("\r\n", 2);
      if (batch.Length() >= kWriteBatch && !Flush(batch)) return false;
      begin = end + 1;
    }
    return Flush(batch);
  }

  const STRING& ErrorText() const { return Error; }

private:
  enum { LINE_READ, LINE_TIMEOUT, LINE_CLOSED };

  bool Flush(STRING& batch) {
    if (batch.Length() == 0) return true;
    bool ok = Device.Write(batch.c_str(), batch.Length());
    if (!ok) Error = Device.GetInfo("LASTERRORSTRING");
    batch.SetLength(0);
    return ok;
  }

  bool Online() { return Device.GetInfo("ONLINE") == "1"; }

  // One reply line without CRs and its LF, at most SMTPREPLY_LINESIZE - 1 characters.
  int ReadLine(STRING& line, int timeoutMs) {
    SMTPLINE gathered;
    DWORD start = GetTickCount();
    while (!gathered.IsComplete()) {
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= DWORD(timeoutMs)) break;
      int slice = timeoutMs - int(elapsed) < kReadSlice ? timeoutMs - int(elapsed) : kReadSlice;
      int n = gathered.Room();
      if (!Device.Read(gathered.Target(), &n, slice, "\n") || n <= 0) {
        if (!Online()) return LINE_CLOSED;
        continue;
      }
      gathered.Took(n);
    }
    if (!gathered.IsComplete()) return LINE_TIMEOUT;
    line = gathered.Text();
    Logit("EMAIL::SendMail reply %s\n", line.c_str());
    return LINE_READ;
  }

  TCPIPIO& Device;  // not owned
  STRING Error;
};

STRING Base64(const STRING& text) {
  STRING out;
  text.ToBase64(out, 0);
  return out.NotNull() ? out : STRING("");
}

// AUTH CRAM-MD5 when offered and allowed, else AUTH LOGIN when offered, else nothing.
bool Authenticate(const EMAIL& mail, SMTPSESSION& smtp, bool login, bool cramMd5,
                  int timeoutMs) {
  if (cramMd5 && mail.AllowCramMd5) {
    if (smtp.Command("AUTH CRAM-MD5", kCommandTimeout) != 334) return false;
    const STRING& reply = smtp.ErrorText();
    STRING challenge = SMTPREPLY::Challenge(reply);
    STRING digest, hex;
    digest = MD5::Hmac(mail.AuthPassword.c_str(), mail.AuthPassword.Length(),
                       challenge.NotNull() ? challenge.c_str() : "", challenge.Length());
    digest.ToHex(hex);
    return IsPositive(smtp.Command(Base64(mail.AuthUser || " " || hex), timeoutMs, CMD_SECRET));
  }
  if (!login) return true;
  return smtp.Command("AUTH LOGIN", kCommandTimeout) == 334 &&
         smtp.Command(Base64(mail.AuthUser), kCommandTimeout, CMD_SECRET) == 334 &&
         IsPositive(smtp.Command(Base64(mail.AuthPassword), timeoutMs, CMD_SECRET));
}

// The dialogue after the connection stands; 1 when the server took the message.
int Converse(const EMAIL& mail, SMTPSESSION& smtp, const STRING& message, int timeoutMs) {
  // A greeting other than 2xx (554: no service here) ends the attempt with its words.
  if (!IsPositive(smtp.Reply(timeoutMs))) return 0;

  bool anonymous = mail.Sender.IsEmpty() || mail.Sender == "anonymous";
  STRING argument = anonymous ? STRING(" anonymous") : " " || mail.GreetingDomain();
  bool login = false, cramMd5 = false;
  if (!IsPositive(smtp.Command("EHLO" || argument, kCommandTimeout, 0, &login, &cramMd5)))
    smtp.Command("HELO" || argument, kCommandTimeout);

  if (mail.AuthUser.NotEmpty() && mail.AuthPassword.NotEmpty() &&
      !Authenticate(mail, smtp, login, cramMd5, timeoutMs))
    return 0;

  STRING path = anonymous ? STRING("") : EMAIL::OneLine(mail.Sender);
  if (!IsPositive(smtp.Command("MAIL FROM:<" || path || ">", kCommandTimeout))) return 0;
  int code = 0;
  for (int i = 0; i < mail.Receivers.Count(); i++)
    code = smtp.Command("RCPT TO:<" || EMAIL::OneLine(mail.Receivers.Get(i)) || ">",
                        kCommandTimeout);
  if (!IsPositive(code)) return 0;
  code = smtp.Command("DATA", kCommandTimeout);
  if (code < 200 || code > 399) return 0;

  Logit("EMAIL::SendMail before writing the message\n");
  if (!smtp.WriteMessage(message)) return 0;
  if (!IsPositive(smtp.Command(".", kDataEndTimeout))) return 0;
  smtp.Command("QUIT", kCommandTimeout, CMD_KEEPERROR);
  return 1;
}

}  // namespace

STRING EMAIL::GreetingDomain() const {
  STRING domain = OneLine(HeloDomain);
  domain.Strip('B', " ");
  if (domain.IsEmpty() && Receivers.Count() > 0)
    domain = OneLine(Receivers.Get(0).GetToken(1, "@"));
  if (domain.IsEmpty()) domain = EMAIL_DEFAULT_DOMAIN;
  return domain;
}

int EMAIL::SendMail(const STRING& message, char* errorText, int size, int timeoutMs) {
  int result = 0;
  STRING error;
  {
    TCPIPIO device("", "", "");
    SMTPSESSION smtp(device);
    if (device.MakeCall((OneLine(SmtpHost) || ":smtp").c_str())) {
      result = Converse(*this, smtp, message, timeoutMs);
      device.DropCall();
      error = smtp.ErrorText();
    } else {
      error = device.GetInfo("LASTERRORSTRING");
      Logit("EMAIL::SendMail error: %s\n", error.c_str());
    }
  }
  if (errorText && size > 0) {
    memset(errorText, 0, size);
    if (error.NotNull()) strncpy(errorText, error.c_str(), size - 1);
  }
  Logit("EMAIL::SendMail result=%d, error=%s\n", result, error.NotNull() ? error.c_str() : "");
  return result;
}

int EMAIL::Send(char* errorText) {
  if (errorText) errorText[0] = 0;
  char reply[EMAIL_ERRORSIZE];
  int result = SendMail(CreateMailString(), reply, sizeof(reply), 15000);
  if (errorText) {
    strncpy(errorText, reply, EMAIL_ERRORSIZE - 1);
    errorText[EMAIL_ERRORSIZE - 1] = 0;
  }
  return result;
}
