// Resource ids of the installer's wizard pages.
#pragma once

// Page templates.
#define IDD_PAGE_WELCOME   2001
#define IDD_PAGE_DIR       2002
#define IDD_PAGE_LICENSE   2003
#define IDD_PAGE_COPY      2004
#define IDD_PAGE_LINKS     2005
#define IDD_PAGE_ADV       2006
#define IDD_PAGE_FINISH    2009
// The text shown on a page.
#define IDC_PAGE_TEXT      2100

// Controls the page functions use.
#define IDC_PAGE_PUSH      101   // print (licence), browse (folder), web address (advertisement)
#define IDC_PAGE_EDIT      201   // licence text, folder entry, description (advertisement)
#define IDC_WELCOME_NEW    221   // a new installation
#define IDC_WELCOME_AGAIN  222   // the same version again
#define IDC_WELCOME_UPDATE 223   // an update of an older version
#define IDC_LICENSE_ACCEPT 241
#define IDC_ADV_TEASER1    280
#define IDC_ADV_TEASER2    281
#define IDC_FINISH_TEXT    281
#define IDC_FINISH_PICTURE 2070
// Labels of the templates that no page function touches.
#define IDC_PAGE_LABEL     2101
#define IDC_PAGE_NOTE      2102

// Page titles and subtitles of the installer's steps.
#define IDS_STEP_DIR_TITLE        2902
#define IDS_STEP_DIR_SUBTITLE     2903
#define IDS_STEP_LICENSE_TITLE    2904
#define IDS_STEP_LICENSE_SUBTITLE 2905
#define IDS_STEP_COPY_TITLE       2906
#define IDS_STEP_COPY_SUBTITLE    2907
#define IDS_STEP_WELCOME_TITLE    2912
#define IDS_STEP_WELCOME_SUBTITLE 2913
#define IDS_STEP_ADV_TITLE        2914
#define IDS_STEP_ADV_SUBTITLE     2915
#define IDS_STEP_LINKS_TITLE      2916
#define IDS_STEP_LINKS_SUBTITLE   2917
#define IDS_STEP_FINISH_TITLE     2918
#define IDS_STEP_FINISH_SUBTITLE  2919
// The licence file's language as a number: 49 LIZENZ.TXT, 12 LICENSEFR.TXT, else LICENSE.TXT.
#define IDS_LICENSE_LANGUAGE      2984

// Resources of the program itself (setup.exe), not of the language libraries.
#define IDB_FINISH_PICTURE 2070
