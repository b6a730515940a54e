// The uninstaller: its texts, its three pages and their controls.
#ifndef ZOLAN_IDS_UNINSTALL_H
#define ZOLAN_IDS_UNINSTALL_H

#define IDS_UNINSTALL_TITLE            2901  // wizard caption; "Zolan" stands for the product
#define IDS_UNINSTALL_QUESTION         2989  // the first question ($PROGRAM)
#define IDS_UNINSTALL_CANCELQUESTION   2997
#define IDS_UNINSTALL_FEEDBACK_TITLE   2932
#define IDS_UNINSTALL_FEEDBACK_SUBTITLE 2933
#define IDS_UNINSTALL_MODE_TITLE       2934
#define IDS_UNINSTALL_MODE_SUBTITLE    2935
#define IDS_UNINSTALL_REMOVE_TITLE     2936
#define IDS_UNINSTALL_REMOVE_SUBTITLE  2937
#define IDS_UNINSTALL_DONE_TITLE       2938  // header once the removal is done
#define IDS_UNINSTALL_EVERYTHING_DONE  2939  // page text after removing everything
#define IDS_UNINSTALL_SENDTITLE        2995  // field 0: title of the send dialog
#define IDS_UNINSTALL_CONFIRM1         3008  // first half of the question before removing everything
#define IDS_UNINSTALL_CONFIRM2         3009  // second half ($PROGRAM, $DIR)
#define IDS_UNINSTALL_RESTART          3012  // files in use go at the next restart
#define IDS_UNINSTALL_REFUSED          3014  // the folder is not removed as a whole ($DIR)

#define IDI_UNINSTALL_HEADER 2           // header icon of the feedback page

#define IDD_PAGE_FEEDBACK   2013
#define IDD_PAGE_REMOVEMODE 2014
#define IDD_PAGE_REMOVE     2015

#define IDC_FEEDBACK_SEND       110
#define IDC_FEEDBACK_COMMENT    202
#define IDC_REMOVE_FILESONLY    221
#define IDC_REMOVE_EVERYTHING   222
#define IDC_REMOVE_STATUS       201  // text while and after the files go
#define IDC_REMOVE_EVERYTHINGTEXT 202
#define IDC_REMOVE_PROGRESS     901

#endif
