// Resource ids of the built-in product hook (the Orq pages and questions).
#pragma once

// Page templates of the two added steps and their controls.
#define IDD_ORQ_USERFOLDER        2010
#define IDD_ORQ_DEFAULTCONFIG     2011
#define IDC_ORQ_CHOICE1           221   // radio buttons 221 to 225
#define IDC_ORQ_CHOICE2           222
#define IDC_ORQ_CHOICE3           223
#define IDC_ORQ_CHOICE4           224
#define IDC_ORQ_CHOICE5           225
#define IDC_ORQ_PRODUCTLIST       401   // start configuration: the product list
#define IDC_ORQ_FOLDER            201   // user folder: the folder of choice 5
#define IDC_ORQ_BROWSE            101   // user folder: browse for the folder of choice 5
#define IDC_ORQ_LISTLABEL       230
#define IDC_ORQ_TEXT              231
// The folder page's controls the hook reads and writes (the folder entry and its hint line).
#define IDC_ORQ_DIRFOLDER        201
#define IDC_ORQ_DIRHINTLINE          202

#define IDS_ORQ_USERFOLDER_TITLE      2920
#define IDS_ORQ_USERFOLDER_SUBTITLE   2921
#define IDS_ORQ_DEFAULTCONFIG_TITLE   2922
#define IDS_ORQ_DEFAULTCONFIG_SUBTITLE 2923
#define IDS_ORQ_MIGRATEQUESTION       2950  // one "%s": the old data folder
#define IDS_ORQ_PRODUCTS              2951  // entries of the product list, separated by "|"
#define IDS_ORQ_DELETEFILES1          3010  // first half of the question before deleting the user files
#define IDS_ORQ_DELETEFILES2          3011  // second half ($PROGRAM, $DIR)
#define IDS_ORQ_DIRHINT               3013  // folder page: the old data will be found
// The uninstaller's caption, title of the question before deleting the user files.
#define IDS_ORQ_REMOVETITLE           2901
