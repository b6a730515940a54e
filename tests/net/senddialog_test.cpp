// The send-mail dialog (template 2090 of the language libraries) driven as a user would:
// fields, the connection prompt, a send that succeeds or fails, a text too short to send,
// English and German texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "net/email.h"
#include "resids.h"
#include "smtppeer.h"
#include "support/languagelibrary.h"
#include "support/windriver.h"

namespace {

using namespace windriver;

const char* kTitle = "Order mail";
const DWORD kSlow = 60000;  // a send on a loaded machine

// What the user saw, read by the driver while the dialog ran.
struct SEEN {
  bool found = false;
  std::string to, from, subject, text, cancelBefore;
  bool toReadOnly = false, textWantsReturn = false;
  std::string prompt;   // caption|text of the connection prompt, empty when none came
  std::string outcome;  // caption|text of the box after the send, empty when none came
  std::string status, cancelAfter;
  bool sendEnabled = true, cancelEnabled = false;
};

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = kSlow) {
  for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20))
    if (condition()) return true;
  return condition();
}

std::string Answer(HWND box) {
  if (!box) return "";
  std::string seen = GetText(box) + "|" + BoxText(box);
  Click(box, IDOK);
  WaitGone(box);
  return seen;
}

// Reads the dialog, types the text and subject (when given), presses Send, answers the
// boxes, reads the result and closes the dialog with Cancel/Done.
void Drive(DWORD thread, const char* text, const char* subject, const char* doneCaption,
           bool expectPrompt, SEEN* seen) {
  HWND dialog = FindTopWindow(Query::Dialog().Thread(thread).Title(kTitle, true), kSlow);
  seen->found = dialog != nullptr;
  if (!dialog) return;
  seen->to = GetText(dialog, IDC_SENDMAIL_TO);
  seen->from = GetText(dialog, IDC_SENDMAIL_FROM);
  seen->subject = GetText(dialog, IDC_SENDMAIL_SUBJECT);
  seen->text = GetText(dialog, IDC_SENDMAIL_TEXT);
  seen->cancelBefore = GetText(dialog, IDCANCEL);
  seen->toReadOnly = GetWindowLongA(FindControl(dialog, IDC_SENDMAIL_TO), GWL_STYLE) & ES_READONLY;
  seen->textWantsReturn =
      GetWindowLongA(FindControl(dialog, IDC_SENDMAIL_TEXT), GWL_STYLE) & ES_WANTRETURN;
  if (text) SetText(dialog, IDC_SENDMAIL_TEXT, text);
  if (subject) SetText(dialog, IDC_SENDMAIL_SUBJECT, subject);

  Click(dialog, IDC_SENDMAIL_SEND);
  Query boxes = Query::Dialog().Thread(thread).Except(dialog);
  if (expectPrompt) {
    seen->prompt = Answer(FindTopWindow(boxes, kSlow));
    seen->outcome = Answer(FindTopWindow(boxes, kSlow));
  }
  WaitFor([&] { return GetText(dialog, IDCANCEL) == doneCaption; });
  seen->status = GetText(dialog, IDC_SENDMAIL_STATUS);
  seen->cancelAfter = GetText(dialog, IDCANCEL);
  seen->sendEnabled = IsWindowEnabled(FindControl(dialog, IDC_SENDMAIL_SEND));
  seen->cancelEnabled = IsWindowEnabled(FindControl(dialog, IDCANCEL));
  Click(dialog, IDCANCEL);
  if (!WaitGone(dialog)) DismissDialogs(thread);
}

struct CASE {
  const char* name;
  const char* library;
  int languageId;
  const char* peer;  // "aiosmtpd", a scripted scenario, or "closed"
  const char* text;
  int sent;
  const char* cancelBefore;
  std::string prompt, outcome, status;
  const char* done;
  bool sendEnabled;
};

void PrintTo(const CASE& c, std::ostream* os) { *os << c.name; }

const std::string kPromptEn =
    "Internet Connection|Please press OK when an Internet connection is available";
const std::string kPromptDe =
    "Internet Verbindung|Bitte klicken Sie auf OK, wenn Sie eine Internetverbindung hergestellt "
    "haben.";
const std::string kSentEn = "Your mail has been sent. Thank you!";
const std::string kSentDe = "Die eMail wurde verschickt. Vielen Dank!";

const CASE kCases[] = {
    {"EnglishSent", "setupenglish.dll", 9, "aiosmtpd", "Two items, please.\r\nThanks", 1,
     "Cancel", kPromptEn, std::string(kTitle) + "|" + kSentEn, kSentEn, "Done", false},
    {"EnglishRefused", "setupenglish.dll", 9, "rcpt-550-first", "Two items, please.", 0,
     "Cancel", kPromptEn,
     std::string(kTitle) + "|An error occurred (550 5.1.1 first: no such user)!\r\rPlease try "
                           "the send button again or use fax/mail or your own email program to "
                           "send the text.",
     "Error: 550 5.1.1 first: no such user", "Done", true},
    {"EnglishTooShort", "setupenglish.dll", 9, "closed", "abc", 0, "Cancel", "", "", "", "Done",
     false},
    {"GermanSent", "setupgerman.dll", 7, "aiosmtpd", "Zwei Stueck, bitte.", 1, "Abbruch",
     kPromptDe, std::string(kTitle) + "|" + kSentDe, kSentDe, "Fertig", false},
    {"GermanNoConnection", "setupgerman.dll", 7, "closed", "Zwei Stueck, bitte.", 0, "Abbruch",
     kPromptDe,
     std::string(kTitle) + "|Es ist ein Fehler aufgetreten (No response).\r\rBitte versuchen "
                           "Sie es noch einmal oder schicken Sie den Text per Post, Fax oder "
                           "mit Ihrem eigenen eMail Programm.",
     "Fehler: No response", "Fertig", true},
};

class SendDialog : public ::testing::TestWithParam<CASE> {};

TEST_P(SendDialog, Runs) {
  const CASE& c = GetParam();
  LanguageLibrary language(c.library, c.languageId);
  ASSERT_TRUE(language.Loaded());
  std::unique_ptr<SMTPPEER> peer;
  std::string host = "127.0.0.1:" + std::to_string(ClosedPort());
  if (std::string(c.peer) != "closed") {
    peer.reset(new SMTPPEER(c.peer));
    ASSERT_NE(0, peer->Port());
    host = peer->Host();
  }
  EMAIL mail("shop@a.example", "orders@b.example", "Order 17", "prepared text", host.c_str());
  mail.AuthUser = "zolan";
  mail.AuthPassword = "secret";

  SEEN seen;
  std::thread driver(Drive, GetCurrentThreadId(), c.text, "Order 17 (changed)", c.done,
                     !c.prompt.empty(), &seen);
  int sent = mail.SendDialog(IDD_SENDMAIL, kTitle);
  driver.join();

  ASSERT_TRUE(seen.found) << DescribeWindows(GetCurrentThreadId());
  EXPECT_EQ(c.sent, sent);
  EXPECT_EQ("orders@b.example", seen.to);
  EXPECT_EQ("shop@a.example", seen.from);
  EXPECT_EQ("Order 17", seen.subject);
  EXPECT_EQ("prepared text", seen.text);
  EXPECT_TRUE(seen.toReadOnly);
  EXPECT_TRUE(seen.textWantsReturn);
  EXPECT_EQ(c.cancelBefore, seen.cancelBefore);
  EXPECT_EQ(c.prompt, seen.prompt);
  EXPECT_EQ(c.outcome, seen.outcome);
  EXPECT_EQ(c.status, seen.status);
  EXPECT_EQ(c.done, seen.cancelAfter);
  EXPECT_EQ(c.sendEnabled, seen.sendEnabled);
  EXPECT_TRUE(seen.cancelEnabled);
  // What went out is what the dialog's fields held when Send was pressed.
  EXPECT_EQ("Order 17 (changed)", std::string(mail.Subject.c_str()));
  EXPECT_EQ(c.text, std::string(mail.Text.c_str()));
  if (c.sent) {
    std::string received = peer->Message(1);
    EXPECT_NE(std::string::npos, received.find("\r\nSubject: Order 17 (changed)\r\n")) << received;
    EXPECT_NE(std::string::npos, received.find(std::string("\r\n\r\n") + c.text + "\r\n\r\n"))
        << received;
  }
}

// A prepared text longer than the field's typing limit (an encrypted order easily is) goes
// out whole: the limit holds the user back, not the text the dialog was given.
TEST(SendDialogLongText, PreparedTextIsNotCut) {
  LanguageLibrary language("setupenglish.dll", 9);
  ASSERT_TRUE(language.Loaded());
  SMTPPEER peer("aiosmtpd");
  ASSERT_NE(0, peer.Port());
  std::string text;
  for (int i = 0; text.size() < 20000; i++) text += "order line " + std::to_string(i) + "\r\n";
  EMAIL mail("shop@a.example", "orders@b.example", "Order 18", text.c_str(), peer.Host().c_str());
  mail.AuthUser = "zolan";
  mail.AuthPassword = "secret";
  SEEN seen;
  std::thread driver(Drive, GetCurrentThreadId(), nullptr, nullptr, "Done", true, &seen);
  EXPECT_EQ(1, mail.SendDialog(IDD_SENDMAIL, kTitle));
  driver.join();
  EXPECT_EQ(text, seen.text);
  EXPECT_NE(std::string::npos, peer.Message(1).find("\r\n\r\n" + text + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Driven, SendDialog, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CASE>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
