// Shows the wizard frame of a language library on a sample folder page, as a user would see
// it in the middle of an installation (Back, Next and Cancel shown), until it is closed.
//
//   wizardshot.exe <language library> <language id> [<rectangle file>]
//
// With a rectangle file, writes the frame's screen rectangle to it as "x y width height" once
// the page has been painted, and ends when that file is deleted again (the screenshot has
// been taken). Texts are in the language's ANSI code page: run it with a locale of that code
// page (Hungarian: 1250).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/approot.h"
#include "setup/setupdialog.h"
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
  if (!gReported) {
    RECT r;
    GetWindowRect(frame, &r);
    if (FILE* f = fopen(gRectFile, "w")) {
      fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
      fclose(f);
    }
    gReported = true;
  } else if (GetFileAttributesA(gRectFile) == INVALID_FILE_ATTRIBUTES) {
    ExitProcess(0);
  }
}

int PageWelcome(SETUPDIALOGBOX*, DATADIALOG*) { return SETUPDIALOG_NEXT; }

int PageFolder(SETUPDIALOGBOX* frame, DATADIALOG* page) {
  HWND f = frame->Hwnd(), p = page->Hwnd();
  SetWindowTextA(f, gTexts->caption);
  SetDlgItemTextA(f, SETUPDIALOG_TITLE, gTexts->title);
  SetDlgItemTextA(f, SETUPDIALOG_SUBTITLE, gTexts->subtitle);
  SendDlgItemMessageA(f, SETUPDIALOG_ICON, STM_SETICON,
                      (WPARAM)LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)), 0);
  SetDlgItemTextA(p, IDC_FOLDER_INTRO, gTexts->intro);
  SetDlgItemTextA(p, IDC_FOLDER_LABEL, gTexts->label);
  SetDlgItemTextA(p, IDC_FOLDER_BROWSE, gTexts->browse);
  SetDlgItemTextA(p, IDC_FOLDER_NOTE, gTexts->note);
  STRING folder(gTexts->folder);
  page->AddItem(new ENTRYDATADIALOGITEM(IDC_FOLDER_EDIT, &folder, 260));
  // Started from a console, the frame would stay behind it with an inactive caption.
  SetForegroundWindow(f);
  if (gRectFile) SetTimer(f, 1, 500, Watch);
  return frame->RunPage();
}

int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG*) { return frame->RunPage(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: wizardshot <language library> <language id> [<rectangle file>]\n");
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
  gRectFile = argc > 3 ? argv[3] : nullptr;

  HMODULE self = GetModuleHandleA(nullptr);
  STEP steps[] = {
      {STEPWELCOME, 0, 0, IDD_TESTPAGE_FOLDER, self, PageWelcome, 0},
      {STEPDIR, 0, 0, IDD_TESTPAGE_FOLDER, self, PageFolder, 0},
      {STEPFINISH, 0, 0, IDD_TESTPAGE_FOLDER, self, PageFinish, 0},
  };
  SETUPDIALOGBOX frame(STRING(gTexts->caption), STRING("Continue the installation?"));
  return frame.RunSteps(steps, STEPFINISH);
}
