// Walks a running setup.exe's wizard as a user who accepts everything: each message box gets
// its default button, the licence box is checked before Next, a last page without Next is
// finished with its Cancel (Finish) button.
#ifndef ZOLAN_TESTS_WIZARDDEFAULTS_H
#define ZOLAN_TESTS_WIZARDDEFAULTS_H

#include <windows.h>

#include <string>

#include "support/windriver.h"

// Until the program ends or timeoutMs has passed: the step titles seen and the boxes answered
// ("box <caption>"), one per line, then "exit <code>"; the code (-1 after the time-out) also
// in *exitCode when given.
std::string WalkWithDefaults(windriver::Process& setup, DWORD timeoutMs, int* exitCode = nullptr);

#endif
