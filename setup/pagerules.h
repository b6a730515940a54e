// The text rules of the installer's pages, kept free of windows so that they can be tested
// on their own: the welcome warning's date condition, the welcome message's first line, the
// licence text, and the final form of the installation folder.
#ifndef ZOLAN_SETUP_PAGERULES_H
#define ZOLAN_SETUP_PAGERULES_H

#include "foundation/strings.h"

namespace SETUP {

// The part of a WelcomeWarning value to show on a given day (today as YYYY-MM-DD), empty
// when nothing is to be shown. A value that starts with "ShowOnly=" carries a condition on
// its first line: "<" and a date shows the rest only up to that date, ">" only after it.
STRING WelcomeWarningToShow(const STRING& warning, const STRING& today);

// The welcome message as the header shows it: its first line only, whatever the line end.
STRING WelcomeSubtitle(const STRING& message);

// A licence as the page shows it: "$PROGRAM" replaced by the product title and every line
// ending in "\r\n", whichever line end the file used.
STRING LicenseText(const STRING& raw, const STRING& productTitle);

// The licence text built into the program, for a licence file that cannot be read: German
// for language number 49, English otherwise.
STRING BuiltinLicense(int languageNumber);

// The installation folder as the folder page leaves it: one trailing backslash goes, and a
// drive root (anything shorter than five characters) gets the product's name appended.
STRING FinalInstallDir(const STRING& folder, const STRING& appName);

}  // namespace SETUP

#endif
