// Shell links (.LNK) and internet shortcuts (.URL) through the shell's COM objects, and the
// system's library search for programs named by file name alone.
//
// COMSCOPE initialises COM for the calling thread while it lives; the link functions need
// one around them. Failures are log lines and results; a link object that cannot be created
// raises the assertion "SUCCEEDED(hres)", as the installer reports nothing else.
#ifndef ZOLAN_PLATFORM_SHELLLINK_H
#define ZOLAN_PLATFORM_SHELLLINK_H

#include <windows.h>

#include "foundation/strings.h"

class COMSCOPE {
public:
  COMSCOPE();
  // Uninitialises only when the constructor's CoInitialize succeeded (S_FALSE included).
  ~COMSCOPE();
  COMSCOPE(const COMSCOPE&) = delete;
  COMSCOPE& operator=(const COMSCOPE&) = delete;

private:
  HRESULT hres;
};

// What a shell link holds. Null texts are not set; iconFile null: the target's own icon.
struct SHELLLINKDATA {
  const char* description;
  const char* target;
  const char* arguments;
  const char* workingFolder;
  const char* iconFile;
  int iconIndex;
};

namespace OSYS {

// Makes the shell link and saves it as linkPath; 1 when it was saved.
int SaveShellLink(const SHELLLINKDATA& link, const char* linkPath);
// Makes an internet shortcut to url (the protocol guessed by the shell) and saves it as
// linkPath; 1 when it was saved.
int SaveInternetShortcut(const char* url, const char* linkPath);
// The full path of the module the system's library search finds for name (loaded for the
// look-up and freed again); null when it cannot be loaded.
STRING FindModulePath(const char* name);

}  // namespace OSYS

#endif
