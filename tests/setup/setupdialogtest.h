// Ids of the setup suite's own page templates (setupdialogtest.rc).
#ifndef ZOLAN_TESTS_SETUPDIALOGTEST_H
#define ZOLAN_TESTS_SETUPDIALOGTEST_H

// Walk pages A to H: template ids 7510 to 7517. The page's first control, a text, carries
// the template id as well, so that a driver can tell the pages apart from outside.
#define IDD_TESTPAGE_A       7510
#define IDD_TESTPAGE_COUNT   8
// Controls of every walk page, in z-order after the text: a disabled edit with a tab stop,
// two automatic radio buttons (the first with a tab stop) and an edit with a tab stop.
#define IDC_TESTPAGE_DISABLED 7502
#define IDC_TESTPAGE_RADIO0   7503
#define IDC_TESTPAGE_RADIO1   7504
#define IDC_TESTPAGE_EDIT     7505

// A page as a real wizard page looks: an introduction, a folder field with a browse button
// and a note (for screenshots).
#define IDD_TESTPAGE_FOLDER   7530
#define IDC_FOLDER_INTRO      7531
#define IDC_FOLDER_LABEL      7532
#define IDC_FOLDER_EDIT       7533
#define IDC_FOLDER_BROWSE     7534
#define IDC_FOLDER_NOTE       7535

// A template id that no module holds.
#define IDD_TESTPAGE_MISSING  7999

#endif
