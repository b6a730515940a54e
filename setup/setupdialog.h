// SETUPDIALOGBOX and STEP: the wizard frame that installation, removal and the order form
// share, and the step records it walks.
//
// The frame is a data dialog box with a white header (title, subtitle, icon), a page area
// between two separator lines and the buttons Back, Next and Cancel. A wizard is a table of
// STEP records; RunSteps creates each step's page inside the frame, lets the step's page
// function run it and moves by the button that ended the page. Every page is reported to the
// new-style product hook (events 5 and 6) when the frame has one.
//
// The frame and its pages belong to the main thread; worker threads talk to the frame only
// through window messages (WMU_SETFOCUSID, WM_COMMAND for Next, button texts and states).
#ifndef ZOLAN_SETUP_SETUPDIALOG_H
#define ZOLAN_SETUP_SETUPDIALOG_H

#include <windows.h>

#include <atomic>

#include "foundation/strings.h"
#include "ids/setupdialog.h"
#include "ui/datadialogs.h"
#include "ui/wincontrols.h"

// The new-style product hook: event, param, s1, s2, n, obj; its result is never read.
typedef int(__cdecl* NEWSETUPHOOKFN)(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
                                     UINT_PTR obj);

class SETUPDIALOGBOX;
class DATADIALOG;

// Runs one step's page (normally through SETUPDIALOGBOX::RunPage) and returns its result:
// SETUPDIALOG_NEXT, SETUPDIALOG_BACK, 0 (Cancel), -1 (skip in the direction of travel) or any
// other value (the step runs again with a new page).
typedef int (*PAGEFUNC)(SETUPDIALOGBOX* frame, DATADIALOG* page);

// One wizard step, seven words in this order: a hook sees and edits records in this layout.
struct STEP {
  int idstep;       // 0 marks a free record
  int idtitle;      // text id of the header title
  int idsubtitle;   // text id of the header subtitle
  int iddialog;     // template id of the page
  HMODULE hmodule;  // module holding the template; 0: the language library
  PAGEFUNC pfnPage;
  UINT_PTR param;   // handed to the hook before the page runs
};
static_assert(sizeof(STEP) == 4 * sizeof(int) + 3 * sizeof(void*), "STEP is seven words");

// Step ids of the installer's table (the removal and order wizards reuse some of them).
#define STEPWELCOME 1
#define STEPLICENSE 2
#define STEPDIR     3
#define STEPCOPY    4
#define STEPLINKS   5
#define STEPADV     6
#define STEPFINISH  7

// wParam: id of a frame control that receives the input focus.
#define WMU_SETFOCUSID 1033

// Child ids of the two separator lines above and below the page area.
#define SETUPDIALOG_UPPERLINE 100
#define SETUPDIALOG_LOWERLINE 101

class SETUPDIALOGBOX : public DATADIALOGBOX {
public:
  // Creates the frame (template 10702 from the language library, no parent, centred on the
  // work area), lays it out and sets the caption. The frame stays hidden until RunPage.
  SETUPDIALOGBOX(const STRING& caption, const STRING& cancelQuestion);
  ~SETUPDIALOGBOX() override;
  SETUPDIALOGBOX(const SETUPDIALOGBOX&) = delete;
  SETUPDIALOGBOX& operator=(const SETUPDIALOGBOX&) = delete;

  // Enter (command 1) presses Next, or the relabelled Cancel on the last step. Commands for
  // Back, Next and Cancel while that button is hidden or disabled, and the close command
  // while Cancel is, do nothing: keys cannot leave a page whose buttons are locked.
  INT_PTR DlgProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Null: no hook calls.
  void SetHook(NEWSETUPHOOKFN hook) { fpHook = hook; }

  // Walks the table from index 0: 1 when the user left the step whose idstep is lastStepId
  // with Cancel (relabelled), 0 when the user cancelled on an earlier step and answered No to
  // the cancel question (which asks whether to go on: Yes shows the step again). Also 0,
  // after the assertion, when the walk cannot go on: a free record or one without page
  // function, a page template that cannot be created; and when the frame's window is gone
  // or the thread is asked to quit.
  int RunSteps(STEP* table, int lastStepId);

  // Sets the header texts and creates the page (module 0: the language library) on the page
  // area; the frame owns it until DestroyPage. Null (after the assertion) when the template
  // cannot be created.
  DATADIALOG* CreatePage(int iddialog, HMODULE hmodule, const STRING& title,
                         const STRING& subtitle);
  // Shows the frame and runs the current page until a frame button ends it: SETUPDIALOG_NEXT,
  // SETUPDIALOG_BACK, 0 for Cancel, 2 for the system's close command, or another push
  // button's id. The page's data items are loaded before and read back after.
  int RunPage();
  void DestroyPage();

  // The current page; null between pages.
  DATADIALOG* Page() const { return pSubDlg; }
  // Whether the close command came at any time, even while it did nothing (locked buttons):
  // an unattended run's progress window is cancelled that way. Any thread may ask.
  bool CloseAsked() const { return closeAsked; }

private:
  void Layout();
  // Visibility, default style and caption of Back, Next and Cancel for the step's place.
  void SetStepButtons(int index, bool isLast);
  void FocusFirstPageControl();
  // Cancel before the last step: true when the user answers the question to go on.
  bool AskToContinue();
  void CallHook(int event, int idstep, PAGEFUNC page, UINT_PTR obj);
  INT_PTR OnButton(int id, WPARAM wParam, LPARAM lParam);
  // The white brush for the header's controls, 0 for any other control.
  INT_PTR HeaderBrush(HDC hDC, HWND control);

  HFONT hTitleFont;       // owned; created on first use
  HBRUSH hHeaderBrush;    // owned; created on first use, deleted with the window
  DATADIALOG* pSubDlg;    // owned
  STRING cancelQuestion;
  STRING cancelText;      // Cancel's caption from the template
  NEWSETUPHOOKFN fpHook;  // not owned
  HLINE3D upperLine;
  HLINE3D lowerLine;
  std::atomic<bool> closeAsked{false};
};

#endif
