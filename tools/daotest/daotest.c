/* dao360.dll for the tests of the setup program's DAO check: a library that loads, standing
 * in for the database engine, which the program only loads to see that it is there. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}
