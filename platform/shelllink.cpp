// Shell links and internet shortcuts through the shell's in-process COM objects.
#include "platform/shelllink.h"

#include <objbase.h>
#include <intshcut.h>
#include <objidl.h>
#include <shlobj.h>

#include "foundation/zolan.h"
#include "platform/comref.h"

namespace {

// The shell's classes and interfaces by their published ids, so that no import library has
// to carry them.
const CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidShellLinkA = {0x000214EE, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const CLSID kClsidInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kIidUniformResourceLocatorA = {0xFBF23B80, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The link file's name for IPersistFile::Save: the ANSI code page, at most MAX_PATH units.
bool WideName(const char* path, WCHAR (&wide)[MAX_PATH]) {
  // A length of -1 converts the terminating zero too. A name that needs more than MAX_PATH units
  // makes the call return 0.
  return MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH) > 0;
}

// Returns true when hres is a failure, which is then logged together with what was tried.
bool Failed(HRESULT hres, const char* what) {
  if (SUCCEEDED(hres)) return false;
  Logit("%s failed: 0x%08lx\n", what, (unsigned long)hres);
  return true;
}

}  // namespace

// The result is kept so that the destructor pairs CoUninitialize only with a call that counted,
// including S_FALSE when COM was already initialised.
COMSCOPE::COMSCOPE() : hres(CoInitialize(nullptr)) {
  Logit("COMSCOPE::CoInitialize hres=0x%08lx\n", (unsigned long)hres);
}

COMSCOPE::~COMSCOPE() {
  if (SUCCEEDED(hres)) CoUninitialize();
}

namespace OSYS {

int SaveShellLink(const SHELLLINKDATA& link, const char* linkPath) {
  Logit("OSYS::SaveShellLink path=%s target=%s\n", linkPath, link.target ? link.target : "(null)");
  COMREF<IShellLinkA> shellLink;
  HRESULT hres = CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_INPROC_SERVER, kIidShellLinkA,
                                  shellLink.OutAny());
  if (Failed(hres, "OSYS::SaveShellLink CoCreateInstance")) {
    ASSERTTEXT(0, "SUCCEEDED(hres)", nullptr);
    return 0;
  }
  // The setters' results are not checked. Only creating the object, getting IPersistFile,
  // converting the name and saving decide the result.
  if (link.description) shellLink->SetDescription(link.description);
  if (link.target) shellLink->SetPath(link.target);
  if (link.arguments) shellLink->SetArguments(link.arguments);
  if (link.workingFolder) shellLink->SetWorkingDirectory(link.workingFolder);
  // iconIndex is used only together with iconFile.
  if (link.iconFile) shellLink->SetIconLocation(link.iconFile, link.iconIndex);
  COMREF<IPersistFile> file;
  // Saving goes through the object's IPersistFile interface, which is obtained from the same
  // object as IShellLinkA.
  hres = shellLink->QueryInterface(kIidPersistFile, file.OutAny());
  if (Failed(hres, "OSYS::SaveShellLink QueryInterface(IPersistFile)")) {
    ASSERTTEXT(0, "SUCCEEDED(hres)", "Programgroup entry or desktop icon");
    return 0;
  }
  WCHAR wide[MAX_PATH];
  if (!WideName(linkPath, wide)) {
    Logit("OSYS::SaveShellLink name too long: %s\n", linkPath);
    return 0;
  }
  // TRUE makes linkPath the object's current file after saving.
  hres = file->Save(wide, TRUE);
  return Failed(hres, "OSYS::SaveShellLink Save") ? 0 : 1;
}

// Each failing step logs and returns 0 at once, so a later step runs only when every earlier one
// succeeded.
int SaveInternetShortcut(const char* url, const char* linkPath) {
  Logit("OSYS::SaveInternetShortcut path=%s url=%s\n", linkPath, url);
  COMREF<IUniformResourceLocatorA> locator;
  HRESULT hres = CoCreateInstance(kClsidInternetShortcut, nullptr, CLSCTX_INPROC_SERVER,
                                  kIidUniformResourceLocatorA, locator.OutAny());
  // Unlike SaveShellLink, a failure to create the shortcut object only logs and returns 0, with no
  // assertion.
  if (Failed(hres, "OSYS::SaveInternetShortcut CoCreateInstance")) return 0;
  hres = locator->SetURL(url, IURL_SETURL_FL_GUESS_PROTOCOL);
  if (Failed(hres, "OSYS::SaveInternetShortcut SetURL")) return 0;
  COMREF<IPersistFile> file;
  hres = locator->QueryInterface(kIidPersistFile, file.OutAny());
  if (Failed(hres, "OSYS::SaveInternetShortcut QueryInterface(IPersistFile)")) return 0;
  WCHAR wide[MAX_PATH];
  if (!WideName(linkPath, wide)) {
    Logit("OSYS::SaveInternetShortcut name too long: %s\n", linkPath);
    return 0;
  }
  hres = file->Save(wide, TRUE);
  if (Failed(hres, "OSYS::SaveInternetShortcut Save")) return 0;
  // Some shells do not implement SaveCompleted (E_NOTIMPL): the file is written already.
  hres = file->SaveCompleted(wide);
  Logit("OSYS::SaveInternetShortcut SaveCompleted hres=0x%08lx\n", (unsigned long)hres);
  return 1;
}

STRING FindModulePath(const char* name) {
  // Loading the module is what applies the system's search order to a bare name; the handle is
  // freed once the file name has been read.
  HMODULE module = LoadLibraryA(name);
  if (!module) {
    Logit("OSYS::FindModulePath %s not found, error=%lu\n", name, GetLastError());
    return STRING();
  }
  char path[256];
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  FreeLibrary(module);
  // A full buffer counts as failure because GetModuleFileNameA returns the buffer size when it
  // cuts the name. A 300-character path therefore gives 256 and a null result.
  if (n == 0 || n >= sizeof path) {
    Logit("OSYS::FindModulePath %s: no module name, error=%lu\n", name, GetLastError());
    return STRING();
  }
  Logit("OSYS::FindModulePath %s -> %s\n", name, path);
  return STRING(path);
}

}  // namespace OSYS
