// Resource ids used by the network and mail subsystem.
#pragma once

// The send-mail dialog: the mail's first receiver (read-only), sender, subject and text,
// a status line, the Send button; Cancel is IDCANCEL.
#define IDD_SENDMAIL        2090
#define IDC_SENDMAIL_TO     1001
#define IDC_SENDMAIL_FROM   1002
#define IDC_SENDMAIL_SUBJECT 1003
#define IDC_SENDMAIL_TEXT   1004
#define IDC_SENDMAIL_STATUS 1005
#define IDC_SENDMAIL_SEND   1009
