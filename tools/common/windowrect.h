// For the screenshot programs: writes a window's screen rectangle to a file as
// "x y width height", the form scripts/screenshot-session.sh cuts a screenshot to.
#ifndef ZOLAN_TOOLS_WINDOWRECT_H
#define ZOLAN_TOOLS_WINDOWRECT_H

#include <windows.h>

#include <cstdio>

inline bool WriteWindowRect(HWND window, const char* file) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  FILE* f = fopen(file, "w");
  if (!f) return false;
  fprintf(f, "%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return fclose(f) == 0;
}

#endif
