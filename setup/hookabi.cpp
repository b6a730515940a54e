// The functions behind the hook's configuration and service table, and the checks that the
// published C declarations describe this program's own types.
#include "setup/hookabi.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "foundation/zolan.h"
#include "setup/setupglobals.h"

// A hook edits the step table in place through the published record: the two must agree
// field by field on both architectures.
static_assert(sizeof(ZSH_STEP) == sizeof(STEP), "step record size");
// The offsets are checked one field at a time: a matching total size alone would still allow two
// fields swapped or padded differently on one architecture.
static_assert(offsetof(ZSH_STEP, idstep) == offsetof(STEP, idstep), "idstep");
static_assert(offsetof(ZSH_STEP, idtitle) == offsetof(STEP, idtitle), "idtitle");
static_assert(offsetof(ZSH_STEP, idsubtitle) == offsetof(STEP, idsubtitle), "idsubtitle");
static_assert(offsetof(ZSH_STEP, iddialog) == offsetof(STEP, iddialog), "iddialog");
static_assert(offsetof(ZSH_STEP, hmodule) == offsetof(STEP, hmodule), "hmodule");
static_assert(offsetof(ZSH_STEP, pfnPage) == offsetof(STEP, pfnPage), "pfnPage");
static_assert(offsetof(ZSH_STEP, param) == offsetof(STEP, param), "param");
static_assert(sizeof(ZSH_PAGEFUNC) == sizeof(PAGEFUNC), "page function");
// Identical types let the pointers taken from the hook library's exports go straight into the
// program's own hook pointers.
static_assert(std::is_same<ZSH_NEWSETUPHOOKFN, NEWSETUPHOOKFN>::value, "NewSetupHook type");
static_assert(std::is_same<ZSH_SETUPHOOKFN, SETUPHOOKFN>::value, "SetupHook type");
// The count is pinned as well as the ids, since a hook bounds its edits by ZSH_INSTALL_STEPS while
// the program walks its own table.
static_assert(ZSH_INSTALL_STEPS == 15 && ZSH_STEP_WELCOME == STEPWELCOME && ZSH_STEP_LICENSE == STEPLICENSE &&
                  ZSH_STEP_DIR == STEPDIR && ZSH_STEP_COPY == STEPCOPY && ZSH_STEP_LINKS == STEPLINKS &&
                  ZSH_STEP_ADV == STEPADV && ZSH_STEP_FINISH == STEPFINISH,
              "step ids");

namespace SETUP {

namespace {

// Copies value into the caller's buffer, cut to fit and always terminated; the full length.
int CopyOut(const STRING& value, char* buffer, int size) {
  // A null buffer or a size of 0 writes nothing and only reports the length. For example, "abcdef"
  // with size 4 gives "abc" plus the terminator and returns 6, so a result of size or more tells
  // the caller the copy was cut.
  if (buffer && size > 0) {
    int n = value.Length() < size - 1 ? value.Length() : size - 1;
    memcpy(buffer, value.c_str(), n);
    buffer[n] = 0;
  }
  return value.Length();
}

int __cdecl ConfigGet(void* store, const char* key, char* buffer, int size) {
  HASH* hash = static_cast<HASH*>(store);
  // A null key, a key not in the store and a key whose stored value is null all take the same path
  // as absent: an empty buffer and -1.
  STRING value = key && hash->Exists(key) ? (*hash)[key] : STRING();
  if (!value.NotNull()) {
    CopyOut(STRING(""), buffer, size);
    return -1;
  }
  return CopyOut(value, buffer, size);
}

int __cdecl ConfigSet(void* store, const char* key, const char* value) {
  // An empty value is accepted, but a null or empty key is not. Writing through operator[] adds a
  // missing key.
  if (!key || !*key || !value)
    return 0;
  Logit("SETUP::HookConfig set %s=%s\n", key, value);
  (*static_cast<HASH*>(store))[key] = value;
  return 1;
}

int __cdecl ConfigDelete(void* store, const char* key) {
  if (!key)
    return 0;
  Logit("SETUP::HookConfig delete %s\n", key);
  return static_cast<HASH*>(store)->Delete(key);
}

int __cdecl RunPage(ZSH_FRAME* frame) {
  // The opaque frame handle is the program's own SETUPDIALOGBOX pointer, cast back.
  return reinterpret_cast<SETUPDIALOGBOX*>(frame)->RunPage();
}

HWND __cdecl PageWindow(ZSH_PAGE* page) {
  return page ? reinterpret_cast<DATADIALOG*>(page)->Hwnd() : nullptr;
}

int __cdecl TextGet(ZSH_TEXT* text, char* buffer, int size) {
  // The opaque text is one of the program's STRING objects, so it follows ConfigGet's rules: null
  // reads as absent.
  const STRING* value = reinterpret_cast<const STRING*>(text);
  if (!value || !value->NotNull()) {
    CopyOut(STRING(""), buffer, size);
    return -1;
  }
  return CopyOut(*value, buffer, size);
}

int __cdecl TextSet(ZSH_TEXT* text, const char* value) {
  if (!text || !value)
    return 0;
  *reinterpret_cast<STRING*>(text) = value;
  return 1;
}

// One instance serves every hook call: cbSize and version are fixed here, and store points at
// gSetupCfg.
const ZSH_CONFIG kConfigTable = {
    sizeof(ZSH_CONFIG), ZSH_CONFIG_VERSION, &gSetupCfg, ConfigGet, ConfigSet, ConfigDelete,
    RunPage,            PageWindow,         TextGet,    TextSet,
};

}  // namespace

const ZSH_CONFIG* HookConfigTable() {
  return &kConfigTable;
}

}  // namespace SETUP
