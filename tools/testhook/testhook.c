/* testhook: a product hook library (SETUPHOOK.dll) for the setup program's tests, built
 * from the published header alone, as a maker's hook would be.
 *
 * Every call is appended as one line to the record file:
 *   SetupHook code=<code> text=<text or (null)>
 *   NewSetupHook event=<e> param=<p> s1=<w> s2=<w> n=<w> obj=<o>
 * A word is 0, "window" for a window handle, "hookpage" for this library's page function,
 * "page" for another non-zero address (event 5 and 6 n), else the number. obj is shown as
 *   event 0: steps:<idstep of each of the 15 records, comma-separated>
 *   event 1: config:v<version>
 *   events 3, 10: the text;  event 9: the program text through TextGet;  others: the number.
 * Page functions of the steps the hook inserts record "Page <idstep>" before running.
 *
 * Its own configuration comes from testhook.ini beside the library, section [hook]:
 *   Record=<file>        the record file (default testhook.log beside the library)
 *   AdminResult=<n>      answer of SetupHook code 256 (default 1)
 *   InsertSteps=1        event 0 inserts the steps 101 and 102 (params 1001, 1002) before
 *                        STEPADV; their page is this library's template 100
 *   Get=<k1>|<k2>...     event 1 records "Get <key>=<value>" ("<absent>") for each key
 *   Set1..Set9=<k>=<v>   event 1 sets the keys
 *   Delete1..Delete9=<k> event 1 deletes the keys
 *   GroupFolder=<path>   event 9 replaces the program group folder (after recording it)
 *   CopyStartWaitFor=<file>  event 7 (on the copy thread, after recording it) waits until the
 *                        file exists, at most 60 s: the test decides when the copy goes on
 *   RemoveStartWaitFor=<file>  the same for event 11, on the removal thread
 */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "setup/hooksdk/zolansetuphook.h"

#define HOOK_PAGE_TEMPLATE 100
#define HOOK_PAGE_TEXT 2100

static HMODULE self;
static const ZSH_CONFIG* config; /* kept from event 1 for the page functions */
static char iniPath[MAX_PATH];
static char recordPath[MAX_PATH];

static void Setting(const char* key, const char* fallback, char* out, DWORD size) {
  GetPrivateProfileStringA("hook", key, fallback, out, size, iniPath);
}

static void Record(const char* format, ...) {
  FILE* file = fopen(recordPath, "ab");
  va_list args;
  if (!file) return;
  va_start(args, format);
  vfprintf(file, format, args);
  va_end(args);
  fputs("\n", file);
  fclose(file);
}

static int ZSH_CALL HookPage(ZSH_FRAME* frame, ZSH_PAGE* page);

static void Word(UINT_PTR word, char* out, size_t size) {
  if (word == 0) snprintf(out, size, "0");
  else if (IsWindow((HWND)word)) snprintf(out, size, "window");
  else snprintf(out, size, "%llu", (unsigned long long)word);
}

static void Function(UINT_PTR word, char* out, size_t size) {
  if (word == 0) snprintf(out, size, "0");
  else if (word == (UINT_PTR)HookPage) snprintf(out, size, "hookpage");
  else snprintf(out, size, "page");
}

static int ZSH_CALL HookPage(ZSH_FRAME* frame, ZSH_PAGE* page) {
  char name[64] = "", text[128];
  HWND window = config->PageWindow(page);
  /* The page names the product it is installing, through the kept table. */
  config->Get(config->store, "AppName", name, sizeof name);
  GetDlgItemTextA(window, HOOK_PAGE_TEXT, text, sizeof text);
  strncat(text, name, sizeof text - strlen(text) - 1);
  SetDlgItemTextA(window, HOOK_PAGE_TEXT, text);
  Record("Page %s", text);
  return config->RunPage(frame);
}

/* Two steps before STEPADV, moving it and what follows into the free records. */
static void InsertSteps(ZSH_STEP* steps) {
  int adv = 0, end = 0, i;
  while (adv < ZSH_INSTALL_STEPS && steps[adv].idstep != ZSH_STEP_ADV) adv++;
  while (end < ZSH_INSTALL_STEPS && steps[end].idstep != ZSH_STEP_FINISH) end++;
  if (adv >= ZSH_INSTALL_STEPS || end + 2 >= ZSH_INSTALL_STEPS - 1) return;
  for (i = end; i >= adv; i--) steps[i + 2] = steps[i];
  for (i = 0; i < 2; i++) {
    ZSH_STEP* step = &steps[adv + i];
    step->idstep = 101 + i;
    step->idtitle = 2914;
    step->idsubtitle = 2915;
    step->iddialog = HOOK_PAGE_TEMPLATE;
    step->hmodule = self;
    step->pfnPage = HookPage;
    step->param = 1001 + i;
  }
}

static void RecordSteps(const ZSH_STEP* steps) {
  char list[256] = "";
  int i;
  for (i = 0; i < ZSH_INSTALL_STEPS; i++)
    snprintf(list + strlen(list), sizeof list - strlen(list), "%s%d", i ? "," : "", steps[i].idstep);
  Record("NewSetupHook event=0 param=0 s1=0 s2=0 n=0 obj=steps:%s", list);
}

static void EditConfig(const ZSH_CONFIG* table) {
  char keys[512], setting[512], value[512], name[16];
  char* key;
  int i;
  Setting("Get", "", keys, sizeof keys);
  for (key = strtok(keys, "|"); key; key = strtok(NULL, "|")) {
    int length = table->Get(table->store, key, value, sizeof value);
    Record("Get %s=%s", key, length < 0 ? "<absent>" : value);
  }
  for (i = 1; i <= 9; i++) {
    char* equals;
    snprintf(name, sizeof name, "Set%d", i);
    Setting(name, "", setting, sizeof setting);
    equals = strchr(setting, '=');
    if (equals) {
      *equals = 0;
      Record("Set %s=%s -> %d", setting, equals + 1, table->Set(table->store, setting, equals + 1));
    }
    snprintf(name, sizeof name, "Delete%d", i);
    Setting(name, "", setting, sizeof setting);
    if (setting[0]) Record("Delete %s -> %d", setting, table->Delete(table->store, setting));
  }
}

ZSH_EXPORT int ZSH_CALL SetupHook(int code, const char* text) {
  char answer[16];
  Record("SetupHook code=%d text=%s", code, text ? text : "(null)");
  if (code != ZSH_CODE_ADMIN) return 1;
  Setting("AdminResult", "1", answer, sizeof answer);
  return atoi(answer);
}

static void WaitForGoFile(const char* key) {
  char file[MAX_PATH];
  int waited;
  Setting(key, "", file, sizeof file);
  for (waited = 0; file[0] && waited < 60000 && GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES; waited += 50)
    Sleep(50);
}

ZSH_EXPORT int ZSH_CALL NewSetupHook(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
                                     UINT_PTR obj) {
  char w1[32], w2[32], wn[32], o[512], flag[8];
  if (event == HOOKEV_STEPS) {
    RecordSteps((ZSH_STEP*)obj);
    Setting("InsertSteps", "0", flag, sizeof flag);
    if (atoi(flag)) InsertSteps((ZSH_STEP*)obj);
    return 1;
  }
  Word(s1, w1, sizeof w1);
  Word(s2, w2, sizeof w2);
  if (event == HOOKEV_PAGEENTER || event == HOOKEV_PAGELEAVE) Function(n, wn, sizeof wn);
  else Word(n, wn, sizeof wn);
  if (event == HOOKEV_CONFIG) {
    config = (const ZSH_CONFIG*)obj;
    snprintf(o, sizeof o, "config:v%lu", (unsigned long)config->version);
  } else if ((event == HOOKEV_UNINSTALLSTART || event == HOOKEV_LINKSDONE) && obj) {
    snprintf(o, sizeof o, "%s", (const char*)obj);
  } else if (event == HOOKEV_GROUPFOLDER && obj && config) {
    char folder[MAX_PATH];
    config->TextGet((ZSH_TEXT*)obj, o, sizeof o);
    Setting("GroupFolder", "", folder, sizeof folder);
    if (folder[0]) config->TextSet((ZSH_TEXT*)obj, folder);
  } else {
    snprintf(o, sizeof o, "%lld", (long long)(INT_PTR)obj);
  }
  Record("NewSetupHook event=%d param=%d s1=%s s2=%s n=%s obj=%s", event, param, w1, w2, wn, o);
  if (event == HOOKEV_CONFIG) EditConfig(config);
  if (event == HOOKEV_COPYSTART) WaitForGoFile("CopyStartWaitFor");
  if (event == HOOKEV_REMOVESTART) WaitForGoFile("RemoveStartWaitFor");
  return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  char* slash;
  char record[MAX_PATH];
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  self = instance;
  GetModuleFileNameA(instance, iniPath, sizeof iniPath);
  slash = strrchr(iniPath, '\\');
  if (slash) slash[1] = 0;
  snprintf(recordPath, sizeof recordPath, "%stesthook.log", iniPath);
  strncat(iniPath, "testhook.ini", sizeof iniPath - strlen(iniPath) - 1);
  Setting("Record", "", record, sizeof record);
  if (record[0]) snprintf(recordPath, sizeof recordPath, "%s", record);
  return TRUE;
}
