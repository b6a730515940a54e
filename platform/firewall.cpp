// FIREWALL: the Windows Firewall's list of authorised applications.
#include <initguid.h>  // the firewall's class and interface ids are not in the uuid library

#include "platform/firewall.h"

#include "foundation/zolan.h"
#include "platform/comref.h"
#include "platform/osys.h"

namespace {

// A text handed to the firewall as BSTR. Paths are converted by the ANSI code page, the one
// the file system reads them in, so that the firewall names the very file that was installed.
class BSTRTEXT {
public:
  explicit BSTRTEXT(const STRING& text) : b(nullptr) {
    if (!text.NotNull()) return;
    int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), nullptr, 0);
    b = SysAllocStringLen(nullptr, n);
    if (b && n > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), b, n);
  }
  ~BSTRTEXT() { SysFreeString(b); }
  BSTRTEXT(const BSTRTEXT&) = delete;
  BSTRTEXT& operator=(const BSTRTEXT&) = delete;

  BSTR Get() const { return b; }
  // An empty name is no name: the firewall would list an entry nobody can recognise.
  bool Usable() const { return b && SysStringLen(b) > 0; }

private:
  BSTR b;
};

const char* LogText(const STRING& text) { return text.NotNull() ? text.c_str() : "(null)"; }

// Logs "<what> failed: 0x..." for a failure code; true when hr failed.
bool Failed(HRESULT hr, const char* what) {
  if (SUCCEEDED(hr)) return false;
  Logit("%s failed: 0x%08lx\n", what, (unsigned long)hr);
  return true;
}

}  // namespace

FIREWALL::FIREWALL() : boolUpAndRunning(false), profile(nullptr) {
  Logit("FIREWALL::Constructor()\n");
  if (OSYS::GetOSType() <= OSTYPE_WIN2000) {
    Logit("FIREWALL::Constructor() WinOS < WinXP detected, constructor aborted\n");
  } else {
    CoInitialize(nullptr);
    COMREF<INetFwMgr> manager;
    COMREF<INetFwPolicy> policy;
    INetFwProfile* current = nullptr;
    if (!Failed(CoCreateInstance(CLSID_NetFwMgr, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwMgr,
                                 manager.OutAny()),
                "FIREWALL::Constructor() CoCreateInstance") &&
        !Failed(manager->get_LocalPolicy(policy.Out()), "FIREWALL::Constructor() get_LocalPolicy") &&
        !Failed(policy->get_CurrentProfile(&current), "FIREWALL::Constructor() get_CurrentProfile")) {
      profile = current;
    }
    boolUpAndRunning = profile != nullptr;
  }
  Logit("FIREWALL::~Constructor()\n");
}

FIREWALL::~FIREWALL() {
  Logit("FIREWALL::Destructor()\n");
  if (profile) profile->Release();
  Logit("FIREWALL::~Destructor()\n");
}

HRESULT FIREWALL::IsAppEnabled(const STRING& path, int& enabled) {
  Logit("FIREWALL::IsAppEnabled() appname=%s\n", LogText(path));
  ASSERT(this->boolUpAndRunning, "");
  ASSERTTEXT(path.NotNull(), "appname", "");
  if (!boolUpAndRunning) return S_FALSE;
  enabled = 0;
  // A missing path names no program; looking it up would only find "<NULL>".
  if (!path.NotNull()) return E_POINTER;

  COMREF<INetFwAuthorizedApplications> apps;
  HRESULT hr = profile->get_AuthorizedApplications(apps.Out());
  if (Failed(hr, "FIREWALL::IsAppEnabled() get_AuthorizedApplications")) return hr;
  BSTRTEXT name(path);
  if (!name.Get()) {
    Failed(E_OUTOFMEMORY, "FIREWALL::IsAppEnabled() SysAllocString");
    return E_OUTOFMEMORY;
  }
  COMREF<INetFwAuthorizedApplication> app;
  if (FAILED(apps->Item(name.Get(), app.Out())) || !app) {
    Logit("FIREWALL::IsAppEnabled() Application is not in exception list\n");
    hr = S_OK;
  } else {
    Logit("FIREWALL::IsAppEnabled() Application is in exception list\n");
    VARIANT_BOOL on = VARIANT_FALSE;
    hr = app->get_Enabled(&on);
    if (!Failed(hr, "FIREWALL::IsAppEnabled() get_Enabled")) {
      enabled = on != VARIANT_FALSE;
      Logit(enabled ? "FIREWALL::IsAppEnabled() Application is enabled\n"
                    : "FIREWALL::IsAppEnabled() Application is disabled\n");
    }
  }
  Logit("FIREWALL::~IsAppEnabled(), isenabled=%d", enabled);
  return hr;
}

int FIREWALL::AddApplication(const STRING& path, const STRING& friendlyName) {
  Logit("FIREWALL::AddApplication() appname=%s\n", LogText(path));
  ASSERT(this->boolUpAndRunning, "");
  ASSERTTEXT(path.NotNull(), "appname", "");
  ASSERTTEXT(friendlyName.NotNull(), "friendlyname", "");
  if (!boolUpAndRunning) return 0;

  int enabled = 0;
  HRESULT hr = IsAppEnabled(path, enabled);
  if (FAILED(hr)) {
    Failed(hr, "FIREWALL::AddApplication()");
  } else if (enabled) {
    Logit("FIREWALL::AddApplication() Application is already added\n");
  } else {
    // A new entry with the same program replaces a disabled one; its other properties keep
    // the firewall's defaults: enabled, for all addresses.
    COMREF<INetFwAuthorizedApplications> apps;
    COMREF<INetFwAuthorizedApplication> app;
    BSTRTEXT image(path), name(friendlyName);
    const bool added =
        !Failed(hr = profile->get_AuthorizedApplications(apps.Out()),
                "FIREWALL::AddApplication() get_AuthorizedApplications") &&
        !Failed(hr = CoCreateInstance(CLSID_NetFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_INetFwAuthorizedApplication, app.OutAny()),
                "FIREWALL::AddApplication() CoCreateInstance") &&
        !Failed(hr = (image.Usable() && name.Usable()) ? S_OK : E_OUTOFMEMORY,
                "FIREWALL::AddApplication() SysAllocString") &&
        !Failed(hr = app->put_ProcessImageFileName(image.Get()),
                "FIREWALL::AddApplication() put_ProcessImageFileName") &&
        !Failed(hr = app->put_Name(name.Get()), "FIREWALL::AddApplication() put_Name") &&
        !Failed(hr = apps->Add(app.Get()), "FIREWALL::AddApplication() Add");
    if (added) Logit("FIREWALL::AddApplication() Application %s is now added to the firewall\n", path.c_str());
  }
  Logit("FIREWALL::~AddApplication()\n");
  return hr == S_OK;
}

int FIREWALL::RemoveApplication(const STRING& path) {
  Logit("FIREWALL::RemoveApplication() appname=%s\n", LogText(path));
  ASSERT(this->boolUpAndRunning, "");
  ASSERTTEXT(path.NotNull(), "appname", "");
  if (!boolUpAndRunning) return 0;

  int enabled = 0;
  HRESULT hr = IsAppEnabled(path, enabled);
  if (FAILED(hr)) {
    Failed(hr, "FIREWALL::RemoveApplication()");
  } else if (enabled) {
    COMREF<INetFwAuthorizedApplications> apps;
    BSTRTEXT image(path);
    if (!Failed(hr = profile->get_AuthorizedApplications(apps.Out()),
                "FIREWALL::RemoveApplication() get_AuthorizedApplications") &&
        !Failed(hr = image.Usable() ? S_OK : E_OUTOFMEMORY, "FIREWALL::RemoveApplication() SysAllocString") &&
        !Failed(hr = apps->Remove(image.Get()), "FIREWALL::RemoveApplication() Remove")) {
      Logit("FIREWALL::AddApplication() Application %s is now removed in the firewall\n", path.c_str());
    }
  } else {
    // A disabled entry is the user's or the administrator's decision: it stays.
    Logit("FIREWALL::AddApplication() Application not found and therefor not removed\n");
  }
  Logit("FIREWALL::~RemoveApplication()\n");
  return hr == S_OK;
}
