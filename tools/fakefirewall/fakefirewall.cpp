// An in-process COM server for the two firewall classes a program creates (the firewall
// manager and the authorised application), enough of the Windows Firewall for tests: the
// manager leads through the local policy and the current profile to the collection of
// authorised applications, whose Item, Add and Remove work on a list kept in the registry
// (fakefirewall.h), so that a test can prepare the list and read it back. One method can be
// made to fail with a chosen code. Slots nobody calls answer E_NOTIMPL.
#define CINTERFACE
#include <windows.h>
#include <oleauto.h>

#include <initguid.h>  // defines the firewall's ids, which the uuid library lacks
#include <netfw.h>

#include <string>

#include "fakefirewall.h"

namespace {

// Every object of this server: the interface's vtable first, as COM expects, then the
// reference count. Applications also carry their properties.
struct OBJECT {
  const void* lpVtbl;
  LONG refs;
  const IID* iid;  // the interface it offers besides IUnknown and IDispatch
  BSTR name;
  BSTR image;
  VARIANT_BOOL enabled;
};

LONG gObjects = 0;

// One function for all slots nobody calls; the template keeps each slot's own signature, so
// that stdcall callers on 32-bit systems find their arguments removed.
template <class... A>
HRESULT STDMETHODCALLTYPE NotImpl(A...) {
  return E_NOTIMPL;
}

// The code of FailAt when it names this method, else S_OK.
HRESULT Injected(const char* method) {
  char name[64] = "";
  DWORD code = (DWORD)E_FAIL, size = sizeof name - 1, codeSize = sizeof code;
  if (RegGetValueA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY, FAKEFIREWALL_FAILAT, RRF_RT_REG_SZ, nullptr,
                   name, &size) != ERROR_SUCCESS ||
      lstrcmpiA(name, method) != 0)
    return S_OK;
  RegGetValueA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_KEY, FAKEFIREWALL_FAILCODE, RRF_RT_REG_DWORD, nullptr,
               &code, &codeSize);
  return (HRESULT)code;
}

template <class T>
ULONG STDMETHODCALLTYPE AddRef(T* self) {
  return InterlockedIncrement(&((OBJECT*)self)->refs);
}

template <class T>
ULONG STDMETHODCALLTYPE Release(T* self) {
  OBJECT* o = (OBJECT*)self;
  LONG left = InterlockedDecrement(&o->refs);
  if (left == 0) {
    SysFreeString(o->name);
    SysFreeString(o->image);
    delete o;
    InterlockedDecrement(&gObjects);
  }
  return left;
}

template <class T>
HRESULT STDMETHODCALLTYPE QueryInterface(T* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  OBJECT* o = (OBJECT*)self;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, *o->iid)) {
    AddRef(self);
    *out = self;
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// IUnknown and IDispatch, the same for every interface of the server.
template <class V>
V Common() {
  V v = {};
  v.QueryInterface = QueryInterface;
  v.AddRef = AddRef;
  v.Release = Release;
  v.GetTypeInfoCount = NotImpl;
  v.GetTypeInfo = NotImpl;
  v.GetIDsOfNames = NotImpl;
  v.Invoke = NotImpl;
  return v;
}

template <class I>
I* New(const void* vtbl, const IID& iid) {
  InterlockedIncrement(&gObjects);
  return (I*)new OBJECT{vtbl, 1, &iid, nullptr, nullptr, VARIANT_TRUE};
}

// --- The authorised application: properties only, as the firewall's own object ---

HRESULT GetText(BSTR text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocString(text ? text : L"");
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT PutText(BSTR& field, BSTR text, const char* method) {
  HRESULT hr = Injected(method);
  if (FAILED(hr)) return hr;
  if (!text || !*text) return E_INVALIDARG;
  SysFreeString(field);
  field = SysAllocString(text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE AppGetName(INetFwAuthorizedApplication* self, BSTR* out) {
  return GetText(((OBJECT*)self)->name, out);
}
HRESULT STDMETHODCALLTYPE AppPutName(INetFwAuthorizedApplication* self, BSTR text) {
  return PutText(((OBJECT*)self)->name, text, "put_Name");
}
HRESULT STDMETHODCALLTYPE AppGetImage(INetFwAuthorizedApplication* self, BSTR* out) {
  return GetText(((OBJECT*)self)->image, out);
}
HRESULT STDMETHODCALLTYPE AppPutImage(INetFwAuthorizedApplication* self, BSTR text) {
  return PutText(((OBJECT*)self)->image, text, "put_ProcessImageFileName");
}
HRESULT STDMETHODCALLTYPE AppGetEnabled(INetFwAuthorizedApplication* self, VARIANT_BOOL* out) {
  HRESULT hr = Injected("get_Enabled");
  if (FAILED(hr)) return hr;
  if (!out) return E_POINTER;
  *out = ((OBJECT*)self)->enabled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE AppPutEnabled(INetFwAuthorizedApplication* self, VARIANT_BOOL on) {
  ((OBJECT*)self)->enabled = on ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

const INetFwAuthorizedApplicationVtbl kApplication = [] {
  auto v = Common<INetFwAuthorizedApplicationVtbl>();
  v.get_Name = AppGetName;
  v.put_Name = AppPutName;
  v.get_ProcessImageFileName = AppGetImage;
  v.put_ProcessImageFileName = AppPutImage;
  v.get_IpVersion = NotImpl;
  v.put_IpVersion = NotImpl;
  v.get_Scope = NotImpl;
  v.put_Scope = NotImpl;
  v.get_RemoteAddresses = NotImpl;
  v.put_RemoteAddresses = NotImpl;
  v.get_Enabled = AppGetEnabled;
  v.put_Enabled = AppPutEnabled;
  return v;
}();

// --- The collection: the registry list ---

HKEY OpenList(REGSAM access) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, FAKEFIREWALL_APPS, 0, nullptr, 0, access, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HRESULT STDMETHODCALLTYPE ListAdd(INetFwAuthorizedApplications*, INetFwAuthorizedApplication* app) {
  HRESULT hr = Injected("Add");
  if (FAILED(hr)) return hr;
  if (!app) return E_POINTER;
  BSTR image = nullptr, name = nullptr;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  app->lpVtbl->get_ProcessImageFileName(app, &image);
  app->lpVtbl->get_Name(app, &name);
  app->lpVtbl->get_Enabled(app, &enabled);
  hr = E_INVALIDARG;
  if (image && *image && name && *name) {
    std::wstring data = std::wstring(enabled ? L"1|" : L"0|") + name;
    HKEY list = OpenList(KEY_SET_VALUE);
    LONG rc = list ? RegSetValueExW(list, image, 0, REG_SZ, (const BYTE*)data.c_str(),
                                    (DWORD)((data.size() + 1) * sizeof(wchar_t)))
                   : ERROR_ACCESS_DENIED;
    if (list) RegCloseKey(list);
    hr = HRESULT_FROM_WIN32(rc);
  }
  SysFreeString(image);
  SysFreeString(name);
  return hr;
}

HRESULT STDMETHODCALLTYPE ListRemove(INetFwAuthorizedApplications*, BSTR image) {
  HRESULT hr = Injected("Remove");
  if (FAILED(hr)) return hr;
  HKEY list = OpenList(KEY_SET_VALUE);
  if (!list) return E_ACCESSDENIED;
  LONG rc = RegDeleteValueW(list, image ? image : L"");
  RegCloseKey(list);
  return HRESULT_FROM_WIN32(rc);
}

HRESULT STDMETHODCALLTYPE ListItem(INetFwAuthorizedApplications*, BSTR image,
                                   INetFwAuthorizedApplication** out) {
  HRESULT hr = Injected("Item");
  if (FAILED(hr)) return hr;
  if (!out) return E_POINTER;
  *out = nullptr;
  wchar_t data[1024];
  DWORD size = sizeof data - sizeof(wchar_t);
  HKEY list = OpenList(KEY_QUERY_VALUE);
  LONG rc = list ? RegGetValueW(list, nullptr, image ? image : L"", RRF_RT_REG_SZ, nullptr, data, &size)
                 : ERROR_FILE_NOT_FOUND;
  if (list) RegCloseKey(list);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  INetFwAuthorizedApplication* app = New<INetFwAuthorizedApplication>(&kApplication, IID_INetFwAuthorizedApplication);
  OBJECT* o = (OBJECT*)app;
  o->image = SysAllocString(image);
  o->enabled = data[0] == L'1' ? VARIANT_TRUE : VARIANT_FALSE;
  o->name = SysAllocString(data[0] && data[1] == L'|' ? data + 2 : L"");
  *out = app;
  return S_OK;
}

const INetFwAuthorizedApplicationsVtbl kList = [] {
  auto v = Common<INetFwAuthorizedApplicationsVtbl>();
  v.get_Count = NotImpl;
  v.Add = ListAdd;
  v.Remove = ListRemove;
  v.Item = ListItem;
  v.get__NewEnum = NotImpl;
  return v;
}();

// --- Profile, policy and manager: the way to the list ---

// The method that hands out the next object on the way to the list, unless made to fail.
template <class I>
HRESULT Next(const char* method, const void* vtbl, const IID& iid, I** out) {
  HRESULT hr = Injected(method);
  if (FAILED(hr)) return hr;
  if (!out) return E_POINTER;
  *out = New<I>(vtbl, iid);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ProfileGetApps(INetFwProfile*, INetFwAuthorizedApplications** out) {
  return Next("get_AuthorizedApplications", &kList, IID_INetFwAuthorizedApplications, out);
}

const INetFwProfileVtbl kProfile = [] {
  auto v = Common<INetFwProfileVtbl>();
  v.get_Type = NotImpl;
  v.get_FirewallEnabled = NotImpl;
  v.put_FirewallEnabled = NotImpl;
  v.get_ExceptionsNotAllowed = NotImpl;
  v.put_ExceptionsNotAllowed = NotImpl;
  v.get_NotificationsDisabled = NotImpl;
  v.put_NotificationsDisabled = NotImpl;
  v.get_UnicastResponsesToMulticastBroadcastDisabled = NotImpl;
  v.put_UnicastResponsesToMulticastBroadcastDisabled = NotImpl;
  v.get_RemoteAdminSettings = NotImpl;
  v.get_IcmpSettings = NotImpl;
  v.get_GloballyOpenPorts = NotImpl;
  v.get_Services = NotImpl;
  v.get_AuthorizedApplications = ProfileGetApps;
  return v;
}();

HRESULT STDMETHODCALLTYPE PolicyGetProfile(INetFwPolicy*, INetFwProfile** out) {
  return Next("get_CurrentProfile", &kProfile, IID_INetFwProfile, out);
}

const INetFwPolicyVtbl kPolicy = [] {
  auto v = Common<INetFwPolicyVtbl>();
  v.get_CurrentProfile = PolicyGetProfile;
  v.GetProfileByType = NotImpl;
  return v;
}();

HRESULT STDMETHODCALLTYPE ManagerGetPolicy(INetFwMgr*, INetFwPolicy** out) {
  return Next("get_LocalPolicy", &kPolicy, IID_INetFwPolicy, out);
}

const INetFwMgrVtbl kManager = [] {
  auto v = Common<INetFwMgrVtbl>();
  v.get_LocalPolicy = ManagerGetPolicy;
  v.get_CurrentProfileType = NotImpl;
  v.RestoreDefaults = NotImpl;
  v.IsPortAllowed = NotImpl;
  v.IsIcmpTypeAllowed = NotImpl;
  return v;
}();

// --- Class factories ---

struct FACTORY {
  const IClassFactoryVtbl* lpVtbl;
  const void* vtbl;  // of the objects it makes
  const IID* iid;
};

HRESULT STDMETHODCALLTYPE FactoryQuery(IClassFactory* self, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory) ? self : nullptr;
  return *out ? S_OK : E_NOINTERFACE;
}
// The factories are static: counting their references would change nothing.
ULONG STDMETHODCALLTYPE FactoryRef(IClassFactory*) { return 1; }

HRESULT STDMETHODCALLTYPE FactoryCreate(IClassFactory* self, IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  const FACTORY* f = (const FACTORY*)self;
  IUnknown* object = New<IUnknown>(f->vtbl, *f->iid);
  HRESULT hr = object->lpVtbl->QueryInterface(object, iid, out);
  object->lpVtbl->Release(object);
  return hr;
}

HRESULT STDMETHODCALLTYPE FactoryLock(IClassFactory*, BOOL) { return S_OK; }

const IClassFactoryVtbl kFactory = {FactoryQuery, FactoryRef, FactoryRef, FactoryCreate, FactoryLock};
FACTORY gManagerFactory = {&kFactory, &kManager, &IID_INetFwMgr};
FACTORY gApplicationFactory = {&kFactory, &kApplication, &IID_INetFwAuthorizedApplication};

}  // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  FACTORY* f = IsEqualCLSID(clsid, CLSID_NetFwMgr)                     ? &gManagerFactory
               : IsEqualCLSID(clsid, CLSID_NetFwAuthorizedApplication) ? &gApplicationFactory
                                                                         : nullptr;
  if (!f) return CLASS_E_CLASSNOTAVAILABLE;
  return FactoryQuery((IClassFactory*)f, iid, out);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() { return gObjects == 0 ? S_OK : S_FALSE; }
