// The operating-system types and the few calls that the portable code needs: the text
// strings, the arrays, the key-value text, the archive reader and the mail replies also build
// natively, for the sanitizer fuzzers of tests/fuzz/. Windows brings all of it in <windows.h>;
// elsewhere foundation/portableposix.h stands in for what that code uses and nothing more.
// Code that calls Windows beyond these keeps including <windows.h> itself.
#ifndef ZOLAN_PORTABLE_H
#define ZOLAN_PORTABLE_H

#ifdef _WIN32
#include <windows.h>
#else
#include "foundation/portableposix.h"
#endif

#endif
