// A drive letter mapped to a Unix folder for a test, the way winecfg defines drives: through
// Wine's mount manager (its own control code and request layout). Removed again on
// destruction.
#ifndef ZOLAN_TESTS_MAPPEDDRIVE_H
#define ZOLAN_TESTS_MAPPEDDRIVE_H

#include <windows.h>

#include <string>

class MAPPEDDRIVE {
public:
  // type: DRIVE_FIXED for a local disk, DRIVE_REMOTE for a network drive.
  MAPPEDDRIVE(char letter, const std::string& unixFolder, UINT type);
  ~MAPPEDDRIVE();
  MAPPEDDRIVE(const MAPPEDDRIVE&) = delete;
  MAPPEDDRIVE& operator=(const MAPPEDDRIVE&) = delete;

  bool Ok() const { return ok; }
  // "N:\" for the letter N.
  std::string Root() const { return std::string(1, letter) + ":\\"; }

private:
  bool Define(UINT type, const char* mountPoint);
  char letter;
  bool ok;
};

// The Unix path of a folder on Wine's Z: drive (the Linux root); empty for any other path.
std::string UnixPathOf(const std::string& windowsPath);

#endif
