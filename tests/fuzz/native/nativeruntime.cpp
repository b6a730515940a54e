// The process services that the portable code calls, for the native fuzzers: no log, and
// assertions that go to the observer a fuzzer installs (which decides whether one is a
// fault) instead of a message box. The mutex is a recursive POSIX mutex.
#include <pthread.h>

#include <new>

#include "foundation/zolan.h"
#include "platform/semaphores.h"

namespace {

ASSERTOBSERVER gObserver = nullptr;

}  // namespace

int Logit(const char*, ...) { return 0; }

int LogitEx(unsigned, const char*, ...) { return 0; }

int Assert(int condition, const char* conditionText, const char*, int, const char* info, int) {
  if (!condition && gObserver) gObserver(conditionText, info ? info : "");
  return condition ? 1 : 0;
}

void AssertSetObserver(ASSERTOBSERVER observer) { gObserver = observer; }

MUTEXSEM::MUTEXSEM(int owned, const char*) : hmux(nullptr) {
  pthread_mutex_t* mutex = new (std::nothrow) pthread_mutex_t;
  if (!mutex) return;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  hmux = mutex;
  if (owned) Obtain(-1);
}

MUTEXSEM::~MUTEXSEM() {
  pthread_mutex_t* mutex = static_cast<pthread_mutex_t*>(hmux);
  if (!mutex) return;
  pthread_mutex_destroy(mutex);
  delete mutex;
}

// A fuzzer runs on one thread, so waiting without limit is all it needs.
int MUTEXSEM::Obtain(int) { return hmux && pthread_mutex_lock(static_cast<pthread_mutex_t*>(hmux)) == 0 ? 1 : 0; }

int MUTEXSEM::Release() { return hmux && pthread_mutex_unlock(static_cast<pthread_mutex_t*>(hmux)) == 0 ? 1 : 0; }
