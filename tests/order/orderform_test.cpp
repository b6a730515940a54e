// The order form as a user meets it: setup.exe /ORDER started in a folder with order.cfg and
// the sample distributors, every page, box and dialog answered by the window driver, the
// saved order and order.cfg read back from disk, the print on the test's PostScript printer.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ids/order.h"
#include "ids/setupdialog.h"
#include "support/testfiles.h"
#include "support/testprinter.h"
#include "support/windriver.h"

namespace {

// The program and its language DLLs, copied from the build output into each test's folder.
const char* const kFiles[] = {"setup.exe", "setupenglish.dll", "setupgerman.dll",
                              "setupfrench.dll", "setuphungarian.dll"};
// The limit for each wait for a window or for the process to end.
const DWORD kTimeout = 30000;
// The English texts of the form.
const char kCaption[] = "Order form - Zolan Term";
// The title of the closing message boxes is a different string from kCaption, and both are
// compared exactly.
const char kBoxTitle[] = "Order form -  Zolan Term";
const char kDone[] = "Thank you for your order of Zolan Term!";
const char kCancelQuestion[] = "Do you want to continue with your order?";

std::string SampleFile(const char* name) {
  return ReadFileBytes(std::string(ZOLAN_SOURCE_DIR) + "\\order\\sample\\" + name);
}

// Today in the user's short date format, as the signature line shows it.
std::string ShortDate() {
  // Uses the user's locale and a null date, which means today, so the expected text matches what
  // the program prints on any machine setup.
  char date[128] = "";
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
  return date;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class OrderForm : public ::testing::Test {
protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Each test gets a folder named after itself, so copied files, order.cfg and run.log never mix
    // between tests.
    dist = SCRATCH(std::string("orderform\\") + test).Dir();
    log = dist + "\\run.log";
    for (const char* file : kFiles)
      ASSERT_TRUE(CopyFileA((std::string(ZOLAN_DIST_DIR) + "\\" + file).c_str(),
                            (dist + "\\" + file).c_str(), FALSE)) << file;
    // The sample order.cfg and the two distributor files are written byte for byte; tests may then
    // change order.cfg before Start.
    for (const char* file : {"order.cfg", "zolan-de.cfg", "zolan-uk.cfg"})
      ASSERT_TRUE(WriteFileBytes(dist + "\\" + file, SampleFile(file))) << file;
  }

  void Start() {
    // The program starts with the test folder as its working folder, where order.cfg and the
    // distributor files lie, and logs to run.log there.
    ASSERT_TRUE(process.Start("\"" + dist + "\\setup.exe\" /LANG:ENGL /LOGIT:" + log + " /ORDER", dist.c_str()));
    frame = process.FindTopWindow(windriver::Query::Dialog().Title(kCaption, true), kTimeout);
    // On failure the message lists the process's windows.
    ASSERT_TRUE(frame) << windriver::DescribeWindows(0, process.Id());
  }
  int Finish() {
    DWORD code = 0;
    // Gives the exit code, or -1 if the process has not ended within kTimeout.
    return process.Wait(kTimeout, &code) ? (int)code : -1;
  }

  // Waits for the page with this header title that holds the control, a page other than the
  // one seen before; returns the page's window.
  HWND Page(const char* title, int controlId) {
    DWORD start = GetTickCount();
    // The unsigned subtraction of tick counts still gives the right elapsed time when GetTickCount
    // wraps around.
    while (GetTickCount() - start < kTimeout) {
      HWND control = windriver::FindControl(frame, controlId);
      // The control must differ from the one returned last time, because consecutive pages share
      // control ids such as IDC_ORDER_FIELD. Its parent must be visible, because a hidden page can
      // still hold the control.
      if (control && control != lastControl && windriver::GetText(frame, SETUPDIALOG_TITLE) == title &&
          IsWindowVisible(GetParent(control))) {
        lastControl = control;
        return GetParent(control);
      }
      Sleep(30);
    }
    ADD_FAILURE() << "no page " << title << "; title is " << windriver::GetText(frame, SETUPDIALOG_TITLE);
    return nullptr;
  }
  // Waits until a Button with this id exists, then clicks it.
  bool Press(int button) { return windriver::Click(windriver::WaitControl(frame, button, "Button", kTimeout)); }
  bool NextEnabled() { return IsWindowEnabled(windriver::FindControl(frame, SETUPDIALOG_NEXT)) != 0; }
  // Next comes back once the box after an output is closed.
  bool WaitNextEnabled() {
    // Polls every 30 ms for up to 5000.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000; Sleep(30))
      if (NextEnabled()) return true;
    return false;
  }

  // The next box or dialog other than the frame ("caption|text"), answered with the button.
  std::string AnswerBox(int button) {
    // Any dialog of the process other than the frame counts. Waiting for it to disappear keeps the
    // next search from finding it again.
    HWND box = process.FindTopWindow(windriver::Query::Dialog().Except(frame), kTimeout);
    if (!box) return "(no box)";
    std::string seen = windriver::GetText(box) + "|" + windriver::BoxText(box);
    windriver::PressButton(button)(box);
    windriver::WaitGone(box, 5000);
    return seen;
  }
  HWND Dialog(const char* title) {
    return process.FindTopWindow(windriver::Query::Dialog().Title(title, true).Except(frame), kTimeout);
  }

  // Pages 1 to 9 with the sample's German distributor, three licences and a manual.
  void EnterOrder() {
    Page("Welcome to Zolan Term", IDC_ORDER_TEXT0);
    EXPECT_EQ(windriver::GetText(frame, SETUPDIALOG_SUBTITLE), "Order Zolan Term from the distributor of your choice.");
    Press(SETUPDIALOG_NEXT);
    HWND page = Page("Distributor", IDC_ORDER_LIST);
    HWND list = windriver::FindControl(page, IDC_ORDER_LIST);
    // The entries are not read across the process: Wine's marshalling of LB_GETTEXT between
    // processes corrupts the reader's heap.
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    // Two distributors are listed, and the first is selected by default.
    EXPECT_EQ(windriver::ListSelection(list), 0);
    Press(SETUPDIALOG_NEXT);
    page = Page("Your distributor", IDC_ORDER_FIELD);
    // This address has CR LF line ends, while the single-distributor test expects bare LF; both
    // are compared byte for byte.
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_FIELD), "Zolan GmbH\r\nPostfach 12 34\r\n10115 Berlin\r\nGermany");
    EXPECT_TRUE(IsWindowVisible(windriver::FindControl(page, IDC_ORDER_SHOP)));
    Press(SETUPDIALOG_NEXT);
    page = Page("Products", IDC_ORDER_PRICEHEAD);
    EXPECT_EQ(windriver::GetText(frame, SETUPDIALOG_SUBTITLE), "Choose the quantities you want to order. (all prices in EUR)");
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_TEXT0), "Zolan Term single user licence");
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_PRICE0), "49.50");
    EXPECT_FALSE(IsWindowVisible(windriver::FindControl(page, IDC_ORDER_TEXT0 + 5)));  // not offered
    // 3 of the first product and 1 of the fourth (IDC_ORDER_FIELD + 3); order.cfg later stores
    // them as Amt0=3 and Amt3=1.
    windriver::SetText(page, IDC_ORDER_FIELD, "3", "Edit");
    windriver::SetText(page, IDC_ORDER_FIELD + 3, "1", "Edit");
    Press(SETUPDIALOG_NEXT);
    page = Page("Total", IDC_ORDER_TEXT2);
    // Amounts are right-aligned to six characters, e.g. "  8.00" beside "166.50".
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_TEXT0), "158.50 EUR");
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_TEXT1), "  8.00 EUR");
    EXPECT_EQ(windriver::GetText(page, IDC_ORDER_TEXT2), "166.50 EUR");
    // This field is stored in order.cfg as UserLicense=ABC-42.
    windriver::SetText(page, IDC_ORDER_ENTRY1, "ABC-42", "Edit");
    Press(SETUPDIALOG_NEXT);
    page = Page("Your address", IDC_ORDER_ENTRY8);
    const char* const address[] = {"Erika Mustermann", "Hauptstr. 5", "Hinterhaus", "12345 Berlin",
                                   "Germany", "030 1234", "030 1235", "erika@example.com"};
    // The eight address fields are IDC_ORDER_ENTRY1 to IDC_ORDER_ENTRY8 in order; Page waited for
    // the last of them.
    for (int n = 0; n < 8; n++) windriver::SetText(page, IDC_ORDER_ENTRY1 + n, address[n], "Edit");
    Press(SETUPDIALOG_NEXT);
    page = Page("Payment", IDC_ORDER_RADIO0 + 5);
    EXPECT_TRUE(IsWindowVisible(windriver::FindControl(page, IDC_ORDER_RADIO0 + 4)));  // direct debit offered
    // The first method is saved as UserPayMethod=0. Its card number and expiry must not reach
    // order.cfg, as the first test checks.
    windriver::Click(page, IDC_ORDER_RADIO0);
    windriver::SetText(page, IDC_ORDER_ENTRY1, "4111-1111-1111-1111", "Edit");
    windriver::SetText(page, IDC_ORDER_ENTRY2, "12/29", "Edit");
    Press(SETUPDIALOG_NEXT);
    page = Page("Comment", IDC_ORDER_FIELD);
    windriver::SetText(page, IDC_ORDER_FIELD, "Please ship quickly.", "Edit");
    Press(SETUPDIALOG_NEXT);
    page = Page("Order text", IDC_ORDER_FIELD);
    // Kept so a test can compare the shown order text with the expected file.
    preview = windriver::GetText(page, IDC_ORDER_FIELD);
    Press(SETUPDIALOG_NEXT);
  }

  // The order as the test laid it out, with today's date.
  std::string ExpectedOrder() {
    std::string text = ReadFileBytes(std::string(ZOLAN_SOURCE_DIR) + "\\tests\\order\\expected\\form-de.txt");
    size_t at = text.find("{DATE}");
    // Only the first {DATE} is replaced; 6 is the length of "{DATE}".
    if (at != std::string::npos) text.replace(at, 6, ShortDate());
    return text;
  }

  std::string dist, log, preview;
  windriver::Process process;
  HWND frame = nullptr;
  // Kept by Page between calls so the next page is told apart from the one before.
  HWND lastControl = nullptr;
};

TEST_F(OrderForm, SavedOrderAndOrderCfgWithoutCardData) {
  Start();
  EnterOrder();
  EXPECT_EQ(preview, ExpectedOrder());
  HWND page = Page("Send the order", IDC_ORDER_PRINT);
  // Next stays disabled on this page until the order has been saved or printed.
  EXPECT_FALSE(NextEnabled());
  std::string saved = dist + "\\saved-order.txt";
  ASSERT_TRUE(WriteFileBytes(saved, std::string(5000, 'x')));  // replaced, not overwritten in part
  windriver::Click(page, IDC_ORDER_SAVE);
  HWND dialog = Dialog("Save order");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(windriver::GetText(dialog, 0x47c, "Edit"), "Zolan Term-order.txt");
  windriver::SetText(dialog, 0x47c, saved.c_str(), "Edit");
  windriver::PressButton(IDOK)(dialog);
  // The saved-order confirmation is answered before the file is read back.
  EXPECT_EQ(AnswerBox(IDOK), std::string(kCaption) + "|Your order has been saved. Click Next to finish.");
  EXPECT_TRUE(WaitNextEnabled());
  EXPECT_EQ(ReadFileBytes(saved), ExpectedOrder());
  Press(SETUPDIALOG_NEXT);
  Page("Thank you", IDC_ORDER_PICTURE);
  EXPECT_EQ(windriver::GetText(frame, SETUPDIALOG_SUBTITLE), "Your order is complete.");
  Press(SETUPDIALOG_CANCEL);
  EXPECT_EQ(AnswerBox(IDOK), std::string(kBoxTitle) + "|" + kDone);
  EXPECT_EQ(Finish(), 0);

  std::string cfg = ReadFileBytes(dist + "\\order.cfg");
  // order.cfg is written when the program ends, with CR LF lines. The comment's own line break is
  // stored as the literal text \r\n, so the value stays on one line; Amt1=0 is the untouched
  // second product.
  for (const char* line : {"UserName=Erika Mustermann\r\n", "UserEmail=erika@example.com\r\n", "Amt0=3\r\n",
                           "Amt3=1\r\n", "Amt1=0\r\n", "DefaultDistributor=zolan-de.cfg\r\n",
                           "UserLicense=ABC-42\r\n", "UserPayMethod=0\r\n",
                           "UserComment=Please ship quickly.\\r\\n\r\n"})
    EXPECT_TRUE(Contains(cfg, line)) << line << cfg;
  // Neither the card number nor its expiry is stored under any name.
  EXPECT_FALSE(Contains(cfg, "UserPayCreditcard")) << cfg;
  EXPECT_FALSE(Contains(cfg, "UserPayExp")) << cfg;
  EXPECT_FALSE(Contains(cfg, "4111")) << cfg;
}

// With one distributor the list is never shown, and Back from its page reaches the welcome.
TEST_F(OrderForm, SingleDistributorBackReachesTheWelcomePage) {
  std::string cfg = SampleFile("order.cfg");
  size_t at = cfg.find("Distributor=zolan-de.cfg");
  ASSERT_NE(at, std::string::npos);
  // The German entry's line becomes one that names the UK file, with the display name after the
  // semicolon.
  cfg.replace(at, cfg.find('\n', at) - at, "Distributor=zolan-uk.cfg;Zolan Software Ltd");
  ASSERT_TRUE(WriteFileBytes(dist + "\\order.cfg", cfg));
  Start();
  Page("Welcome to Zolan Term", IDC_ORDER_TEXT0);
  Press(SETUPDIALOG_NEXT);
  HWND page = Page("Your distributor", IDC_ORDER_FIELD);
  EXPECT_EQ(windriver::GetText(page, IDC_ORDER_FIELD), "Zolan Software Ltd\nPO Box 42\nLondon EC1A 1AA\nUnited Kingdom");
  EXPECT_FALSE(IsWindowVisible(windriver::FindControl(page, IDC_ORDER_SHOP)));  // no OrderURL
  // With one distributor the list page is skipped, so Back from here lands on the welcome page.
  Press(SETUPDIALOG_BACK);
  Page("Welcome to Zolan Term", IDC_ORDER_TEXT0);
  Press(SETUPDIALOG_NEXT);
  Page("Your distributor", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_NEXT);
  page = Page("Products", IDC_ORDER_PRICEHEAD);
  // This distributor's file gives the same product another price.
  EXPECT_EQ(windriver::GetText(page, IDC_ORDER_PRICE0), "44.00");
  Press(SETUPDIALOG_CANCEL);
  // Answering No to continuing ends the program with exit code 0, and the chosen distributor is
  // still saved as DefaultDistributor.
  EXPECT_EQ(AnswerBox(IDNO), std::string(kCaption) + "|" + kCancelQuestion);
  EXPECT_EQ(Finish(), 0);
  EXPECT_TRUE(Contains(ReadFileBytes(dist + "\\order.cfg"), "DefaultDistributor=zolan-uk.cfg\r\n"));
}

// A rule that the user wants to correct shows the products page again.
TEST_F(OrderForm, ProductRuleAsksAndTheUserCorrects) {
  Start();
  Page("Welcome to Zolan Term", IDC_ORDER_TEXT0);
  Press(SETUPDIALOG_NEXT);
  Page("Distributor", IDC_ORDER_LIST);
  Press(SETUPDIALOG_NEXT);
  Page("Your distributor", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_NEXT);
  HWND page = Page("Products", IDC_ORDER_PRICEHEAD);
  windriver::SetText(page, IDC_ORDER_FIELD, "1", "Edit");
  // One each of the first two products breaks a rule. Yes returns to Products with the entered
  // quantities kept.
  windriver::SetText(page, IDC_ORDER_FIELD + 1, "1", "Edit");
  Press(SETUPDIALOG_NEXT);
  EXPECT_EQ(AnswerBox(IDYES),
            std::string(kCaption) +
                "|Zolan Term site licence (up to 25 workstations at one address) cannot be ordered "
                "together with Zolan Term single user licence.\n\nDo you want to correct the quantities?");
  page = Page("Products", IDC_ORDER_PRICEHEAD);
  EXPECT_EQ(windriver::GetText(page, IDC_ORDER_FIELD + 1), "1");
  windriver::SetText(page, IDC_ORDER_FIELD + 1, "0", "Edit");
  Press(SETUPDIALOG_NEXT);
  page = Page("Total", IDC_ORDER_TEXT2);
  // With only the single-user licence left, the total is " 54.50 EUR".
  EXPECT_EQ(windriver::GetText(page, IDC_ORDER_TEXT2), " 54.50 EUR");
  Press(SETUPDIALOG_CANCEL);
  EXPECT_EQ(AnswerBox(IDNO), std::string(kCaption) + "|" + kCancelQuestion);
  EXPECT_EQ(Finish(), 0);
}

// Printed, then the mail dialog closed without sending: the order stays placed.
TEST_F(OrderForm, PrintedThenMailCancelledStaysDone) {
  std::string output = CurrentFolder() + "\\order-printed.ps";
  // Removed first so the wait below cannot mistake an older print for this one.
  DeleteFileA(output.c_str());
  // InstallTestPrinter gives "" when the printer was set up.
  ASSERT_EQ("", InstallTestPrinter(output));
  Start();
  EnterOrder();
  HWND page = Page("Send the order", IDC_ORDER_PRINT);
  windriver::Click(page, IDC_ORDER_PRINT);
  HWND print = process.FindTopWindow(windriver::Query::Dialog().Except(frame), kTimeout);
  ASSERT_TRUE(print);
  // OK in the print dialog prints to the test printer, which writes to output.
  windriver::PressButton(IDOK)(print);
  windriver::WaitGone(print, 5000);
  EXPECT_EQ(AnswerBox(IDOK), std::string(kCaption) + "|Your order has been printed. Click Next to finish.");
  std::string document;
  // Polls every 100 ms for up to 20000 until the end-of-file marker shows the document is
  // complete.
  for (int waited = 0; waited < 20000 && !Contains(document, "%%EOF"); waited += 100) {
    Sleep(100);
    document = ReadFileBytes(output);
  }
  // find returning 0 means the document begins with the PostScript header.
  EXPECT_EQ(0u, document.find("%!PS")) << document.substr(0, 200);
  EXPECT_EQ(2, PostScriptPages(document));  // the comment starts a page of its own
  EXPECT_TRUE(WaitNextEnabled());

  windriver::Click(page, IDC_ORDER_MAIL);
  HWND mail = Dialog("Send order");
  ASSERT_TRUE(mail);
  EXPECT_EQ(windriver::GetText(mail, 1001, "Edit"), "orders@zolan.com");
  EXPECT_EQ(windriver::GetText(mail, 1003, "Edit"), "Zolan Term 4.2 Order");
  EXPECT_EQ(windriver::GetText(mail, 1004, "Edit").rfind("\r\nZOLAN ENCRYPTED EMAIL -- BEGIN\r\n", 0), 0u);
  windriver::PressButton(IDCANCEL)(mail);
  windriver::WaitGone(mail, 5000);
  // The earlier print already counts as an output, so cancelling the mail leaves Next enabled.
  EXPECT_TRUE(NextEnabled());
  Press(SETUPDIALOG_NEXT);
  Page("Thank you", IDC_ORDER_PICTURE);
  Press(SETUPDIALOG_CANCEL);
  EXPECT_EQ(AnswerBox(IDOK), std::string(kBoxTitle) + "|" + kDone);
  EXPECT_EQ(Finish(), 0);
}

// Leaving without an output: no subtitle on the finish page, the other closing message; and
// an order.cfg that cannot be replaced is reported and left as it was.
TEST_F(OrderForm, NoOrderAndOrderCfgThatCannotBeSaved) {
  // Kept to show later that the failed save left order.cfg byte for byte unchanged.
  std::string before = ReadFileBytes(dist + "\\order.cfg");
  Start();
  EnterOrder();
  Page("Send the order", IDC_ORDER_PRINT);
  // Going back and forward again must not unlock Next without an output.
  Press(SETUPDIALOG_BACK);
  Page("Order text", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_NEXT);
  Page("Send the order", IDC_ORDER_PRINT);
  EXPECT_FALSE(NextEnabled());
  // Another program holds order.cfg open without sharing it.
  HANDLE held = CreateFileA((dist + "\\order.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Press(SETUPDIALOG_CANCEL);
  EXPECT_EQ(AnswerBox(IDNO), std::string(kCaption) + "|" + kCancelQuestion);
  std::string box = AnswerBox(IDOK);
  // The box adds a reason in parentheses, so only the start of the text is compared; rfind(..., 0)
  // == 0 tests for that prefix.
  EXPECT_EQ(box.rfind(std::string(kBoxTitle) + "|Your entries could not be saved in order.cfg (", 0), 0u) << box;
  EXPECT_EQ(Finish(), 0);
  // Closed only after the program has ended, so its write could not succeed at any point.
  CloseHandle(held);
  EXPECT_EQ(ReadFileBytes(dist + "\\order.cfg"), before);
}

// Cash on delivery cannot be mailed; nothing was output, so Next stays locked.
TEST_F(OrderForm, CashOnDeliveryCannotBeMailed) {
  Start();
  EnterOrder();
  HWND page = Page("Send the order", IDC_ORDER_PRINT);
  Press(SETUPDIALOG_BACK);
  Page("Order text", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_BACK);
  Page("Comment", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_BACK);
  page = Page("Payment", IDC_ORDER_RADIO0 + 5);
  // IDC_ORDER_RADIO0 + 3 is the method that the order text then shows as "Cash on delivery".
  windriver::Click(page, IDC_ORDER_RADIO0 + 3);
  Press(SETUPDIALOG_NEXT);
  Page("Comment", IDC_ORDER_FIELD);
  Press(SETUPDIALOG_NEXT);
  page = Page("Order text", IDC_ORDER_FIELD);
  EXPECT_TRUE(Contains(windriver::GetText(page, IDC_ORDER_FIELD), "\r\n  Cash on delivery\r\n"));
  Press(SETUPDIALOG_NEXT);
  page = Page("Send the order", IDC_ORDER_PRINT);
  windriver::Click(page, IDC_ORDER_MAIL);
  EXPECT_EQ(AnswerBox(IDOK), std::string(kCaption) +
                                 "|Orders paid by this method cannot be mailed. Please print or save the "
                                 "order and send it by post or fax.");
  // A refused mail is no output, so Next stays disabled.
  EXPECT_FALSE(NextEnabled());
  Press(SETUPDIALOG_CANCEL);
  EXPECT_EQ(AnswerBox(IDNO), std::string(kCaption) + "|" + kCancelQuestion);
  EXPECT_EQ(Finish(), 0);
}

}  // namespace
