// Resource ids of the shortcuts step: its page's controls and the uninstall link's name.
#pragma once

// Page controls: where the program group goes, and the desktop link.
#define IDC_LINKS_USER      221  // the user's own Programs folder
#define IDC_LINKS_ALLUSERS  222  // the all-users Programs folder
#define IDC_LINKS_NOGROUP   223  // no program group
#define IDC_LINKS_DESKTOP   241  // a link on the desktop

// Name of the uninstall link in the program group; "$PROGRAM" is the product's name.
#define IDS_LINKS_UNINSTALL 2998
