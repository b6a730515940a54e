// EMAIL: one Internet mail message (headers, plain text, MIME attachments) and its delivery
// to an SMTP server over a TCPIPIO connection, with optional AUTH LOGIN or CRAM-MD5.
//
// The message text is composed without any network (CreateMailString), so it can be checked
// byte for byte; SendMail only carries a finished text. Every value that goes into a header
// line or an SMTP command is kept to one line: CR and LF inside it become blanks.
#ifndef ZOLAN_NET_EMAIL_H
#define ZOLAN_NET_EMAIL_H

#include <windows.h>

#include <ctime>

#include "foundation/stringarray.h"
#include "foundation/strings.h"
#include "net/smtpreply.h"

// Domain of the anonymous sender address and the greeting's last resort.
#define EMAIL_DEFAULT_DOMAIN "zolansoft.com"
// First boundary tried for a multipart message; "$" is appended while a part contains it.
#define EMAIL_BOUNDARY "----=_Zolan_Mime_Part_08154711"
// Size of the error-text area of EMAIL::Send, NUL included.
#define EMAIL_ERRORSIZE 256

class EMAIL {
public:
  EMAIL(const char* sender, const char* receiver, const char* subject, const char* text,
        const char* smtpHost);
  EMAIL(const EMAIL&) = delete;
  EMAIL& operator=(const EMAIL&) = delete;

  // Appends one MIME part; a null content type means "application/octet-stream".
  void AddAttachment(const char* contentType, const char* name, const STRING& data);
  STRING MakeBoundary() const;
  // The complete message, lines ended by CR LF.
  STRING CreateMailString() const;
  // The SMTP dialogue: 1 delivered, 0 not. The error area (size bytes, zero-filled first)
  // receives the last server reply line or the connection's error text.
  int SendMail(const STRING& message, char* errorText, int size, int timeoutMs);
  // CreateMailString and SendMail with a 15 s timeout; errorText (may be null) holds
  // EMAIL_ERRORSIZE bytes.
  int Send(char* errorText);

  // Replaces Text by the Blowfish-encrypted block (key length a multiple of 8), and with a
  // name attaches the same block; 1 done, 0 when the self-test failed (mail unchanged).
  int Encrypt(const char* key, const char* attachmentName);
  // Shows the mail in the send dialog under the title (null: the template's caption);
  // returns Sent (1 when a send succeeded).
  int SendDialog(int dialogId, const char* title);
  // Handler of the dialog's Send button; userValue is the EMAIL.
  static STRING OnSend(UINT_PTR userValue, HWND dialog, STRING value);

  // Pieces of the message format, pure so they can be checked alone.
  // "Sat, 12 Dec 2026 19:42:50 +0100" for the local time and the bias (UTC = local + bias).
  static STRING DateText(const struct tm& local, long biasMinutes);
  // " +0100": '+' for a negative bias, '-' otherwise (a zero offset reads -0000).
  static STRING ZoneText(long biasMinutes);
  // The value with every CR and LF turned into a blank.
  static STRING OneLine(const STRING& value);
  // Appends the body: each line of text cut at LF, without its line-end characters and
  // trailing blanks, inner CRs as blanks, and CR LF after each. Lines that begin with "."
  // stay as they are: SendMail stuffs them for the wire.
  static void AppendBody(STRING& out, const STRING& text);
  // The domain announced by EHLO/HELO: HeloDomain, else the first receiver's domain, else
  // EMAIL_DEFAULT_DOMAIN.
  STRING GreetingDomain() const;

  STRING Sender;
  STRING SenderName;
  STRING Subject;
  STRING SmtpHost;
  STRING AuthUser;
  STRING AuthPassword;
  STRING HeloDomain;
  STRING Text;
  STRINGARRAY Attachments;
  STRINGARRAY Receivers;
  int Sent;
  int AllowCramMd5;
};

#endif
