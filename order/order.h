// The order form: the ORDER job of the setup program. An eleven-step wizard in the setup
// frame through which a customer chooses a distributor, the quantities of up to six products,
// his address, a payment method and a comment, and then prints, saves or mails the order.
//
// The form works on gOrderCfg ("order.cfg" in the current folder, saved at the end without
// the card data) and gDistributor (the chosen distributor's file); see orderrules.h for the
// data and ordertext.h for the order text.
#ifndef ZOLAN_ORDER_H
#define ZOLAN_ORDER_H

#include <windows.h>

#include "foundation/strings.h"

class SETUPDIALOGBOX;
class DATADIALOG;

namespace ORDER {

// Runs the whole form; returns 0.
int Run();

// Page functions of the eleven steps.
int PageWelcome(SETUPDIALOGBOX* frame, DATADIALOG* page);
int ChooseDistributor(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageDistributorInfo(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageProducts(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageTotals(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageCustomer(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PagePayment(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageComment(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PagePreview(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageOutput(SETUPDIALOGBOX* frame, DATADIALOG* page);
int PageFinish(SETUPDIALOGBOX* frame, DATADIALOG* page);

// Asks about every product rule that applies to the quantities (boxes owned by window);
// 1 when the user wants to correct them, else 0.
int CheckRules(HWND window);
// Composes gOrderText and gOrderComment from the stores, the language texts and today's date.
void BuildText();

// Push-button handlers: the page window and the button's value (gOrderText for the output
// buttons), which they return unchanged.
STRING OpenShop(UINT_PTR userValue, HWND page, STRING value);
STRING Mail(UINT_PTR userValue, HWND page, STRING value);
STRING Save(UINT_PTR userValue, HWND page, STRING value);
STRING Print(UINT_PTR userValue, HWND page, STRING value);

}  // namespace ORDER

#endif
