/* zolansetuphook.h: the product hook interface of the Zolan setup program.
 *
 * A product hook is a Windows DLL named SETUPHOOK.DLL placed beside setup.exe (the program
 * loads it with LoadLibraryA("SETUPHOOK"), so the system's library search applies). It may be
 * built with any C or C++ compiler from this header alone; the header needs only <windows.h>
 * for the basic Win32 types and declares no C++ types.
 *
 * Calling convention: every function of this interface, in both directions, is __cdecl
 * (ZSH_CALL). On x86_64 there is only one convention and the keyword is ignored.
 *
 * Exports: a hook DLL exports one or both of
 *     int __cdecl SetupHook(int code, const char* text);
 *     int __cdecl NewSetupHook(int event, int param, UINT_PTR s1, UINT_PTR s2, UINT_PTR n,
 *                              UINT_PTR obj);
 * under these plain names on both architectures (ZSH_EXPORT gives that with MSVC and
 * mingw-w64; a __cdecl export carries no decoration). A DLL without SetupHook is reported
 * as faulty; one without NewSetupHook simply receives no events.
 *
 * See docs/hooks.md for the order of the calls and a complete example.
 */
#ifndef ZOLANSETUPHOOK_H
#define ZOLANSETUPHOOK_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZSH_CALL __cdecl
#ifdef __cplusplus
#define ZSH_EXPORT extern "C" __declspec(dllexport)
#else
#define ZSH_EXPORT __declspec(dllexport)
#endif

/* ---- SetupHook(code, text) ---------------------------------------------------------------
 * text is a zero-terminated text or NULL. The result is read only for ZSH_CODE_ADMIN. */
#define ZSH_CODE_BEFOREWIZARD  1    /* text NULL: checks passed, before event 0 */
#define ZSH_CODE_INSTALLED     2    /* text: installation folder; the wizard completed */
#define ZSH_CODE_REMOVESTART   3    /* text: the installation folder being removed */
#define ZSH_CODE_REMOVED       4    /* text NULL: removal done */
#define ZSH_CODE_FILESCOPIED   8    /* text: installation folder; uninstall entry written */
#define ZSH_CODE_ADMIN         256  /* text: the value of setup /ADMIN:value; non-zero: success */

/* ---- NewSetupHook(event, param, s1, s2, n, obj) ------------------------------------------
 * Words not listed are 0. Window handles are passed as words. The result is never read. */
#define HOOKEV_STEPS           0   /* obj: ZSH_STEP table of ZSH_INSTALL_STEPS records */
#define HOOKEV_CONFIG          1   /* param: language id; obj: const ZSH_CONFIG* */
#define HOOKEV_SETUPDONE       2   /* param: 1 wizard completed, 0 cancelled */
#define HOOKEV_UNINSTALLSTART  3   /* s1: wizard window; obj: uninstall key name (const char*) */
#define HOOKEV_UNINSTALLDONE   4
#define HOOKEV_PAGEENTER       5   /* param: idstep; s1: wizard; s2: page; n: page function;
                                      obj: the step's param */
#define HOOKEV_PAGELEAVE       6   /* as 5, obj: the page function's result */
#define HOOKEV_COPYSTART       7   /* s1: wizard; s2: progress bar; obj: install mode 0/1/2 */
#define HOOKEV_COPYDONE        8   /* s1: wizard; s2: progress bar */
#define HOOKEV_GROUPFOLDER     9   /* obj: ZSH_TEXT* program group folder (may be replaced) */
#define HOOKEV_LINKSDONE      10   /* obj: value of the IniKey key (const char*) */
#define HOOKEV_REMOVESTART    11   /* s1: wizard; s2: progress bar; obj: removal choice */
#define HOOKEV_REMOVEDONE     12   /* s1: wizard; s2: progress bar */

/* ---- The installer's step table (event 0) ------------------------------------------------
 * An array of ZSH_INSTALL_STEPS records, walked from index 0 up to the record whose idstep is
 * ZSH_STEP_FINISH. A record with idstep 0 is free. During event 0 a hook may insert, remove
 * or replace records in place; the walk must reach ZSH_STEP_FINISH without meeting a free
 * record, and the table must not grow beyond its ZSH_INSTALL_STEPS records. */
#define ZSH_INSTALL_STEPS  15

#define ZSH_STEP_WELCOME   1
#define ZSH_STEP_LICENSE   2
#define ZSH_STEP_DIR       3
#define ZSH_STEP_COPY      4
#define ZSH_STEP_LINKS     5
#define ZSH_STEP_ADV       6
#define ZSH_STEP_FINISH    7

/* Opaque: the wizard window object and the page being shown. */
typedef struct ZSH_FRAME ZSH_FRAME;
typedef struct ZSH_PAGE ZSH_PAGE;

/* A page function runs one page and returns what ends it:
 *   ZSH_PAGE_NEXT / ZSH_PAGE_BACK   move on or back,
 *   ZSH_PAGE_CANCEL                 cancel (the user is asked, except on the last step),
 *   ZSH_PAGE_SKIP                   continue in the direction of travel without showing,
 *   anything else                   run the same step again with a new page.
 * The normal body is:  return config->RunPage(frame);  (config: see ZSH_CONFIG). */
typedef int (ZSH_CALL *ZSH_PAGEFUNC)(ZSH_FRAME* frame, ZSH_PAGE* page);

#define ZSH_PAGE_NEXT      10781
#define ZSH_PAGE_BACK      10780
#define ZSH_PAGE_CANCEL    0
#define ZSH_PAGE_SKIP      (-1)

typedef struct ZSH_STEP {
  int idstep;           /* step id; 0 marks a free record */
  int idtitle;          /* text id of the page title (language library) */
  int idsubtitle;       /* text id of the page subtitle */
  int iddialog;         /* dialog template of the page */
  HMODULE hmodule;      /* module holding the template; NULL: the language library */
  ZSH_PAGEFUNC pfnPage; /* runs the page */
  UINT_PTR param;       /* handed to HOOKEV_PAGEENTER as obj; not used by the program */
} ZSH_STEP;

/* ---- The configuration and service table (event 1) ---------------------------------------
 * Event 1 hands over a pointer to this table. The pointer and the functions stay valid until
 * the hook library is freed, so a hook may keep it and use it from its page functions and
 * later events. Check cbSize before using a member added after version 1.
 *
 * The store is the content of setup.cfg; keys compare without regard to case. Changes made
 * during event 1 are seen by everything after it (the language variants are applied right
 * after event 1). Store functions may be called from the copy and removal threads too. */
typedef struct ZSH_TEXT ZSH_TEXT;  /* a text of the program, see HOOKEV_GROUPFOLDER */

typedef struct ZSH_CONFIG {
  DWORD cbSize;   /* sizeof(ZSH_CONFIG) of the program */
  DWORD version;  /* ZSH_CONFIG_VERSION */
  void* store;    /* opaque handle of the store, passed to Get, Set and Delete */

  /* Copies the value of key into buffer (size bytes, always zero-terminated when size > 0,
   * cut to fit) and returns the value's full length in bytes, or -1 when the key is absent.
   * buffer may be NULL with size 0 to ask for the length. */
  int (ZSH_CALL *Get)(void* store, const char* key, char* buffer, int size);
  /* Sets key to the zero-terminated value, adding the key when absent; 1 on success. */
  int (ZSH_CALL *Set)(void* store, const char* key, const char* value);
  /* Removes key; 1 when it was there, else 0. */
  int (ZSH_CALL *Delete)(void* store, const char* key);

  /* Runs the page of a page function until a frame button ends it; returns its result code
   * (see ZSH_PAGEFUNC). */
  int (ZSH_CALL *RunPage)(ZSH_FRAME* frame);
  /* The window of the page (for SetDlgItemTextA and the like). */
  HWND (ZSH_CALL *PageWindow)(ZSH_PAGE* page);

  /* Reads and replaces a program text handed over as an event's obj (HOOKEV_GROUPFOLDER).
   * TextGet works as Get; TextSet returns 1 on success. */
  int (ZSH_CALL *TextGet)(ZSH_TEXT* text, char* buffer, int size);
  int (ZSH_CALL *TextSet)(ZSH_TEXT* text, const char* value);
} ZSH_CONFIG;

#define ZSH_CONFIG_VERSION 1

/* ---- Entry points, as a hook defines them ------------------------------------------------ */
typedef int (ZSH_CALL *ZSH_SETUPHOOKFN)(int code, const char* text);
typedef int (ZSH_CALL *ZSH_NEWSETUPHOOKFN)(int event, int param, UINT_PTR s1, UINT_PTR s2,
                                           UINT_PTR n, UINT_PTR obj);

#ifdef __cplusplus
}
#endif

#endif /* ZOLANSETUPHOOK_H */
