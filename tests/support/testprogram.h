// setup.exe as the build's sample distribution holds it, for tests that start the real
// program from folders of their own, and what such tests read back after a run.
#ifndef ZOLAN_TESTS_TESTPROGRAM_H
#define ZOLAN_TESTS_TESTPROGRAM_H

#include <windows.h>

#include <string>

// The four language libraries beside setup.exe.
extern const char* const kSetupLibraries[4];

// Copies setup.exe and its four language libraries from the sample distribution into folder
// (which exists); true when all five were copied.
bool CopyProgram(const std::string& folder);

// Starts a command line in folder (null: the test's own) and waits for its end: the exit
// code, -1 when it did not end within timeout ms, -2 when it could not be started.
int RunToEnd(const std::string& commandLine, const char* folder, DWORD timeout = 60000);

// Today's local date as an uninstall entry's InstallDate holds it (YYYYMMDD).
std::string Today();

#endif
