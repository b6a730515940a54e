// Numeric ids of the texts, dialog templates and menus in the language libraries.
// One set of ids serves every language; each subsystem keeps its ids in its own header.
#ifndef ZOLAN_RESIDS_H
#define ZOLAN_RESIDS_H
#include "ids/foundation.h"
#include "ids/platform.h"
#include "ids/unzip.h"
#include "ids/ui.h"
#include "ids/winmisc.h"
#include "ids/setup.h"
#include "ids/setupdialog.h"
#include "ids/pages.h"
#include "ids/links.h"
#include "ids/copy.h"
#include "ids/net.h"
#include "ids/order.h"
#include "ids/producthook.h"
#include "ids/uninstall.h"
#endif
