// Text rules of the installer's pages.
#include "setup/pagerules.h"

namespace SETUP {

namespace {

// Matched against the start of the warning with a length-limited comparison, so kShowOnlyLength
// below must stay equal to the number of characters here.
const char kShowOnly[] = "ShowOnly=";
// The number of characters in "ShowOnly=" without its terminator; it is used both for the prefix
// test and to cut the condition out of the first line.
const int kShowOnlyLength = 9;

// The agreements shown when the product ships no licence file. Literals are split where a
// hexadecimal escape would otherwise swallow the next letter.
const char kLicenseEnglish[] =
    "LICENCE AGREEMENT FOR $PROGRAM\n"
    "\n"
    "Please read this agreement carefully before you install the software. By installing or "
    "using the software you agree to be bound by the terms of this agreement.\n"
    "\n"
    "1. Licence. The maker grants you a non-exclusive, non-transferable right to install and "
    "use one copy of the software on one computer. You may make one backup copy.\n"
    "\n"
    "2. Restrictions. You may not rent, lease, sell or pass on the software, nor change, "
    "decompile or disassemble it, except where the law expressly allows it.\n"
    "\n"
    "3. Ownership. The software and its documentation remain the property of the maker and are "
    "protected by copyright law and international treaties.\n"
    "\n"
    "4. No warranty. The software is provided as it is. The maker gives no warranty that it is "
    "free of errors or fit for a particular purpose.\n"
    "\n"
    "5. Limitation of liability. The maker is not liable for any damage arising from the use "
    "of the software or from its being unusable, including lost profits or lost data, except "
    "in the case of intent or gross negligence.\n"
    "\n"
    "6. Termination. The licence ends if you break any of its terms; you must then remove "
    "every copy of the software.\n";

// BuiltinLicense returns this text only for language number 49. Language 12 has its own file name
// in pages.cpp but no text here, so when that file is missing the English text is shown.
const char kLicenseGerman[] =
    "LIZENZVERTRAG F\xDC" "R $PROGRAM\n"
    "\n"
    "Bitte lesen Sie diesen Vertrag sorgf\xE4ltig, bevor Sie die Software installieren. Mit der "
    "Installation oder Benutzung der Software erkl\xE4ren Sie sich mit den Bedingungen dieses "
    "Vertrags einverstanden.\n"
    "\n"
    "1. Lizenz. Der Hersteller r\xE4umt Ihnen das nicht ausschlie\xDFliche und nicht "
    "\xFC" "bertragbare Recht ein, eine Kopie der Software auf einem Computer zu installieren "
    "und zu nutzen. Sie d\xFCrfen eine Sicherungskopie anfertigen.\n"
    "\n"
    "2. Einschr\xE4nkungen. Sie d\xFCrfen die Software weder vermieten, verleihen, verkaufen "
    "noch weitergeben, und sie weder ver\xE4ndern, dekompilieren noch disassemblieren, soweit "
    "das Gesetz es nicht ausdr\xFC" "cklich erlaubt.\n"
    "\n"
    "3. Eigentum. Die Software und ihre Dokumentation bleiben Eigentum des Herstellers und sind "
    "durch das Urheberrecht und internationale Vertr\xE4ge gesch\xFCtzt.\n"
    "\n"
    "4. Keine Gew\xE4hrleistung. Die Software wird so geliefert, wie sie ist. Der Hersteller "
    "gew\xE4hrleistet weder ihre Fehlerfreiheit noch ihre Eignung f\xFCr einen bestimmten "
    "Zweck.\n"
    "\n"
    "5. Haftungsbeschr\xE4nkung. Der Hersteller haftet nicht f\xFCr Sch\xE4" "den aus der "
    "Benutzung oder der Unbenutzbarkeit der Software, auch nicht f\xFCr entgangenen Gewinn oder "
    "verlorene Daten, au\xDF" "er bei Vorsatz oder grober Fahrl\xE4ssigkeit.\n"
    "\n"
    "6. Beendigung. Die Lizenz erlischt, wenn Sie gegen eine ihrer Bedingungen versto\xDF" "en; "
    "Sie m\xFCssen dann alle Kopien der Software entfernen.\n";

// Today's date against the condition's: a date written with blanks or a carriage return
// around it still counts.
bool WarningApplies(STRING condition, const STRING& today) {
  condition.Strip('B', " \t\r");
  if (condition.IsEmpty())
    return true;
  char op = condition.c_str()[0];
  STRING date = condition.Mid(1);
  date.Strip('B', " \t\r");
  // "<" includes the condition's own day, because the test is today not later than the date; ">"
  // below excludes it. The comparison is between STRING values, so it relies on both dates having
  // the same form.
  if (op == '<')
    return !(today > date);
  if (op == '>')
    return today > date;
  // No known operator: the condition restricts nothing.
  return true;
}

}  // namespace

STRING WelcomeWarningToShow(const STRING& warning, const STRING& today) {
  if (warning.IsEmpty())
    return STRING("");
  // A value that is shorter than the prefix, or does not start with it, is shown whole and is
  // never tested as a condition.
  if (warning.Length() < kShowOnlyLength || !(warning.Left(kShowOnlyLength) == kShowOnly))
    return warning;
  // Example: for "ShowOnly=<D\nText" the line end falls after "<D", so the condition is Mid(9,
  // lineEnd - 9) = "<D" and the rest is "Text".
  int lineEnd = warning.Pos("\n");
  STRING condition = lineEnd < 0 ? warning.Mid(kShowOnlyLength)
                                 : warning.Mid(kShowOnlyLength, lineEnd - kShowOnlyLength);
  // With no line end the whole value is the condition and nothing is left to show, so the result
  // is empty whether or not the condition applies.
  STRING rest = lineEnd < 0 ? STRING("") : warning.Mid(lineEnd + 1);
  return WarningApplies(condition, today) ? rest : STRING("");
}

STRING WelcomeSubtitle(const STRING& message) {
  if (message.IsEmpty())
    return STRING("");
  STRING text = message;
  // Carriage returns become line feeds, so the search below stops at the first break whether the
  // message uses "\r\n", "\r" or "\n".
  text.Replace("\r", "\n", 1);
  int lineEnd = text.Pos("\n");
  return lineEnd < 0 ? text : text.Left(lineEnd);
}

STRING LicenseText(const STRING& raw, const STRING& productTitle) {
  STRING text = raw.NotNull() ? raw : STRING("");
  // The placeholder is filled in before the line ends are normalised, so line breaks inside the
  // product title are converted as well.
  text.Replace("$PROGRAM", productTitle.c_str(), 1);
  // Existing "\r\n" pairs are first reduced to "\n"; otherwise the next step would turn them into
  // "\r\r\n".
  text.Replace("\r\n", "\n", 1);
  text.Replace("\n", "\r\n", 1);
  return text;
}

STRING BuiltinLicense(int languageNumber) {
  return STRING(languageNumber == 49 ? kLicenseGerman : kLicenseEnglish);
}

STRING FinalInstallDir(const STRING& folder, const STRING& appName) {
  STRING result = folder.NotNull() ? folder : STRING("");
  if (result.Length() > 0 && result.c_str()[result.Length() - 1] == '\\')
    result.DeleteRight(1);
  // Example: "C:\" loses its backslash above and becomes "C:", which is shorter than five
  // characters, so the result is "C:\" followed by appName. An empty folder gives "\" followed by
  // appName.
  if (result.Length() < 5)
    result = result || "\\" || appName;
  return result;
}

}  // namespace SETUP
