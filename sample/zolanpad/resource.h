// Resource ids of Zolan Pad.
#ifndef ZOLANPAD_RESOURCE_H
#define ZOLANPAD_RESOURCE_H

// Icon 1 is the program's (index 0), icon 2 the note documents' (index 1, "zolanpad.exe,1").
#define IDI_ZOLANPAD 1
#define IDI_NOTE 2

#define IDM_MAIN 100
#define IDM_OPEN 101
#define IDM_EXIT 102
#define IDM_HELP 103
#define IDM_ABOUT 104

#define IDD_ABOUT 200
#define IDC_ABOUT_VERSION 201

#endif
