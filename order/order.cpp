// The order form's driver, its eleven pages and the three ways an order leaves the program.
#include "order/order.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "net/email.h"
#include "order/orderrules.h"
#include "order/ordertext.h"
#include "platform/osys.h"
#include "platform/winhelp.h"
#include "platform/winprint.h"
#include "resids.h"
#include "setup/setupdialog.h"
#include "setup/setupdriver.h"
#include "ui/datadialogs.h"
#include "ui/winmisc.h"

namespace ORDER {

namespace {

const char kOrderCfg[] = "order.cfg";
// The maker's price list, opened when the form's prices have expired; the German site names
// its pages ".htm".
const char kPriceListUrl[] = "http://www.zolan.com/pricelist.html";
const int kLastStep = 11;

// Every user-visible text of the form comes from the program's string resources through this
// helper, so a missing id reaches the pages as whatever OSYS returns for it.
STRING Text(int id) { return OSYS::GetStringFromResource(id); }

// The value of a key of the order store, empty when absent.
STRING Cfg(const char* key) {
  STRING value = Value(gOrderCfg, key);
  // An absent key gives a null STRING, which is turned into an empty one so that callers can pass
  // c_str() and compare without a null check.
  return value.NotNull() ? value : STRING("");
}

STRING DistributorValue(const char* key) {
  STRING value = Value(gDistributor, key);
  return value.NotNull() ? value : STRING("");
}

void SetItemText(HWND dialog, int id, const STRING& text) {
  // A null STRING is sent as "" because SetDlgItemTextA would otherwise get a null pointer from
  // c_str().
  SetDlgItemTextA(dialog, id, text.NotNull() ? text.c_str() : "");
}

STRING ItemText(HWND dialog, int id) {
  WINDOW item(GetDlgItem(dialog, id));
  return item.Hwnd() ? item.GetText() : STRING("");
}

void ShowItem(HWND dialog, int id, bool show) {
  // A control missing from the page's template is skipped rather than treated as an error.
  if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// The wizard frame a page belongs to, and its caption (the title of the form's boxes).
HWND FrameOf(HWND page) { return GetAncestor(page, GA_ROOT); }
STRING CaptionOf(HWND window) {
  WINDOW frame(FrameOf(window));
  return frame.Hwnd() ? frame.GetText() : STRING("");
}

void EnableNext(HWND page) {
  if (HWND next = GetDlgItem(FrameOf(page), SETUPDIALOG_NEXT)) EnableWindow(next, TRUE);
}

// Appends text to the frame's header control.
void AppendFrameText(SETUPDIALOGBOX* frame, int id, const STRING& text) {
  // The existing text of the header control is read and the new text is appended with ||, so each
  // call adds to what an earlier page left there.
  SetItemText(frame->Hwnd(), id, ItemText(frame->Hwnd(), id) || text);
}

// A font the page sets on its controls; deleted when the page is done with it.
class FONT {
public:
  FONT(const char* face, int points) {
    HDC screen = GetDC(nullptr);
    // A negative height asks for the character height in points at the screen's resolution, for
    // example 8 points at 96 dpi gives MulDiv(8, 96, 72) = 11, so -11; 96 dpi is assumed when no
    // screen DC is available.
    int height = -MulDiv(points, screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96, 72);
    if (screen) ReleaseDC(nullptr, screen);
    hFont = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face);
  }
  ~FONT() {
    if (hFont) DeleteObject(hFont);
  }
  // Copying is forbidden because two copies would both delete the same font handle.
  FONT(const FONT&) = delete;
  FONT& operator=(const FONT&) = delete;
  void SetOn(HWND dialog, int id) const {
    if (hFont) SendDlgItemMessageA(dialog, id, WM_SETFONT, (WPARAM)hFont, TRUE);
  }

private:
  // This may be null when CreateFontA fails; SetOn and the destructor then do nothing.
  HFONT hFont;  // owned
};

// " (" + "all prices in" + " " + currency + ")" after the frame's subtitle.
void AddPriceNote(SETUPDIALOGBOX* frame) {
  AppendFrameText(frame, SETUPDIALOG_SUBTITLE,
                  " (" || Text(IDS_ORDER_PRICENOTE) || " " || DistributorValue("Currency") || ")");
}

void OpenInShell(const STRING& target) {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  HINSTANCE rc = ShellExecuteA(nullptr, "open", target.c_str(), nullptr, folder, SW_SHOWNORMAL);
  Logit("ORDER::OpenInShell %s, result=%d\n", target.c_str(), (int)(INT_PTR)rc);
}

// One entry of the "Distributor" list: its file and its display name.
STRING EntryFile(const STRING& list, int n) {
  // Entries have the form "file;name" and are separated by "|": for "a.cfg;Alpha|b.cfg;Beta",
  // entry 1 gives file "b.cfg" and name "Beta".
  return list.GetToken(n, "|").GetToken(0, ";", GETTOKEN_NOTNULL);
}
STRING EntryName(const STRING& list, int n) {
  return list.GetToken(n, "|").GetToken(1, ";", GETTOKEN_NOTNULL);
}
int EntryCount(const STRING& list) {
  int count = 0;
  while (list.GetToken(count, "|").NotNull()) count++;
  // Tokens are counted until the first null one, but an empty list is reported as 0 whatever the
  // loop counted.
  return list.IsEmpty() ? 0 : count;
}

void LoadDistributor(const STRING& file) {
  bool ok = file.NotEmpty() && gDistributor.Load(file.c_str());
  // A failed load is reported but not fatal; the distributor store is then reset below.
  ASSERTTEXT(ok, "ok", file.c_str());
  // The form goes on without products rather than with those of an earlier choice.
  if (!ok) gDistributor = HASH();
  SETUP::LocalizeConfig(gDistributor, Text(IDS_SETUP_LANGSUFFIX));
  for (int i = 0; i < kProducts; i++) {
    for (const char* key : {"Rule", "ArtNo"}) {
      // Operator [] creates missing Rule and ArtNo entries for every product and sets them to "*",
      // so later code always finds a value for each index.
      STRING& value = gDistributor[STRING(key) || STRING(i)];
      if (!value.NotNull()) value = "*";
    }
  }
  Logit("ORDER::ChooseDistributor %s loaded, ok=%d\n", file.c_str(), ok ? 1 : 0);
}

// An output succeeded: the order counts as placed for the rest of the run.
void OutputDone(HWND page, int operation) {
  STRING text = Text(IDS_ORDER_OUTPUTDONE);
  // The operation number selects a token from the "|" list of operation names: Print passes 1,
  // Save passes 2.
  text.Replace("$OPERATION", Text(IDS_ORDER_OPERATIONS).GetToken(operation, "|", GETTOKEN_NOTNULL).c_str(), 1);
  WINZOLAN::InfoMsgBox(page, CaptionOf(page).c_str(), text.c_str());
  ShowItem(page, IDC_ORDER_ENTRY2, false);
  EnableNext(page);
  // Mail sets this flag itself and does not show the message box above.
  gOrderDone = 1;
}

void SaveOrderCfg() {
  // Card number and expiry are removed from the store before every save, so they are never written
  // to the file and are also gone from memory afterwards.
  gOrderCfg.Delete(STRING("UserPayCreditcard"));
  gOrderCfg.Delete(STRING("UserPayExp"));
  if (gOrderCfg.Save(kOrderCfg)) return;
  // The store keeps the earlier file when it cannot write the new one; the user must know
  // that his entries are not there for the next order.
  STRING text = Text(IDS_ORDER_CFGNOTSAVED);
  text.Replace("$FILE", kOrderCfg, 1);
  text.Replace("$error", OSYS::ErrorText(GetLastError()).c_str(), 1);
  Logit("ORDER::Run %s not saved\n", kOrderCfg);
  // No owner window is given because the wizard frame has already been destroyed when Run saves.
  WINZOLAN::ErrorMsgBox(nullptr, (Text(IDS_ORDER_TITLE) || " " || Cfg("AppName")).c_str(), text.c_str());
}

}  // namespace

// --- driver ------------------------------------------------------------------------------------

int Run() {
  Logit("ORDER::Run\n");
  // A failed load only asserts; the form goes on with whatever the store holds, and SetDefaults
  // fills it afterwards.
  if (!gOrderCfg.Load(kOrderCfg)) ASSERTTEXT(0, "rc", kOrderCfg);
  SETUP::LocalizeConfig(gOrderCfg, Text(IDS_SETUP_LANGSUFFIX));
  SetDefaults(gOrderCfg);

  STRING help = Cfg("AppHelp");
  // AppHelp has the form "file|topic"; help is set up only when the topic number is not zero, for
  // example "order.hlp|42" gives file order.hlp and default topic 42.
  if (help.GetToken(1, "|", GETTOKEN_NOTNULL).ToInt() != 0) {
    gHelpFile.SetFilename(help.GetToken(0, "|").c_str(), 0);
    gHelpFile.SetDefaultTopic(help.GetToken(1, "|").ToInt());
  }
  // The Expire value is compared with today's date string; the result decides whether PageProducts
  // and PageOutput show the expiry notices.
  gOrderExpired = Expired(Value(gOrderCfg, "Expire"), OSYS::DateString());
  gOrderDone = 0;
  Logit("ORDER::Run expired=%d, help=%s\n", gOrderExpired, help.c_str());

  STRING appName = Cfg("AppName");
  int result;
  {
    // The frame lives in its own block so it is hidden and destroyed before the closing message
    // box and the save.
    SETUPDIALOGBOX frame(Text(IDS_ORDER_TITLE) || appName, Text(IDS_ORDER_CANCEL));
    ShowItem(frame.Hwnd(), SETUPDIALOG_HELP, gHelpFile.HasFile());
    STEP steps[] = {
        {1, 3119, 3120, IDD_ORDER_WELCOME, 0, PageWelcome, 0},
        {2, 3109, 3110, IDD_ORDER_DISTRIBUTORS, 0, ChooseDistributor, 0},
        {3, 3111, 3112, IDD_ORDER_DISTRIBUTOR, 0, PageDistributorInfo, 0},
        {4, 3103, 3104, IDD_ORDER_PRODUCTS, 0, PageProducts, 0},
        {5, 3105, 3106, IDD_ORDER_TOTALS, 0, PageTotals, 0},
        {6, 3101, 3102, IDD_ORDER_CUSTOMER, 0, PageCustomer, 0},
        {7, 3107, 3108, IDD_ORDER_PAYMENT, 0, PagePayment, 0},
        {8, 3121, 3122, IDD_ORDER_COMMENT, 0, PageComment, 0},
        {9, 3115, 3116, IDD_ORDER_PREVIEW, 0, PagePreview, 0},
        {10, 3113, 3114, IDD_ORDER_OUTPUT, 0, PageOutput, 0},
        {11, 3117, 3118, IDD_ORDER_FINISH, 0, PageFinish, 0},
        {0, 0, 0, 0, 0, nullptr, 0},
    };
    // The step table ends with an all-zero entry, and kLastStep must stay equal to the number of
    // real steps.
    result = frame.RunSteps(steps, kLastStep);
    Logit("ORDER::Run wizard ended with %d, done=%d\n", result, gOrderDone);
    frame.Show(SW_HIDE);
  }
  // The done or not-done message appears only when the wizard ended with 1; other results close
  // without it.
  if (result == 1) {
    STRING text = Text(gOrderDone == 1 ? IDS_ORDER_DONE : IDS_ORDER_NOTDONE);
    text.Replace("$PROGRAM", appName.c_str(), 1);
    WINZOLAN::InfoMsgBox(nullptr, (Text(IDS_ORDER_TITLE) || " " || appName).c_str(), text.c_str());
  }
  // The store is saved however the wizard ended, including after cancel.
  SaveOrderCfg();
  return 0;
}

int ChooseDistributor(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  STRING list = Cfg("Distributor");
  int count = EntryCount(list);
  STRING chosen;
  LISTBOX box(page->Hwnd(), IDC_ORDER_LIST);
  for (int n = 0; n < count; n++) {
    box.Add(EntryName(list, n).c_str());
    // The preselected entry is the one whose file equals the stored DefaultDistributor, shown by
    // its display name.
    if (EntryFile(list, n) == Cfg("DefaultDistributor")) chosen = EntryName(list, n);
  }
  // With one distributor there is nothing to choose: the step passes in the direction of
  // travel, so Back from the next page reaches the welcome page.
  int result = -1;
  if (count >= 2) {
    page->AddItem(new LISTSTRDATADIALOGITEM(IDC_ORDER_LIST, &chosen));
    result = frame->RunPage();
  }
  // A result of 0 leaves without touching DefaultDistributor or the loaded distributor.
  if (result == 0) return result;
  // Without a choice the first entry is used, which covers the one-distributor case and a list box
  // left empty.
  STRING file = count ? EntryFile(list, 0) : STRING("");
  if (chosen.NotEmpty()) {
    STRING match;
    // With duplicate display names the first matching entry's file wins.
    for (int n = 0; n < count && !match.NotNull(); n++)
      if (EntryName(list, n) == chosen) match = EntryFile(list, n);
    ASSERTTEXT(match.NotNull(), "tok.NotNull()", chosen.c_str());
    if (match.NotNull()) file = match;
  }
  // The chosen file is remembered in the store and written out by SaveOrderCfg at the end of Run.
  gOrderCfg["DefaultDistributor"] = file;
  LoadDistributor(file);
  return result;
}

// --- pages ---------------------------------------------------------------------------------------

int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  STRING appName = Cfg("AppName");
  AppendFrameText(frame, SETUPDIALOG_TITLE, appName);
  // Only the first line of WelcomeMsg goes into the frame's subtitle.
  SetItemText(frame->Hwnd(), SETUPDIALOG_SUBTITLE, Cfg("WelcomeMsg").GetToken(0, "\r\n", GETTOKEN_NOTNULL));
  STRING iconId = Cfg("IdIcon");
  // Icon resource 3 is used when the store names none.
  if (iconId.IsEmpty()) iconId = "3";
  if (HICON icon = LoadIconA(gAppInstance, MAKEINTRESOURCEA(iconId.ToInt())))
    SendDlgItemMessageA(frame->Hwnd(), SETUPDIALOG_ICON, STM_SETICON, (WPARAM)icon, 0);
  STRING welcome = Text(IDS_ORDER_WELCOME1);
  welcome.Replace("$PROG", appName.c_str(), 1);
  STRING more = Text(IDS_ORDER_WELCOME2);
  more.Replace("$PROGRAM", appName.c_str(), 1);
  SetItemText(dialog, IDC_ORDER_TEXT0, welcome || "\r\n\r\n" || more);
  SetItemText(dialog, IDC_ORDER_ENTRY2,
              ItemText(dialog, IDC_ORDER_ENTRY2) || Text(IDS_ORDER_WELCOME3) || Text(IDS_ORDER_WELCOME4));
  // The font must outlive RunPage because the control keeps using its handle; it is deleted when
  // this function returns.
  FONT small("Arial", 8);
  small.SetOn(dialog, IDC_ORDER_ENTRY2);
  return frame->RunPage();
}

int PageDistributorInfo(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  SetItemText(dialog, IDC_ORDER_FIELD, DistributorValue("Distributor"));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_ORDER_SHOP, &gOrderText, OpenShop, 0));
  // Without an order URL the shop button is hidden and the address text is stretched down to the
  // button's bottom edge, both rectangles first mapped from screen into dialog coordinates.
  if (DistributorValue("OrderURL").IsEmpty()) {
    WINDOW shop(GetDlgItem(dialog, IDC_ORDER_SHOP));
    WINDOW address(GetDlgItem(dialog, IDC_ORDER_FIELD));
    if (shop.Hwnd() && address.Hwnd()) {
      RECT button = shop.GetRect();
      RECT text = address.GetRect();
      MapWindowPoints(nullptr, dialog, (POINT*)&button, 2);
      MapWindowPoints(nullptr, dialog, (POINT*)&text, 2);
      text.bottom = button.bottom;
      address.Move(text);
    }
    ShowItem(dialog, IDC_ORDER_SHOP, false);
  }
  return frame->RunPage();
}

STRING OpenShop(UINT_PTR, HWND, STRING value) {
  STRING url = DistributorValue("OrderURL");
  if (url.NotEmpty()) OpenInShell(url);
  // The push item's value is returned unchanged, so pressing the button never alters gOrderText.
  return value;
}

int PageProducts(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  AddPriceNote(frame);
  SetItemText(dialog, IDC_ORDER_PRICEHEAD,
              ItemText(dialog, IDC_ORDER_PRICEHEAD) || " (" || DistributorValue("Currency") || ")");
  for (int t = 0; t < kProducts; t++) {
    // Missing product names and prices are created as "*", and a price of "*" marks a product the
    // distributor does not offer.
    STRING& name = gDistributor[STRING("Prod") || STRING(t)];
    STRING& price = gDistributor[STRING("Price") || STRING(t)];
    if (!name.NotNull()) name = "*";
    if (!price.NotNull()) price = "*";
    bool offered = price != "*";
    if (offered) {
      SetItemText(dialog, IDC_ORDER_TEXT0 + t, name);
      // Only the first "|" token of the price is displayed.
      SetItemText(dialog, IDC_ORDER_PRICE0 + t, price.GetToken(0, "|", GETTOKEN_NOTNULL));
      // Each offered product gets a spin field from 0 to kMaxQuantity bound to its AmtN entry in
      // the order store.
      page->AddItem(new SPINDATADIALOGITEM(IDC_ORDER_FIELD + t, &gOrderCfg[STRING("Amt") || STRING(t)], 0, kMaxQuantity));
    }
    // All three controls are hidden for products not offered, so template text never shows in
    // those rows.
    for (int id : {IDC_ORDER_TEXT0 + t, IDC_ORDER_PRICE0 + t, IDC_ORDER_FIELD + t})
      ShowItem(dialog, id, offered);
  }
  // When the prices have expired, the notice and the price list appear every time this page is
  // entered.
  if (gOrderExpired == 1) {
    STRING text = Text(IDS_ORDER_EXPIRED1) || Text(IDS_ORDER_EXPIRED2);
    text.Replace("$PROG", Cfg("AppName").c_str(), 1);
    WINZOLAN::InfoMsgBox(nullptr, Cfg("AppName").c_str(), text.c_str());
    STRING url(kPriceListUrl);
    if (gLanguageId == 7) url.Replace(".html", ".htm", 1);
    OpenInShell(url);
  }
  int result = frame->RunPage();
  // When CheckRules returns 1, this returns 103 instead of the page's result and skips
  // ComputeTotals.
  if (result != 0 && CheckRules(dialog) == 1) return 103;
  // The totals are recomputed on every other way of leaving the page, so PageTotals always shows
  // amounts that match the quantities.
  ComputeTotals();
  return result;
}

int CheckRules(HWND window) {
  STRING title = CaptionOf(window);
  STRING question = Text(IDS_ORDER_RULE_ASK);
  // The callback asks the user once for each rule hit with a yes/no box, and its answer goes back
  // to the rule check.
  return ORDER::CheckRules(gOrderCfg, gDistributor, OSYS::DateString(), [&](const RULEHIT& hit) {
    STRING text = RuleMessage(Text(hit.idMessage), question, hit);
    return WINZOLAN::YesNoMsgBox(window, title.c_str(), text.c_str());
  });
}

int PageTotals(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  AddPriceNote(frame);
  STRING currency = " " || DistributorValue("Currency");
  SetItemText(dialog, IDC_ORDER_TEXT0, gOrderSubtotal || currency);
  SetItemText(dialog, IDC_ORDER_TEXT1, gOrderShipping || currency);
  SetItemText(dialog, IDC_ORDER_TEXT2, gOrderTotal || currency);
  // The license field holds at most 80 characters.
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_ORDER_ENTRY1, &gOrderCfg["UserLicense"], 80));
  return frame->RunPage();
}

int PageCustomer(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  static const struct {
    const char* key;
    int limit;
  } kFields[] = {{"UserName", 70},    {"UserAddress1", 60}, {"UserAddress2", 60},
                 {"UserCity", 60},    {"UserCountry", 60},  {"UserPhone", 60},
                 {"UserFax", 60},     {"UserEmail", 80}};
  // The entries are bound to consecutive control ids in the order of kFields, so the dialog
  // template must number its fields the same way.
  int id = IDC_ORDER_ENTRY1;
  for (const auto& field : kFields)
    page->AddItem(new ENTRYDATADIALOGITEM(id++, &gOrderCfg[field.key], field.limit));
  return frame->RunPage();
}

int PagePayment(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  STRING& method = gOrderCfg["UserPayMethod"];
  // Six radio buttons store their index 0 to 5 in UserPayMethod: method 2 needs a distributor
  // bank, and Mail refuses methods 3 to 5.
  for (int m = 0; m <= 5; m++) page->AddItem(new RADIODATADIALOGITEM(IDC_ORDER_RADIO0 + m, &method, m));
  const char* const keys[] = {"UserPayCreditcard", "UserPayExp", "UserPayAccount", "UserPayBank"};
  for (int n = 0; n < 4; n++) page->AddItem(new ENTRYDATADIALOGITEM(IDC_ORDER_ENTRY1 + n, &gOrderCfg[keys[n]], 64));
  STRING bank = DistributorValue("DistributorBank");
  SetItemText(dialog, IDC_ORDER_TEXT0, bank);
  // Option 2 can only be chosen when the distributor names a bank.
  EnableWindow(GetDlgItem(dialog, IDC_ORDER_RADIO0 + 2), bank.NotEmpty());
  // Option 4 and the account and bank fields appear only when BankEinzug is a non-zero number.
  bool debit = DistributorValue("BankEinzug").ToDouble() != 0.0;
  for (int id : {IDC_ORDER_RADIO0 + 4, IDC_ORDER_TEXT3, IDC_ORDER_ENTRY3, IDC_ORDER_TEXT4, IDC_ORDER_ENTRY4})
    ShowItem(dialog, id, debit);
  int result = frame->RunPage();
  // On leaving the page with method 2, the user is shown the transfer text followed by the bank
  // details.
  if (result != 0 && method.ToInt() == 2)
    WINZOLAN::InfoMsgBox(dialog, CaptionOf(dialog).c_str(),
                         (Text(IDS_ORDER_TRANSFER) || "\r" || bank).c_str());
  return result;
}

int PageComment(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  WINDOW edit(GetDlgItem(dialog, IDC_ORDER_FIELD));
  SIZE client = page->GetClientSize();
  // The edit control is stretched to fill the page's client area.
  edit.SetPos(0, 0, client.cx - 1, client.cy - 1);
  STRING& comment = gOrderCfg["UserComment"];
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_ORDER_FIELD, &comment, 2048));
  // ES_WANTRETURN makes Enter insert a line break in the comment instead of pressing the default
  // button.
  edit.AddStyle(ES_WANTRETURN);
  int result = frame->RunPage();
  // The comment is wrapped only when the page is left with a non-zero result.
  if (result != 0) comment = WrapComment(comment);
  return result;
}

int PagePreview(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  // The text is rebuilt on each visit so that changes on earlier pages show up in the preview and
  // in every output.
  BuildText();
  HWND dialog = page->Hwnd();
  WINDOW view(GetDlgItem(dialog, IDC_ORDER_FIELD));
  SIZE client = page->GetClientSize();
  view.SetPos(0, 0, client.cx, client.cy);
  // The text is laid out in columns, which only a fixed-pitch font shows as printed.
  FONT fixed("Courier New", 8);
  fixed.SetOn(dialog, IDC_ORDER_FIELD);
  SetItemText(dialog, IDC_ORDER_FIELD, gOrderText);
  return frame->RunPage();
}

int PageOutput(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  // The three buttons receive gOrderText as their value and return it unchanged.
  page->AddItem(new PUSHDATADIALOGITEM(IDC_ORDER_MAIL, &gOrderText, Mail, 0));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_ORDER_SAVE, &gOrderText, Save, 0));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_ORDER_PRINT, &gOrderText, Print, 0));
  FONT font("MS Shell Dlg", 8);
  font.SetOn(dialog, IDC_ORDER_ENTRY2);
  // Holding Shift or Ctrl while the page opens skips the expiry notice; the high bit of
  // GetKeyState means the key is down.
  bool override = (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000);
  if (gOrderExpired == 1 && !override) {
    STRING text = ItemText(dialog, IDC_ORDER_ENTRY1);
    text.Replace("$PROG", Cfg("AppName").c_str(), 1);
    SetItemText(dialog, IDC_ORDER_ENTRY1, text);
    font.SetOn(dialog, IDC_ORDER_ENTRY1);
    ShowItem(dialog, IDC_ORDER_ENTRY1, true);
    ShowItem(dialog, IDC_ORDER_ENTRY2, false);
  }
  HWND next = GetDlgItem(frame->Hwnd(), SETUPDIALOG_NEXT);
  // Next stays disabled until an output succeeds: OutputDone and Mail enable it.
  EnableWindow(next, FALSE);
  int result = frame->RunPage();
  // Going back enables Next again because the other pages expect it to be available.
  if (result == SETUPDIALOG_BACK) EnableWindow(next, TRUE);
  return result;
}

int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND dialog = page->Hwnd();
  WINDOW picture(GetDlgItem(dialog, IDC_ORDER_PICTURE));
  // Red pixels of the bitmap are mapped to the button face color so that its background matches
  // the dialog.
  COLORMAP red = {RGB(255, 0, 0), GetSysColor(COLOR_BTNFACE)};
  HBITMAP bitmap = CreateMappedBitmap(gAppInstance, IDC_ORDER_PICTURE, 0, &red, 1);
  if (picture.Hwnd() && bitmap) {
    // The static control's type bits are replaced with SS_BITMAP so that it accepts STM_SETIMAGE.
    picture.RemoveStyle(SS_TYPEMASK);
    picture.AddStyle(SS_BITMAP);
    SendMessageA(picture.Hwnd(), STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
  }
  // Without a completed output the finish page's subtitle is cleared.
  if (gOrderDone == 0) SetItemText(frame->Hwnd(), SETUPDIALOG_SUBTITLE, STRING(""));
  int result = frame->RunPage();
  // The bitmap is detached from the control before it is deleted so the control never holds a
  // deleted handle.
  if (picture.Hwnd()) SendMessageA(picture.Hwnd(), STM_SETIMAGE, IMAGE_BITMAP, 0);
  if (bitmap) DeleteObject(bitmap);
  return result;
}

// --- order text and outputs --------------------------------------------------------------------

void BuildText() {
  ORDERTEXTS texts;
  texts.amountLabels = Text(IDS_ORDER_AMOUNTS);
  texts.payMethods = Text(IDS_ORDER_PAYMETHODS);
  texts.sectionHeads = Text(IDS_ORDER_SECTIONS);
  texts.priceNote = Text(IDS_ORDER_PRICENOTE);
  ORDERDATES dates;
  dates.shortDate = OSYS::LocaleDate();
  dates.isoDate = OSYS::DateString();
  // ComposeText also writes the comment part to gOrderComment.
  gOrderText = ComposeText(gOrderCfg, gDistributor, texts, dates, &gOrderComment);
  Logit("ORDER::BuildText %d bytes\n", gOrderText.Length());
}

STRING Print(UINT_PTR, HWND page, STRING value) {
  PRINTER printer;
  // When the printer dialog is cancelled, nothing is printed and the order is not marked as
  // placed.
  if (!printer.PrinterDialog(page)) return value;
  printer.SetFont("Courier New", 12, 0, 0);
  printer.SetMargins(25, 25, 15, 20);
  printer.StartDoc("ORDER", 0);
  printer.NewPage();
  printer.WriteText(value.NotNull() ? value.c_str() : "", value.Length());
  printer.EndDoc();
  OutputDone(page, 1);
  return value;
}

STRING Save(UINT_PTR, HWND page, STRING value) {
  // The proposed name lies in the current folder and is formed as AppName, a hyphen, the file name
  // text and ".txt".
  STRING proposed = ".\\" || Cfg("AppName") || "-" || Text(IDS_ORDER_FILENAME) || ".txt";
  const char* path = WINZOLAN::SaveFileDialog(page, Text(IDS_ORDER_SAVETITLE).c_str(), proposed.c_str(), nullptr);
  if (!path) return value;
  STRING chosen(path);
  // Only a successful write counts as an output; on failure an error box names operation 2 from
  // the same list OutputDone uses.
  if (WriteText(chosen.c_str(), value)) {
    OutputDone(page, 2);
  } else {
    STRING text = Text(IDS_ORDER_OUTPUTFAILED);
    text.Replace("$OPERATION", Text(IDS_ORDER_OPERATIONS).GetToken(2, "|", GETTOKEN_NOTNULL).c_str(), 1);
    WINZOLAN::ErrorMsgBox(page, CaptionOf(page).c_str(), text.c_str());
  }
  return value;
}

STRING Mail(UINT_PTR, HWND page, STRING value) {
  int method = Cfg("UserPayMethod").ToInt();
  // Payment methods 3 to 5 cannot be mailed, and the user is told so instead.
  if (method >= 3 && method <= 5) {
    WINZOLAN::InfoMsgBox(page, CaptionOf(page).c_str(), Text(IDS_ORDER_NOMAIL).c_str());
    return value;
  }
  STRING address = DistributorValue("DistributorEmail");
  // DistributorEmail has the form "receiver|host".
  STRING receiver = address.GetToken(0, "|", GETTOKEN_NOTNULL);
  STRING host = address.GetToken(1, "|", GETTOKEN_NOTNULL);
  STRING titles = Text(IDS_ORDER_MAILTITLE);
  // The subject is the application name, its version and the second "|" token of the mail title
  // text.
  STRING subject = Cfg("AppName") || " " || Cfg("AppVersion") || " " || titles.GetToken(1, "|", GETTOKEN_NOTNULL);
  EMAIL mail(Cfg("UserEmail").c_str(), receiver.c_str(), subject.c_str(),
             value.NotNull() ? value.c_str() : "", host.c_str());
  // A failed self-test leaves the plain text in the mail, which is then offered as it is.
  mail.Encrypt(Text(IDS_ORDER_MAILKEY).c_str(), "order.skf");
  // Closing the dialog without sending does not undo an output that already succeeded.
  if (mail.SendDialog(IDD_SENDMAIL, titles.GetToken(0, "|", GETTOKEN_NOTNULL).c_str()) == 1) {
    // Only a SendDialog result of 1 marks the order as placed.
    gOrderDone = 1;
    ShowItem(page, IDC_ORDER_ENTRY2, false);
    EnableNext(page);
  }
  Logit("ORDER::Mail done=%d\n", gOrderDone);
  return value;
}

}  // namespace ORDER
