// EMAIL: the encrypted mail text (Blowfish-CBC written as hexadecimal lines between two
// marker lines) and the send-mail dialog with its Send button.
#include <cstring>
#include <memory>
#include <new>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "net/crypto.h"
#include "net/email.h"
#include "resids.h"
#include "ui/datadialogs.h"
#include "ui/wincontrols.h"
#include "ui/winmisc.h"

namespace {

// Marker lines that frame the hexadecimal cipher lines in the encrypted Text; both end in CR LF,
// so each stands on a line of its own.
const char* kBegin = "ZOLAN ENCRYPTED EMAIL -- BEGIN\r\n";
const char* kEnd = "ZOLAN ENCRYPTED EMAIL -- END\r\n";
// Byte that pads the plain text up to the next multiple of 8; Encrypt always adds at least one of
// them.
const unsigned char kFill = 0x40;

// Texts of the Send button, one "|" list per language: prompt title and text, sending,
// sent, error prefix, error message ("$error" replaced), new Cancel caption.
enum { TEXT_PROMPTTITLE, TEXT_PROMPT, TEXT_SENDING, TEXT_SENT, TEXT_ERROR, TEXT_FAILED, TEXT_DONE };
// OnSend picks the fields by index with GetToken on "|", so their order must follow the TEXT_ enum
// above.
const char* kTextsEnglish =
    "Internet Connection|Please press OK when an Internet connection is available|Sending mail "
    "...|Your mail has been sent. Thank you!|Error: |An error occurred ($error)!\r\rPlease try "
    "the send button again or use fax/mail or your own email program to send the text.|Done";
// Same fields in the same order as kTextsEnglish; OnSend uses it when gLanguageId equals
// kLanguageGerman.
const char* kTextsGerman =
    "Internet Verbindung|Bitte klicken Sie auf OK, wenn Sie eine Internetverbindung hergestellt "
    "haben.|Sende eMail ...|Die eMail wurde verschickt. Vielen Dank!|Fehler: |Es ist ein Fehler "
    "aufgetreten ($error).\r\rBitte versuchen Sie es noch einmal oder schicken Sie den Text per "
    "Post, Fax oder mit Ihrem eigenen eMail Programm.|Fertig";
const int kLanguageGerman = 7;

// A null STRING from the control becomes an empty one, so callers can take Length and assign it
// without a check.
STRING ItemText(HWND dialog, int id) {
  STRING text = CONTROL(dialog, id).GetText();
  return text.NotNull() ? text : STRING("");
}

void EnableItem(HWND dialog, int id, BOOL on) { EnableWindow(GetDlgItem(dialog, id), on); }

}  // namespace

int EMAIL::Encrypt(const char* key, const char* attachmentName) {
  int n = Text.NotNull() ? Text.Length() : 0;
  // The padded length is always the next multiple of 8 above n: n = 13 gives p = 16 (3 fill
  // bytes), and n = 16 gives p = 24 (8 fill bytes).
  int p = n / 8 * 8 + 8;
  // Both buffers start zeroed; if either allocation fails, Text is left untouched and 0 is
  // returned.
  std::unique_ptr<unsigned char[]> a(new (std::nothrow) unsigned char[p]());
  std::unique_ptr<unsigned char[]> b(new (std::nothrow) unsigned char[p]());
  if (!a || !b) {
    ASSERT(FALSE, "");
    return 0;
  }
  if (n) memcpy(a.get(), Text.c_str(), n);
  memset(a.get() + n, kFill, p - n);

  // A null key is passed as an empty string.
  BLOWFISH fish(key ? key : "", -1);
  fish.Encrypt(a.get(), a.get(), p);
  // The receiving side has only the cipher text: make sure it gives the text back.
  fish.Decrypt(a.get(), b.get(), p);
  // Only the first n bytes are compared, because the padding is not part of Text; an empty text
  // skips the check.
  if (n && memcmp(b.get(), Text.c_str(), n) != 0) return 0;

  // The new Text is an empty line, the begin marker, the hex lines of all p cipher bytes, and then
  // the end marker.
  Text = STRING("\r\n") || kBegin || HexLines(a.get(), p) || kEnd;
  // The attachment carries the same framed hexadecimal text as the body, not the raw cipher bytes.
  if (attachmentName) AddAttachment("application/octet-stream", attachmentName, Text);
  return 1;
}

// The dialog edits copies of the fields; only OnSend writes them back into the EMAIL, so closing
// without sending leaves the mail as it was.
int EMAIL::SendDialog(int dialogId, const char* title) {
  // Only the first receiver is shown; with no receivers the field starts empty.
  STRING to = Receivers.Count() > 0 ? Receivers.Get(0) : STRING("");
  STRING from = Sender, subject = Subject, text = Text, button("");
  DATADIALOGBOX box(dialogId, nullptr, nullptr);
  if (title) SetWindowTextA(box.Hwnd(), title);
  box.AddItem(new ENTRYDATADIALOGITEM(IDC_SENDMAIL_TO, &to, 128));
  box.AddItem(new ENTRYDATADIALOGITEM(IDC_SENDMAIL_FROM, &from, 128));
  box.AddItem(new ENTRYDATADIALOGITEM(IDC_SENDMAIL_SUBJECT, &subject, 128));
  box.AddItem(new ENTRYDATADIALOGITEM(IDC_SENDMAIL_TEXT, &text, 8192));
  // The EMAIL's address travels as the user value, so the static OnSend can reach this object.
  box.AddItem(new PUSHDATADIALOGITEM(IDC_SENDMAIL_SEND, &button, EMAIL::OnSend, UINT_PTR(this)));

  SendDlgItemMessageA(box.Hwnd(), IDC_SENDMAIL_TO, EM_SETREADONLY, TRUE, 0);
  // With this style, Enter in the text field starts a new line instead of pressing the default
  // button.
  CONTROL(box.Hwnd(), IDC_SENDMAIL_TEXT).AddStyle(ES_WANTRETURN);
  SetDlgItemTextA(box.Hwnd(), IDCANCEL, gLanguageId == kLanguageGerman ? "Abbruch" : "Cancel");

  // The mail is ready: the user reads it over and sends it with Enter.
  PostMessageA(box.Hwnd(), WM_NEXTDLGCTL, WPARAM(GetDlgItem(box.Hwnd(), IDC_SENDMAIL_SEND)), TRUE);

  // Cleared before Run, so only a send made from this dialog counts in the result.
  Sent = 0;
  box.Run();
  Logit("EMAIL::SendDialog id=%d, sent=%d\n", dialogId, Sent);
  return Sent;
}

STRING EMAIL::OnSend(UINT_PTR userValue, HWND dialog, STRING value) {
  EMAIL* mail = reinterpret_cast<EMAIL*>(userValue);
  STRING texts(gLanguageId == kLanguageGerman ? kTextsGerman : kTextsEnglish);
  // Makes sure slot 0 exists before it is overwritten with the To field.
  if (mail->Receivers.Count() == 0) mail->Receivers.Add(STRING(""));
  mail->Receivers.Get(0) = ItemText(dialog, IDC_SENDMAIL_TO);
  mail->Sender = ItemText(dialog, IDC_SENDMAIL_FROM);
  mail->Subject = ItemText(dialog, IDC_SENDMAIL_SUBJECT);
  mail->Text = ItemText(dialog, IDC_SENDMAIL_TEXT);
  char error[EMAIL_ERRORSIZE] = {};

  // Both buttons stay disabled while the send blocks this thread.
  EnableItem(dialog, IDC_SENDMAIL_SEND, FALSE);
  EnableItem(dialog, IDCANCEL, FALSE);
  // A text shorter than 4 characters is not sent: Send stays disabled, and only Cancel is enabled
  // again and renamed.
  if (mail->Text.Length() >= 4) {
    WINZOLAN::InfoMsgBox(nullptr, texts.GetToken(TEXT_PROMPTTITLE, "|").c_str(),
                         texts.GetToken(TEXT_PROMPT, "|").c_str());
    SetDlgItemTextA(dialog, IDC_SENDMAIL_STATUS, texts.GetToken(TEXT_SENDING, "|").c_str());
    // The dialog takes no messages while the mail goes out: show the status line now.
    UpdateWindow(GetDlgItem(dialog, IDC_SENDMAIL_STATUS));
    STRING title = WINDOW(dialog).GetText();
    // On failure, error holds the last server reply line or the connection's error text.
    if (mail->Send(error)) {
      STRING sent = texts.GetToken(TEXT_SENT, "|");
      SetDlgItemTextA(dialog, IDC_SENDMAIL_STATUS, sent.c_str());
      WINZOLAN::InfoMsgBox(dialog, title.c_str(), sent.c_str());
      mail->Sent = 1;
    } else {
      STRING message = texts.GetToken(TEXT_FAILED, "|");
      // Only the first "$error" is replaced.
      message.Replace("$error", error, 1);
      STRING status = texts.GetToken(TEXT_ERROR, "|") || error;
      SetDlgItemTextA(dialog, IDC_SENDMAIL_STATUS, status.c_str());
      WINZOLAN::ErrorMsgBox(dialog, title.c_str(), message.c_str());
      // Send is enabled again only after a failure, so a delivered mail cannot go out twice.
      EnableItem(dialog, IDC_SENDMAIL_SEND, TRUE);
    }
  }
  EnableItem(dialog, IDCANCEL, TRUE);
  // Whatever the outcome, Cancel now reads "Done" or "Fertig".
  SetDlgItemTextA(dialog, IDCANCEL, texts.GetToken(TEXT_DONE, "|").c_str());
  Logit("EMAIL::OnSend sent=%d, error=%s\n", mail->Sent, error);
  return value;
}
