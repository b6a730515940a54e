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
