// Stand-ins for the Windows types and calls of the portable code (see portable.h), for the
// native builds of tests/fuzz/. Never included by the Windows build.
#ifndef ZOLAN_PORTABLEPOSIX_H
#define ZOLAN_PORTABLEPOSIX_H

#include <pthread.h>

#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef void* PVOID;
typedef void* HANDLE;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define CALLBACK

// A recursive lock, as a critical section is.
struct CRITICAL_SECTION {
  pthread_mutex_t Mutex;
};

inline void InitializeCriticalSection(CRITICAL_SECTION* section) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&section->Mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
}
inline void EnterCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_lock(&section->Mutex); }
inline void LeaveCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_unlock(&section->Mutex); }
inline void DeleteCriticalSection(CRITICAL_SECTION* section) { pthread_mutex_destroy(&section->Mutex); }

// One-time initialisation with a constant initialiser. The callback has no way back to its
// caller through pthread_once, so one mutex serves every such initialisation.
struct INIT_ONCE {
  bool Done;
};
typedef INIT_ONCE* PINIT_ONCE;
typedef BOOL(CALLBACK* PINIT_ONCE_FN)(PINIT_ONCE, PVOID, PVOID*);
#define INIT_ONCE_STATIC_INIT {false}

inline BOOL InitOnceExecuteOnce(PINIT_ONCE once, PINIT_ONCE_FN function, PVOID parameter, PVOID* context) {
  static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_mutex_lock(&lock);
  BOOL ok = TRUE;
  if (!once->Done) {
    ok = function(once, parameter, context);
    once->Done = ok != FALSE;
  }
  pthread_mutex_unlock(&lock);
  return ok;
}

#endif
