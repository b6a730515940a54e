// Page functions of the installer's wizard: welcome, licence, installation folder,
// advertisement and finish. The copy and shortcut pages live beside their engines.
#include <windows.h>
#include <commctrl.h>

#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/registry.h"
#include "platform/winprint.h"
#include "resids.h"
#include "setup/pagerules.h"
#include "setup/pages.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "ui/winmisc.h"

namespace SETUP {

namespace {

const char kUninstallBase[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The folder entry takes no longer names than the copy engine's folders allow for.
const int kFolderLength = 64;

HWND FrameControl(SETUPDIALOGBOX* frame, int id) { return GetDlgItem(frame->Hwnd(), id); }

void EnableNext(SETUPDIALOGBOX* frame, bool on) { EnableWindow(FrameControl(frame, SETUPDIALOG_NEXT), on); }

// A header text of the frame with a placeholder replaced.
void ReplaceInFrameText(SETUPDIALOGBOX* frame, int id, const char* placeholder, const STRING& value) {
  STRING text = WINDOW(FrameControl(frame, id)).GetText();
  text.Replace(placeholder, value.c_str(), 1);
  SetWindowTextA(FrameControl(frame, id), text.c_str());
}

// --- Welcome ---

// What the uninstall entry of an earlier installation says about the product.
struct INSTALLED {
  bool installed = false;
  bool againAvailable = true;   // option 222
  bool updateAvailable = true;  // option 223
};

// Reads the entry without creating its key: looking must leave no trace behind.
INSTALLED ReadInstalled(const STRING& appVersion) {
  INSTALLED result;
  STRING iniKey = ConfigValue("IniKey");
  if (iniKey.IsEmpty())
    return result;
  REGISTRY key(HKEY_LOCAL_MACHINE, kUninstallBase, iniKey.c_str(), REGMODE_READ);
  STRING path = key.Read("UninstallPath");
  STRING version = key.Read("DisplayVersion");
  result.installed = path.NotNull();
  if (result.installed) {
    if (version.NotNull() && version < appVersion) {
      gInstallMode = "2";
      result.againAvailable = false;
    } else if (version.NotNull() && version == appVersion) {
      gInstallMode = "1";
      result.updateAvailable = false;
    }
  }
  Logit("SETUP::PageWelcome installed=%d version=%s mode=%s\n", result.installed ? 1 : 0,
        version.NotNull() ? version.c_str() : "<none>", gInstallMode.c_str());
  return result;
}

void ShowHeaderIcon(SETUPDIALOGBOX* frame, const STRING& idIcon) {
  if (idIcon.IsEmpty())
    return;
  HICON icon = LoadIconA(gAppInstance, MAKEINTRESOURCEA(idIcon.ToInt()));
  Logit("SETUP::PageWelcome icon %s, loaded=%d\n", idIcon.c_str(), icon ? 1 : 0);
  if (icon)
    SendMessageA(FrameControl(frame, SETUPDIALOG_ICON), STM_SETICON, (WPARAM)icon, 0);
}

void ShowWarning(DATADIALOG* page, const STRING& warning) {
  STRING shown = WelcomeWarningToShow(warning, OSYS::DateString());
  if (shown.NotEmpty())
    WINZOLAN::InfoMsgBox(page->Hwnd(), ConfigValue("AppName").c_str(), shown.c_str());
}

// --- Licence ---

STRING LicenseFileName(int languageNumber) {
  if (languageNumber == 49)
    return STRING("LIZENZ.TXT");
  if (languageNumber == 12)
    return STRING("LICENSEFR.TXT");
  return STRING("LICENSE.TXT");
}

STRING PrintLicense(UINT_PTR, HWND dialog, STRING text) {
  PRINTER printer;
  if (!printer.PrinterDialog(dialog)) {
    Logit("SETUP::PageLicense printing cancelled\n");
    return text;
  }
  printer.SetFont("Courier New", 12, 0, 0);
  printer.SetMargins(25, 25, 15, 20);
  printer.StartDoc("ORDER", 0);
  printer.NewPage();
  printer.WriteText(text.c_str());
  printer.EndDoc();
  Logit("SETUP::PageLicense printed %d bytes\n", text.Length());
  return text;
}

// Next follows the acceptance box on every command of the page.
LRESULT LicenseCommands(HWND page, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) {
    bool accepted = IsDlgButtonChecked(page, IDC_LICENSE_ACCEPT) == BST_CHECKED;
    EnableWindow(GetDlgItem(GetParent(page), SETUPDIALOG_NEXT), accepted);
  }
  return 0;
}

// --- Advertisement ---

// The bold fonts the page sets and the ones it replaced, given back after the page.
class ADVFONTS {
public:
  explicit ADVFONTS(HWND page)
      : hPage(page),
        hTeaser1(WINDOWS::CreateFont("Arial", 12, 1, 0, DEFAULT_CHARSET)),
        hTeaser2(WINDOWS::CreateFont("Arial", 9, 1, 0, DEFAULT_CHARSET)),
        hText(WINDOWS::CreateFont("Arial", 8, 0, 0, DEFAULT_CHARSET)),
        hFormer1(Font(IDC_ADV_TEASER1)), hFormer2(Font(IDC_ADV_TEASER2)), hFormerText(Font(IDC_PAGE_EDIT)) {
    SetFont(IDC_ADV_TEASER1, hTeaser1);
    SetFont(IDC_ADV_TEASER2, hTeaser2);
    SetFont(IDC_PAGE_EDIT, hText);
  }
  ~ADVFONTS() {
    SetFont(IDC_ADV_TEASER1, hFormer1);
    SetFont(IDC_ADV_TEASER2, hFormer2);
    SetFont(IDC_PAGE_EDIT, hFormerText);
    const HFONT made[] = {hTeaser1, hTeaser2, hText};
    for (HFONT font : made)
      if (font) DeleteObject(font);
  }
  ADVFONTS(const ADVFONTS&) = delete;
  ADVFONTS& operator=(const ADVFONTS&) = delete;

private:
  HFONT Font(int id) const { return (HFONT)SendDlgItemMessageA(hPage, id, WM_GETFONT, 0, 0); }
  void SetFont(int id, HFONT font) const {
    if (font) SendDlgItemMessageA(hPage, id, WM_SETFONT, (WPARAM)font, TRUE);
  }

  HWND hPage;         // not owned
  HFONT hTeaser1;     // owned
  HFONT hTeaser2;     // owned
  HFONT hText;        // owned
  HFONT hFormer1;     // not owned: the page's
  HFONT hFormer2;     // not owned
  HFONT hFormerText;  // not owned
};

// A template text of the page with "$PROG" replaced, unless the file gave one.
STRING TeaserText(HWND page, int id, const STRING& given, const STRING& prog) {
  if (given.NotEmpty())
    return given;
  STRING text = WINDOW(GetDlgItem(page, id)).GetText();
  text.Replace("$PROG", prog.c_str(), 1);
  return text;
}

// --- Finish ---

// The finish picture with pure red turned into the button face, so that it sits on the
// page whatever colours the user chose; null when the program has none.
HBITMAP LoadFinishPicture() {
  COLORMAP map = {RGB(255, 0, 0), GetSysColor(COLOR_BTNFACE)};
  HBITMAP picture = CreateMappedBitmap(gAppInstance, IDB_FINISH_PICTURE, 0, &map, 1);
  Logit("SETUP::PageFinish picture loaded=%d\n", picture ? 1 : 0);
  return picture;
}

}  // namespace

bool UseDeviceInstallDir() {
  if (ConfigValue("ActiveSyncInstall").ToInt() == 0)
    return false;
  // The device manager installs on the device; the program's folder on this computer is
  // the manager's own.
  STRING manager = gCEAppMgrPath;
  int slash = -1;
  for (int at = 0; manager.Find("\\", &at, at); at++)
    slash = at;
  gInstallDir = (slash >= 0 ? manager.Left(slash) : STRING("")) || "\\" || ConfigValue("AppName");
  Logit("SETUP::PageDir device installation into %s\n", gInstallDir.c_str());
  return true;
}

int DeriveInstallMode() {
  ReadInstalled(ConfigValue("AppVersion"));
  return gInstallMode.ToInt();
}

int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  STRING warning = ConfigValue("WelcomeWarning");
  STRING message = ConfigValue("WelcomeMsg");
  STRING appVersion = ConfigValue("AppVersion");
  ShowHeaderIcon(frame, ConfigValue("IdIcon"));
  INSTALLED installed = ReadInstalled(appVersion);
  ShowWarning(page, warning);

  STRING title = WINDOW(FrameControl(frame, SETUPDIALOG_TITLE)).GetText() || gProductTitle;
  SetWindowTextA(FrameControl(frame, SETUPDIALOG_TITLE), title.c_str());
  SetWindowTextA(FrameControl(frame, SETUPDIALOG_SUBTITLE), WelcomeSubtitle(message).c_str());

  page->AddItem(new RADIODATADIALOGITEM(IDC_WELCOME_NEW, &gInstallMode, 0));
  page->AddItem(new RADIODATADIALOGITEM(IDC_WELCOME_AGAIN, &gInstallMode, 1));
  page->AddItem(new RADIODATADIALOGITEM(IDC_WELCOME_UPDATE, &gInstallMode, 2));
  EnableWindow(GetDlgItem(page->Hwnd(), IDC_WELCOME_AGAIN), installed.installed && installed.againAvailable);
  EnableWindow(GetDlgItem(page->Hwnd(), IDC_WELCOME_UPDATE), installed.installed && installed.updateAvailable);
  EnableNext(frame, true);
  return frame->RunPage();
}

int PageLicense(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  if (gInstallMode.ToInt() == 1)
    return -1;
  int language = Text(IDS_LICENSE_LANGUAGE).ToInt();
  STRING fileName = LicenseFileName(language);
  BINARY raw;
  if (!raw.Load(fileName.c_str(), "r")) {
    Logit("SETUP::PageLicense %s cannot be read, the built-in text is shown\n", fileName.c_str());
    raw = BuiltinLicense(language);
  }
  STRING text = LicenseText(raw, ConfigValue("AppName") || " " || ConfigValue("AppVersion"));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_PAGE_PUSH, &text, PrintLicense, 0));

  HWND edit = GetDlgItem(page->Hwnd(), IDC_PAGE_EDIT);
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETSEL, 0, 1);
  page->SetPreHandler(LicenseCommands);

  // Next starts as the box stands: a click that reached the box before the pre-handler was
  // in place (the frame may serve messages while the page is set up) still counts.
  HWND next = FrameControl(frame, SETUPDIALOG_NEXT);
  SendMessageA(next, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EnableWindow(next, IsDlgButtonChecked(page->Hwnd(), IDC_LICENSE_ACCEPT) == BST_CHECKED);
  InvalidateRect(next, nullptr, TRUE);
  return frame->RunPage();
}

int PageDir(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  STRING appName = ConfigValue("AppName");
  if (UseDeviceInstallDir())
    return SETUPDIALOG_NEXT;
  STRING browse = Text(IDS_STEP_DIR_TITLE) || "|*";
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_PAGE_EDIT, &gInstallDir, kFolderLength));
  page->AddItem(new PUSHDATADIALOGITEM(IDC_PAGE_PUSH, &browse, PushBrowseFolder, IDC_PAGE_EDIT));
  if (gInstallMode.ToInt() > 0) {
    EnableWindow(GetDlgItem(page->Hwnd(), IDC_PAGE_EDIT), FALSE);
    EnableWindow(GetDlgItem(page->Hwnd(), IDC_PAGE_PUSH), FALSE);
  }
  int result = frame->RunPage();
  gInstallDir = FinalInstallDir(gInstallDir, appName);
  Logit("SETUP::PageDir %s, result=%d\n", gInstallDir.c_str(), result);
  return result;
}

int PageAdvertise(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  STRING fileName = ConfigValue("Advertise", "");
  HASH adv;
  if (fileName.IsEmpty() || !adv.Load(fileName.c_str())) {
    // Skipped in the direction of travel, so that Back from the finish page gets past it.
    Logit("SETUP::PageAdvertise nothing to show (%s)\n", fileName.c_str());
    return -1;
  }
  LocalizeConfig(adv, Text(IDS_SETUP_LANGSUFFIX));
  STRING appName = ConfigValue("AppName");
  STRING product = adv.Exists("Product") ? adv["Product"] : STRING("");
  STRING url = adv.Exists("Url") ? adv["Url"] : STRING("");
  ReplaceInFrameText(frame, SETUPDIALOG_TITLE, "$PROG", appName);
  ReplaceInFrameText(frame, SETUPDIALOG_SUBTITLE, "$PROG", product);

  HWND p = page->Hwnd();
  ADVFONTS fonts(p);
  STRING teaser1 = TeaserText(p, IDC_ADV_TEASER1, adv.Exists("Teaser1") ? adv["Teaser1"] : STRING(""), appName);
  STRING teaser2 = TeaserText(p, IDC_ADV_TEASER2, adv.Exists("Teaser2") ? adv["Teaser2"] : STRING(""), product);
  STRING description = adv.Exists("Description") ? adv["Description"] : STRING("");
  SetDlgItemTextA(p, IDC_ADV_TEASER1, teaser1.c_str());
  SetDlgItemTextA(p, IDC_ADV_TEASER2, teaser2.c_str());
  SetDlgItemTextA(p, IDC_PAGE_EDIT, description.c_str());
  SetDlgItemTextA(p, IDC_PAGE_PUSH, url.c_str());
  // A button without an address would open the working folder.
  EnableWindow(GetDlgItem(p, IDC_PAGE_PUSH), url.NotEmpty());
  page->AddItem(new PUSHDATADIALOGITEM(IDC_PAGE_PUSH, &url, PushOpen, 0));
  return frame->RunPage();
}

int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND picture = GetDlgItem(page->Hwnd(), IDC_FINISH_PICTURE);
  LONG_PTR style = GetWindowLongPtrA(picture, GWL_STYLE);
  SetWindowLongPtrA(picture, GWL_STYLE, (style & ~(LONG_PTR)SS_CENTER) | SS_BITMAP);
  HBITMAP bitmap = LoadFinishPicture();
  if (bitmap)
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
  ReplaceInFrameText(frame, SETUPDIALOG_SUBTITLE, "$PROG", ConfigValue("AppName"));
  SetDlgItemTextA(page->Hwnd(), IDC_FINISH_TEXT, ConfigValue("FinishMsg").c_str());
  int result = frame->RunPage();
  if (bitmap) {
    // Taken back before it is deleted: the control never draws a deleted bitmap.
    SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, 0);
    DeleteObject(bitmap);
  }
  return result;
}

}  // namespace SETUP
