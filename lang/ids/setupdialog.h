// Resource ids of the wizard frame: its dialog template, controls and texts.
#pragma once

// The frame's dialog template.
#define SETUPDIALOG_TEMPLATE    10702
// Push buttons; Cancel is the system's id 2.
#define SETUPDIALOG_BACK        10780
#define SETUPDIALOG_NEXT        10781
#define SETUPDIALOG_CANCEL      2
// Help, shown by a job that sets a help file; the dialog toolkit answers it with WM_HELP.
#define SETUPDIALOG_HELP        9
// Header: bold title, subtitle and icon on the white header area.
#define SETUPDIALOG_TITLE       10782
#define SETUPDIALOG_SUBTITLE    10783
#define SETUPDIALOG_HEADER      10792
#define SETUPDIALOG_ICON        10793
// Hidden placeholder whose rectangle every page takes.
#define SETUPDIALOG_PAGEAREA    10791
// A control the frame hides at once.
#define SETUPDIALOG_HIDDEN      901
// Caption of Cancel on the last step, where it completes the wizard.
#define SETUPDIALOG_LASTCANCELTEXT 3000
