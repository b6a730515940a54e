// Shows the wizard frame of a language library with one page, as a user would see it, until
// it is closed.
//
//   wizardshot.exe <language library> <language id> <rectangle file | -> [options]
//     /page ID       a page template of the language library instead of the sample page
//     /title ID      text id of the header title of that page
//     /subtitle ID   text id of its subtitle
//     /place P       the page's place in the wizard: first, middle (default) or last
//     /step N        the installer's step N (1 welcome ... 7 finish) with its real page
//                    function, for the product whose setup.cfg is in the working folder;
//                    the program's own resources come from the setup.exe beside the library
//
// The sample page is a folder page with texts in the four languages. With a rectangle file
// the program writes the frame's screen rectangle to it once the page has been painted, and
// ends when the file is deleted again (the screenshot has been taken). Texts are in the
// language's ANSI code page: run it with a locale of that code page (Hungarian: 1250).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/windowrect.h"
#include "foundation/approot.h"
#include "foundation/zolan.h"
#include "resids.h"
#include "setup/setupdialog.h"
#include "setup/setupdriver.h"
#include "setup/setupglobals.h"
#include "setupdialogtest.h"

namespace {

struct SAMPLETEXTS {
  int languageId;
  const char* caption;
  const char* title;
  const char* subtitle;
  const char* intro;
  const char* label;
  const char* browse;
  const char* note;
  const char* folder;
};

const SAMPLETEXTS kTexts[] = {
    {9, "Zolan Demo Setup", "Installation folder",
     "Choose the folder in which Setup installs Zolan Demo.",
     "Setup installs Zolan Demo in the folder below. To install it in another folder, click "
     "Browse and choose the folder.",
     "&Folder:", "&Browse...", "At least 25 MB of free disk space are needed.",
     "C:\\Program Files\\Zolan Demo"},
    {7, "Zolan Demo Installation", "Zielordner",
     "W\xE4hlen Sie den Ordner, in den Zolan Demo installiert wird.",
     "Zolan Demo wird in den unten angegebenen Ordner installiert. F\xFCr einen anderen Ordner "
     "klicken Sie auf \"Durchsuchen\" und w\xE4hlen ihn aus.",
     "&Ordner:", "&Durchsuchen...", "Es werden mindestens 25 MB freier Speicherplatz ben\xF6tigt.",
     "C:\\Programme\\Zolan Demo"},
    {12, "Installation de Zolan Demo", "Dossier d'installation",
     "Choisissez le dossier dans lequel Zolan Demo sera install\xE9.",
     "Zolan Demo sera install\xE9 dans le dossier ci-dessous. Pour l'installer ailleurs, "
     "cliquez sur Parcourir et choisissez un autre dossier.",
     "&Dossier :", "&Parcourir...", "Au moins 25 Mo d'espace disque libre sont n\xE9" "cessaires.",
     "C:\\Program Files\\Zolan Demo"},
    // Code page 1250: \xF5 is o with double acute.
    {14, "Zolan Demo telep\xEDt\xF5", "Telep\xEDt\xE9si mappa",
     "V\xE1lassza ki a mapp\xE1t, ahov\xE1 a Zolan Demo telep\xFCl.",
     "A telep\xEDt\xF5 az al\xE1" "bbi mapp\xE1" "ba telep\xEDti a Zolan Demo programot. M\xE1sik "
     "mapp\xE1hoz kattintson a Tall\xF3z\xE1s gombra.",
     "&Mappa:", "&Tall\xF3z\xE1s...", "Legal\xE1" "bb 25 MB szabad lemezter\xFClet sz\xFCks\xE9ges.",
     "C:\\Program Files\\Zolan Demo"},
};

const SAMPLETEXTS* gTexts = nullptr;
const char* gRectFile = nullptr;
bool gReported = false;

// Reports the rectangle once the page has been painted, then waits for the file to go.
void CALLBACK Watch(HWND frame, UINT, UINT_PTR, DWORD) {
  if (!gReported)
    gReported = WriteWindowRect(frame, gRectFile);
  else if (GetFileAttributesA(gRectFile) == INVALID_FILE_ATTRIBUTES)
    ExitProcess(0);
}

// The page of the picture: the program's icon in the header, the frame in front.
int Show(SETUPDIALOGBOX* frame) {
  HWND f = frame->Hwnd();
  SendDlgItemMessageA(f, SETUPDIALOG_ICON, STM_SETICON,
                      (WPARAM)LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), 0);
  // Started from a console, the frame would stay behind it.
  SetForegroundWindow(f);
  if (gRectFile) SetTimer(f, 1, 500, Watch);
  return frame->RunPage();
}

int PageForward(SETUPDIALOGBOX*, DATADIALOG*) { return SETUPDIALOG_NEXT; }

int PageTemplate(SETUPDIALOGBOX* frame, DATADIALOG*) { return Show(frame); }

int PageSample(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND f = frame->Hwnd(), p = page->Hwnd();
  SetDlgItemTextA(f, SETUPDIALOG_TITLE, gTexts->title);
  SetDlgItemTextA(f, SETUPDIALOG_SUBTITLE, gTexts->subtitle);
  SetDlgItemTextA(p, IDC_FOLDER_INTRO, gTexts->intro);
  SetDlgItemTextA(p, IDC_FOLDER_LABEL, gTexts->label);
  SetDlgItemTextA(p, IDC_FOLDER_BROWSE, gTexts->browse);
  SetDlgItemTextA(p, IDC_FOLDER_NOTE, gTexts->note);
  STRING folder(gTexts->folder);
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_FOLDER_EDIT, &folder, 260));
  return Show(frame);
}

int PageAfter(SETUPDIALOGBOX* frame, DATADIALOG*) { return frame->RunPage(); }

// The installer's page of the chosen step, watched like the others.
PAGEFUNC gStepPage = nullptr;
int gStep = 0;
int PageStep(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  SetForegroundWindow(frame->Hwnd());
  // In the installer the copy leaves Back disabled for the steps after it.
  if (gStep > STEPCOPY) EnableWindow(GetDlgItem(frame->Hwnd(), SETUPDIALOG_BACK), FALSE);
  if (gRectFile) SetTimer(frame->Hwnd(), 1, 500, Watch);
  return gStepPage(frame, page);
}

// The product as SETUP::Install prepares it before the wizard.
bool PrepareProduct(const char* library) {
  if (!gSetupCfg.Load("setup.cfg")) return false;
  SETUP::LocalizeConfig(gSetupCfg, SETUP::Text(IDS_SETUP_LANGSUFFIX));
  gProductTitle = SETUP::ConfigValue("AppName", "") || " " || SETUP::ConfigValue("AppVersion");
  gInstallDir = SETUP::InstallFolder(SETUP::ConfigValue("IniKey"), SETUP::ConfigValue("InstallPath"));
  // setup.exe beside the language library: its icons and the finish picture.
  STRING program(library);
  int slash = -1;
  for (int at = 0; program.Find("\\", &at, at); at++) slash = at;
  program = (slash >= 0 ? program.Left(slash + 1) : STRING("")) || "setup.exe";
  HMODULE resources = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (resources) gAppInstance = resources;
  return true;
}

struct OPTIONS {
  int page = 0;  // 0: the sample page
  int step = 0;  // an installer step instead
  int title = 0;
  int subtitle = 0;
  const char* place = "middle";
};

bool ParseOptions(int argc, char** argv, OPTIONS* options) {
  for (int i = 0; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "/page") == 0)
      options->page = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "/title") == 0)
      options->title = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "/subtitle") == 0)
      options->subtitle = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "/place") == 0)
      options->place = argv[i + 1];
    else if (strcmp(argv[i], "/step") == 0)
      options->step = atoi(argv[i + 1]);
    else
      return false;
  }
  return argc % 2 == 0;
}

}  // namespace

int main(int argc, char** argv) {
  OPTIONS options;
  if (argc < 4 || !ParseOptions(argc - 4, argv + 4, &options)) {
    fprintf(stderr,
            "usage: wizardshot <language library> <language id> <rectangle file | -> "
            "[/page ID] [/title ID] [/subtitle ID] [/place first|middle|last] [/step N]\n");
    return 2;
  }
  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) {
    fprintf(stderr, "cannot load %s\n", argv[1]);
    return 1;
  }
  INITCOMMONCONTROLSEX icc = {sizeof icc, 0x7FF};
  InitCommonControlsEx(&icc);
  gAppInstance = GetModuleHandleA(nullptr);
  gResourceInstance = library;
  gLanguageId = atoi(argv[2]);
  gTexts = &kTexts[0];
  for (const SAMPLETEXTS& t : kTexts)
    if (t.languageId == gLanguageId) gTexts = &t;
  gRectFile = strcmp(argv[3], "-") != 0 ? argv[3] : nullptr;

  // The page runs as the first, a middle or the last step, so that the frame's buttons are
  // those of that place; the steps around it pass on without showing a page.
  HMODULE self = GetModuleHandleA(nullptr);
  STEP shown = {STEPDIR, 0, 0, IDD_TESTPAGE_FOLDER, self, PageSample, 0};
  if (options.page) shown = {STEPDIR, options.title, options.subtitle, options.page, 0, PageTemplate, 0};
  STRING caption(gTexts->caption);
  if (options.step) {
    STEP defaults[SETUP_INSTALL_STEPS];
    SETUP::FillDefaultSteps(defaults);
    if (options.step < 1 || options.step > STEPFINISH || !PrepareProduct(argv[1])) {
      fprintf(stderr, "no step %d or no setup.cfg in the working folder\n", options.step);
      return 1;
    }
    shown = defaults[options.step - 1];
    gStepPage = shown.pfnPage;
    gStep = options.step;
    shown.pfnPage = PageStep;
    options.place = options.step == STEPWELCOME ? "first" : options.step == STEPFINISH ? "last" : "middle";
    caption = SETUP::Text(IDS_SETUP_TITLE);
    caption.Replace("Zolan", SETUP::ConfigValue("AppName").c_str(), 1);
  }
  STEP before = {STEPWELCOME, 0, 0, IDD_TESTPAGE_FOLDER, self, PageForward, 0};
  STEP after = {STEPFINISH, 0, 0, IDD_TESTPAGE_FOLDER, self, PageAfter, 0};
  STEP steps[3] = {before, shown, after};
  STEP* table = steps;
  if (strcmp(options.place, "first") == 0) table = steps + 1;
  if (strcmp(options.place, "last") == 0) steps[1].idstep = STEPFINISH;
  SETUPDIALOGBOX frame(caption, STRING("Continue the installation?"));
  return frame.RunSteps(table, STEPFINISH);
}
