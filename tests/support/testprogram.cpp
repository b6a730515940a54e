/*
 * Helpers for tests that run setup.exe: copying it with its language libraries, running a command
 * line to its end, and formatting today's date.
 */
#include "support/testprogram.h"

#include <cstdio>

#include "support/testfiles.h"
#include "support/windriver.h"

const char* const kSetupLibraries[4] = {"setupenglish.dll", "setupgerman.dll", "setupfrench.dll",
                                        "setuphungarian.dll"};

bool CopyProgram(const std::string& folder) {
  bool all = CopyInto("setup.exe", ZOLAN_DIST_DIR, folder);
  // CopyInto runs before the && test, so every library is tried even after a failed copy. The
  // result is false if any copy failed.
  for (const char* library : kSetupLibraries) all = CopyInto(library, ZOLAN_DIST_DIR, folder) && all;
  return all;
}

int RunToEnd(const std::string& commandLine, const char* folder, DWORD timeout) {
  windriver::Process process;
  DWORD code = 0;
  if (!process.Start(commandLine, folder)) return -2;
  return process.Wait(timeout, &code) ? (int)code : -1;
}

std::string Today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  char text[16];
  // Month and day are zero-padded to two digits each, so a four-digit year always gives eight
  // digits.
  snprintf(text, sizeof text, "%04u%02u%02u", t.wYear, t.wMonth, t.wDay);
  return text;
}
