// DATADIALOG, DATADIALOGBOX, the data items and the push-button handlers.
#include "ui/datadialogs.h"

#include <commctrl.h>
#include <shellapi.h>

#include "foundation/zolan.h"
#include "platform/osysfile.h"
#include "ui/winmisc.h"

namespace {

// A null STRING, or a missing one in the pointer overload, reads as an empty string, so callers
// can pass the result straight to the window functions without a null check.
const char* TextOf(const STRING& text) { return text.NotNull() ? text.c_str() : ""; }
const char* TextOf(const STRING* text) { return text ? TextOf(*text) : ""; }

// Makes entry index (none for -1) the list's only choice, so that the value reads back as it
// was loaded: a multiple-selection list box drops earlier choices first, and there "select
// -1" would select every entry instead of none.
void SelectOnly(LISTBOX& lb, int index) {
  // Clearing first matters only for a multiple-selection list or for -1; a single-selection list
  // drops its old choice when the new one is selected.
  if (index < 0 || lb.IsMultiSelect()) lb.Select(-1, 0);
  if (index >= 0) lb.Select(index, 1);
}

}  // namespace

// --- Items ---
// A control that is missing raises the item's assertion; the item then leaves both the
// control and the bound value alone, so a broken template never costs the caller's data.

void ENTRYDATADIALOGITEM::ToControl(HWND dialog) {
  // The bound text is loaded after the length limit is set, then the field gets an EN_CHANGE and a
  // full selection.
  ENTRYFIELD e(dialog, Id);
  ASSERT(e.Hwnd(), STRING(Id).c_str());
  if (!e.Hwnd()) return;
  e.AddStyle(ES_AUTOHSCROLL);
  SendMessageA(e.Hwnd(), EM_LIMITTEXT, (WPARAM)LengthLimit, 0);
  SetWindowTextA(e.Hwnd(), TextOf(Value));
  // Goes through the dialog's own WM_COMMAND, so DATADIALOG::DlgProc runs EvaluateRules for every
  // rule that depends on this field, using the loaded text.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Id, EN_CHANGE), (LPARAM)e.Hwnd());
  // Selects the whole text, so the first keystroke replaces the loaded value.
  SendMessageA(e.Hwnd(), EM_SETSEL, 0, -1);
}

// Copies the field's whole text into the bound value, with no check against LengthLimit.
void ENTRYDATADIALOGITEM::FromControl(HWND dialog) {
  ENTRYFIELD e(dialog, Id);
  ASSERT(e.Hwnd(), STRING(Id).c_str());
  if (!e.Hwnd()) return;
  *Value = e.GetText();
}

// The spin button is created lazily by ToControl, so an item whose dialog was never shown has none
// to release.
SPINDATADIALOGITEM::~SPINDATADIALOGITEM() {
  if (!Spin) return;
  // Detached first, so that the edit control does not keep a buddy that is going away.
  SendMessageA(Spin->Hwnd(), UDM_SETBUDDY, 0, 0);
  delete Spin;
}

void SPINDATADIALOGITEM::CreateSpin(HWND dialog) {
  // Takes the first id from 65000 upward that no control of the dialog uses yet, trying 500 ids at
  // most.
  int IdSpin = 65000;
  while (IdSpin < 65500 && GetDlgItem(dialog, IdSpin)) IdSpin++;
  ASSERTTEXT(IdSpin < 65500, "IdSpin<65500", STRING(Id).c_str());
  // With no free id, Spin stays null, and both ToControl and FromControl then return without
  // touching control or value.
  if (IdSpin >= 65500) return;
  Spin = new SPINBUTTON(0, Id, dialog, IdSpin, 0);
  // ES_NUMBER accepts digits only, so it is set just when both bounds are non-negative. A range of
  // -10..10 keeps a plain edit so that a minus sign can be typed.
  if (Lo >= 0 && Hi >= 0) ENTRYFIELD(dialog, Id).AddStyle(ES_NUMBER);
}

void SPINDATADIALOGITEM::ToControl(HWND dialog) {
  ENTRYFIELD e(dialog, Id);
  ASSERT(e.Hwnd(), STRING(Id).c_str());
  if (!e.Hwnd()) return;
  // The spin is created once and reused on every later load; the destructor detaches and deletes
  // it.
  if (!Spin) CreateSpin(dialog);
  if (!Spin) return;
  Spin->SetRange(Lo, Hi);
  Spin->SetPos(Value->ToInt());
}

void SPINDATADIALOGITEM::FromControl(HWND dialog) {
  ENTRYFIELD e(dialog, Id);
  ASSERT(e.Hwnd(), STRING(Id).c_str());
  // The value is taken from the spin's position, not from the edit's text.
  if (!e.Hwnd() || !Spin) return;
  *Value = STRING(Spin->GetPos());
}

void RADIODATADIALOGITEM::ToControl(HWND dialog) {
  RADIOBUTTON radio(dialog, Id);
  ASSERT(radio.Hwnd(), STRING(Id).c_str());
  if (!radio.Hwnd()) return;
  // Checked only when the bound value equals this button's Number. For example, value "2" checks
  // the item with Number 2 and unchecks the one with Number 1.
  radio.SetCheck(Value->ToInt() == Number ? BST_CHECKED : BST_UNCHECKED);
}

void RADIODATADIALOGITEM::FromControl(HWND dialog) {
  RADIOBUTTON radio(dialog, Id);
  ASSERT(radio.Hwnd(), STRING(Id).c_str());
  if (!radio.Hwnd()) return;
  // An unchecked button leaves the value alone. When several radio items share one value, only the
  // checked one writes, whatever order the items were added in.
  if (radio.GetCheck() == BST_CHECKED) *Value = STRING(Number);
}

void LISTDATADIALOGITEM::ToControl(HWND dialog) {
  LISTBOX lb(dialog, Id);
  ASSERT(lb.Hwnd(), STRING(Id).c_str());
  if (!lb.Hwnd()) return;
  // Without Entries, the list keeps whatever entries it already has; with Entries, it is cleared
  // and refilled in order.
  if (Entries) {
    lb.Clear();
    for (int i = 0; i < Entries->Count(); i++) lb.Add(TextOf(Entries->Get(i)));
  }
  // The bound value is an entry index, and -1 selects nothing.
  SelectOnly(lb, Value->ToInt());
}

// Stores the index of the first selected entry as text, which is the same form ToControl reads.
void LISTDATADIALOGITEM::FromControl(HWND dialog) {
  LISTBOX lb(dialog, Id);
  ASSERT(lb.Hwnd(), STRING(Id).c_str());
  if (!lb.Hwnd()) return;
  *Value = STRING(lb.GetSelection(0));
}

void LISTSTRDATADIALOGITEM::ToControl(HWND dialog) {
  LISTBOX lb(dialog, Id);
  ASSERT(lb.Hwnd(), STRING(Id).c_str());
  if (!lb.Hwnd()) return;
  // No entry beginning with the value clears the selection in every kind of list.
  SelectOnly(lb, lb.Find(TextOf(Value)));
}

void LISTSTRDATADIALOGITEM::FromControl(HWND dialog) {
  LISTBOX lb(dialog, Id);
  ASSERT(lb.Hwnd(), STRING(Id).c_str());
  // Stores the text of the current selection, so the bound value is the entry's text and not its
  // index.
  if (!lb.Hwnd()) return;
  *Value = lb.GetText(-1);
}

// The handler works on the copy in ButtonValue. The bound value only changes when FromControl
// copies it back, which ControlsToData skips after DiscardData.
void PUSHDATADIALOGITEM::ToControl(HWND dialog) {
  Dialog = dialog;
  ButtonValue = *Value;
}

void PUSHDATADIALOGITEM::FromControl(HWND) { *Value = ButtonValue; }

void PUSHDATADIALOGITEM::Push() {
  // The item's Magic must equal this constant before the handler runs.
  ASSERTTEXT(Magic == 0x50555348, "this->Magic==0x50555348", STRING(Id).c_str());
  if (Magic != 0x50555348) return;
  // The handler gets UserValue, the dialog and the current ButtonValue. Its result replaces
  // ButtonValue, so successive clicks chain on each other's results.
  if (Handler) ButtonValue = Handler(UserValue, Dialog, ButtonValue);
}

// --- DATADIALOG ---

DATADIALOG::DATADIALOG(int templateId, HWND parent, HINSTANCE module)
    : DIALOG(templateId, parent, module), Howmany(0), Max(DATADIALOG_MAXITEMS),
      DisableItemCount(0), ReadBack(true) {
  // Every slot starts null, and each loop over Items skips null slots.
  for (DATADIALOGITEM*& item : Items) item = nullptr;
}

DATADIALOG::~DATADIALOG() {
  // Deletes the owned items in the reverse order of adding and nulls each slot.
  while (Howmany > 0) {
    Howmany--;
    delete Items[Howmany];
    Items[Howmany] = nullptr;
  }
  DisableItemCount = 0;
}

// Returns the item's index, or -1 when the table is full. In both cases the dialog owns the item
// from here on.
int DATADIALOG::AddItem(DATADIALOGITEM* item) {
  if (Howmany >= Max) {
    ASSERT(this->Howmany < this->Max, item ? STRING(item->GetId()).c_str() : nullptr);
    // The dialog took the item over: one that does not fit is dropped, not leaked.
    delete item;
    return -1;
  }
  Items[Howmany] = item;
  return Howmany++;
}

void DATADIALOG::AddDisableItem(int dependentId, int dependsOnId, int mode, const char* value) {
  if (DisableItemCount >= DATADIALOG_MAXRULES) {
    ASSERTTEXT(DisableItemCount < DATADIALOG_MAXRULES,
               "this->DisableItemCount<ARRAYMAX(this->DisableItems)", STRING(dependentId).c_str());
    return;
  }
  DISABLERULE& rule = DisableItems[DisableItemCount++];
  // Both sides of the rule are tied to this dialog's window handle as it is at the time of this
  // call.
  rule.DependentDialog = hWnd;
  rule.DependentId = dependentId;
  rule.DependsOnDialog = hWnd;
  rule.DependsOnId = dependsOnId;
  rule.Mode = mode;
  // A null value is stored as an empty string, so the EQUAL and NOTEQUAL comparisons always have a
  // value to compare against.
  rule.Value = value ? value : "";
}

void DATADIALOG::DataToControls() {
  for (int i = 0; i < Howmany; i++)
    if (Items[i]) Items[i]->ToControl(hWnd);
}

void DATADIALOG::ControlsToData() {
  // After DiscardData, every bound value keeps what it held before the dialog ran.
  if (!ReadBack) return;
  for (int i = 0; i < Howmany; i++)
    if (Items[i]) Items[i]->FromControl(hWnd);
}

void DATADIALOG::DiscardData() { ReadBack = false; }

DATADIALOGITEM* DATADIALOG::FindItem(int itemId) const {
  for (int i = 0; i < Howmany; i++)
    if (Items[i] && Items[i]->GetId() == itemId) return Items[i];
  return nullptr;
}

// A click on a push button whose id is bound to an item runs that item's handler and returns 1,
// without reaching DIALOG::DlgProc. Id 9 is excluded from this path.
INT_PTR DATADIALOG::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND) return DIALOG::DlgProc(message, wParam, lParam);
  int controlId = LOWORD(wParam);
  int notification = HIWORD(wParam);
  HWND control = (HWND)lParam;
  if (notification == BN_CLICKED && controlId != 9 && WINDOWS::IsPushButton(control)) {
    DATADIALOGITEM* item = FindItem(controlId);
    // A push button that no item is bound to gets the default processing.
    if (!item) return DIALOG::DlgProc(message, wParam, lParam);
    PUSHDATADIALOGITEM* push = dynamic_cast<PUSHDATADIALOGITEM*>(item);
    // Another kind of item bound to a push button's id has no handler to call.
    ASSERTTEXT(push != nullptr, "this->Magic==0x50555348", STRING(controlId).c_str());
    if (push) push->Push();
    return 1;
  }
  // Clicks, edit changes and list selection changes first re-evaluate the disable rules, then get
  // the default processing.
  if (notification == BN_CLICKED || notification == EN_CHANGE || notification == LBN_SELCHANGE)
    EvaluateRules(controlId, control);
  return DIALOG::DlgProc(message, wParam, lParam);
}

// --- Disable rules ---

bool DATADIALOG::RuleApplies(const DISABLERULE& rule, int controlId, HWND control) const {
  // Besides a direct match on the source control, any radio button click re-evaluates every rule
  // whose source is a radio button.
  if (rule.DependsOnDialog == hWnd && rule.DependsOnId == controlId) return true;
  // A click on one radio button unchecks the others of its group without a notification.
  return WINDOWS::IsRadioButton(control) &&
         WINDOWS::IsRadioButton(GetDlgItem(rule.DependsOnDialog, rule.DependsOnId));
}

void DATADIALOG::EvaluateRules(int controlId, HWND control) {
  for (int i = 0; i < DisableItemCount; i++) {
    const DISABLERULE& rule = DisableItems[i];
    if (!RuleApplies(rule, controlId, control)) continue;
    // A dependent with several rules stays disabled while any one of them holds, and is enabled
    // only when none do.
    bool holds = Condition(rule) || AnyOtherCondition(i);
    CONTROL dependent(rule.DependentDialog, rule.DependentId);
    if (!dependent.Hwnd()) continue;
    // A control-parent window, and any rule with DDMODE_HIDE, is hidden while the condition holds;
    // every other control is disabled instead.
    bool container = (GetWindowLongPtrA(dependent.Hwnd(), GWL_EXSTYLE) & WS_EX_CONTROLPARENT) != 0;
    if (container || (rule.Mode & DDMODE_HIDE))
      dependent.Show(holds ? 0 : 1);
    else
      EnableWindow(dependent.Hwnd(), holds ? FALSE : TRUE);
  }
}

bool DATADIALOG::AnyOtherCondition(int ruleIndex) const {
  const DISABLERULE& rule = DisableItems[ruleIndex];
  for (int i = 0; i < DisableItemCount; i++) {
    if (i == ruleIndex) continue;
    const DISABLERULE& other = DisableItems[i];
    if (other.DependentDialog == rule.DependentDialog && other.DependentId == rule.DependentId &&
        Condition(other))
      return true;
  }
  return false;
}

bool DATADIALOG::Condition(const DISABLERULE& rule) const {
  CONTROL cdepend(rule.DependsOnDialog, rule.DependsOnId);
  ASSERTTEXT(cdepend.Hwnd() != nullptr, "(HWND)cdepend", STRING(rule.DependsOnId).c_str());
  if (!cdepend.Hwnd()) return false;
  STRING className = cdepend.GetClassName();
  // Only the low 12 bits of Mode name the condition.
  int condition = rule.Mode & 0xFFF;
  if (className == "BUTTON") {
    // A push button has no check state, so a rule on it never holds.
    if (WINDOWS::IsPushButton(cdepend.Hwnd())) return false;
    int check = CHECKBOX(rule.DependsOnDialog, rule.DependsOnId).GetCheck();
    // Any non-zero check state counts as checked, including the third state of a three-state box.
    if (condition == DDCOND_CHECKED) return check != 0;
    if (condition == DDCOND_UNCHECKED) return check == 0;
  } else if (className == "COMBOBOX" || className == "LISTBOX") {
    // Compares the text of the current selection, so these rules match on an entry's text and not
    // its index.
    STRING text = LISTBOX(rule.DependsOnDialog, rule.DependsOnId).GetText(-1);
    if (condition == DDCOND_EQUAL) return text == rule.Value;
    if (condition == DDCOND_NOTEQUAL) return text != rule.Value;
  } else if (className == "EDIT") {
    STRING text = cdepend.GetText();
    switch (condition) {
      // For an edit field, CHECKED means non-empty and UNCHECKED means empty.
      case DDCOND_CHECKED: return text.NotEmpty();
      case DDCOND_UNCHECKED: return text.IsEmpty();
      case DDCOND_EQUAL: return text == rule.Value;
      case DDCOND_NOTEQUAL: return text != rule.Value;
      case DDCOND_FILEEXISTS: return OSYS::FileExists(text.c_str());
      case DDCOND_NOFILE: return !OSYS::FileExists(text.c_str());
      case DDCOND_DIREXISTS: return OSYS::IsDirectory(text.c_str());
      case DDCOND_NODIR: return !OSYS::IsDirectory(text.c_str());
    }
  } else {
    return false;
  }
  // A condition that the control's class does not support asserts with the condition number and
  // counts as not holding.
  ASSERT(FALSE, STRING(condition).c_str());
  return false;
}

// --- DATADIALOGBOX ---

INT_PTR DATADIALOGBOX::DlgProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A click on Cancel discards the data before the default handling ends the dialog, so Run then
  // leaves every bound value as it was.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDCANCEL &&
      WINDOWS::IsPushButton((HWND)lParam))
    DiscardData();
  return DATADIALOG::DlgProc(message, wParam, lParam);
}

int DATADIALOGBOX::Run() {
  KeepData();
  DataToControls();
  // Flag 0 shows the dialog before the modal loop and hides it afterwards.
  int result = Process(0);
  // A dialog that the system destroyed under the loop has no controls left to read.
  if (hWnd) ControlsToData();
  return result;
}

// --- Push-button handlers ---

STRING PushBrowseFolder(UINT_PTR userValue, HWND dialog, STRING value) {
  // UserValue is the id of the edit field to fill. The title is the first "|" token of the
  // button's value, and the field's current text is the starting folder.
  ENTRYFIELD edit(dialog, (int)userValue);
  STRING start = edit.GetText();
  STRING title = value.GetToken(0, "|");
  STRING folder = WINDOWS::BrowseForFolder(dialog, title.c_str(), start.c_str());
  // When the browser is cancelled, the edit field keeps its text.
  if (folder.NotNull()) SetWindowTextA(edit.Hwnd(), folder.c_str());
  // Only the edit field changes; the button's value comes back unchanged.
  return value;
}

STRING PushOpen(UINT_PTR, HWND dialog, STRING value) {
  // Opens the button's value through the shell, using the current folder as the working folder;
  // the result is not checked.
  ShellExecuteA(dialog, "open", value.c_str(), nullptr, OSYS::GetCurrentDir().c_str(), SW_SHOW);
  return value;
}
