// Resource ids of the file installation: the copy page and its texts.
#pragma once

// Controls of the copy page (template IDD_PAGE_COPY): the placeholder that the progress bar
// replaces, and the status line.
#define IDC_COPY_PROGRESS  901
#define IDC_COPY_STATUS    201

#define IDS_COPY_RUNNING   2909  // status while the files are copied
#define IDS_COPY_DONE      2911  // status once they are, unless the page moves on by itself
#define IDS_COPY_RETRY     2988  // a member cannot be written: retry? ($FILE, $PROGRAM)
