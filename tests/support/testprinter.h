// A PostScript printer in the test prefix, printing into a file, for tests that print
// through the real print dialog and spooler.
#ifndef ZOLAN_TESTS_TESTPRINTER_H
#define ZOLAN_TESTS_TESTPRINTER_H

#include <string>

// The printer's name.
extern const char* const kTestPrinter;

// Installs the printer (once per prefix; the generic PPD zolantest.ppd of this folder on
// Wine's PostScript driver, port LPT1:), makes it the default printer and sends what it
// prints to outputFile (a Windows path on a drive that maps a Unix folder). Returns "" on
// success, else which step failed and why.
std::string InstallTestPrinter(const std::string& outputFile);

// Pages of a PostScript document (its "%%Page:" comments).
int PostScriptPages(const std::string& document);

#endif
