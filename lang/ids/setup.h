// Resource ids used by the setup subsystem.
#pragma once

#define IDS_SETUP_TITLE           2900  // title of the setup boxes and the wizard caption
#define IDS_SETUP_LANGSUFFIX      2980  // suffix of the language variants of setup.cfg keys
#define IDS_SETUP_NODEVICEMGR     2983  // the device application manager is missing
#define IDS_SETUP_NOCONFIG        2985  // setup.cfg cannot be read
#define IDS_SETUP_NODAO           2986  // the DAO 3.6 engine cannot be loaded
#define IDS_SETUP_CANCELQUESTION  2987  // the wizard's cancel question
#define IDS_SETUP_OPTIONS         2970  // the command-line options (setup.exe /?), first part
#define IDS_SETUP_OPTIONS2        2971  // ... second part
#define IDS_SETUP_OPTIONS3        2972  // ... third part
#define IDS_SETUP_EXITCODES       2973  // ... the exit codes
#define IDS_SETUP_FINISHED        2994  // closing message ($PROGRAM: the product name)
#define IDS_SETUP_PRINTERADDED    3300  // ADMIN ADDPRINTER succeeded
#define IDS_SETUP_PRINTERREMOVED  3301  // ADMIN REMOVEPRINTER succeeded
#define IDS_SETUP_WRITEREGFAILED  3302  // WRITEREG could not write the value
#define IDS_SETUP_WRITEREGDONE    3303  // WRITEREG wrote the value
