/*
 * Tests EVENTSEM, MUTEXSEM and CRITSECT with real threads. Wait and Obtain take a timeout and
 * return 1 when signalled or obtained and 0 when not. Set, Reset and Release return 1 on success.
 */
#include "platform/semaphores.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/osys.h"
#include "platformtest.h"

namespace {

TEST(EventSem, StaysSignalledUntilReset) {
  EVENTSEM event(0);
  ASSERT_NE(nullptr, event.Handle());
  EXPECT_EQ(0, event.Wait(0));
  EXPECT_EQ(1, event.Set());
  EXPECT_EQ(1, event.Wait(0));
  // A successful wait does not clear the event; only Reset does.
  EXPECT_EQ(1, event.Wait(0));
  EXPECT_EQ(1, event.Reset());
  EXPECT_EQ(0, event.Wait(10));

  EVENTSEM signalled(1);
  EXPECT_EQ(1, signalled.Wait(0));
}

TEST(EventSem, WakesAWaitingThread) {
  EVENTSEM event(0);
  int woken = 0;
  std::thread waiter([&] { woken = event.Wait(5000); });
  // Had Set come before the wait began, the event would still be set and Wait would still return
  // 1, so this pause does not decide the result.
  Sleep(20);
  event.Set();
  waiter.join();
  EXPECT_EQ(1, woken);
}

TEST(MutexSem, ReentrantForTheOwnerExclusiveForOthers) {
  MUTEXSEM mutex(0, nullptr);
  ASSERT_NE(nullptr, mutex.Handle());
  EXPECT_EQ(1, mutex.Obtain(-1));
  EXPECT_EQ(1, mutex.Obtain(0));
  int other = -1;
  // Another thread with timeout 0 cannot get a mutex this thread holds.
  std::thread([&] { other = mutex.Obtain(0); }).join();
  EXPECT_EQ(0, other);
  EXPECT_EQ(1, mutex.Release());
  std::thread([&] { other = mutex.Obtain(0); }).join();
  EXPECT_EQ(0, other) << "still held once";
  EXPECT_EQ(1, mutex.Release());
  // Released as often as obtained: free for others.
  std::thread([&] {
    other = mutex.Obtain(0);
    // The thread releases only what it obtained, so it never ends as the owner.
    if (other) mutex.Release();
  }).join();
  EXPECT_EQ(1, other);
}

TEST(MutexSem, OwnedAtCreationAndSharedByName) {
  MUTEXSEM first(1, "ZolanTestMutex");
  int other = -1;
  std::thread([&] {
    MUTEXSEM second(0, "ZolanTestMutex");
    other = second.Obtain(20);
  }).join();
  EXPECT_EQ(0, other);
  EXPECT_EQ(1, first.Release());
}

// A holder that ended without releasing leaves the mutex abandoned: the next wait gets it,
// and the waiter owns it (otherwise a crashed installation would lock its product for good).
TEST(MutexSem, AbandonedByItsHolderIsObtained) {
  MUTEXSEM mutex(0, nullptr);
  // The thread ends while holding the mutex, which leaves it abandoned.
  std::thread([&] { EXPECT_EQ(1, mutex.Obtain(0)); }).join();
  EXPECT_EQ(1, mutex.Obtain(0));
  int other = -1;
  std::thread([&] { other = mutex.Obtain(0); }).join();
  EXPECT_EQ(0, other);
  EXPECT_EQ(1, mutex.Release());
}

TEST(MutexSem, ReleasingWithoutOwningIsAnError) {
  ASSERTRECORDER asserts;
  MUTEXSEM mutex(0, nullptr);
  EXPECT_EQ(0, mutex.Release());
  EXPECT_EQ("ok", asserts.Take());
  char info[32];
  // The expected extra info is the handle as eight hex digits after "handle= ".
  snprintf(info, sizeof info, "handle= %08x", (unsigned)(UINT_PTR)mutex.Handle());
  EXPECT_EQ(info, asserts.LastInfo());
}

TEST(CritSect, SerialisesThreads) {
  CRITSECT lock;
  long counter = 0;
  auto work = [&] {
    for (int i = 0; i < 20000; i++) {
      lock.Enter();
      long value = counter;
      // Yielding between the read and the write lets the other thread interleave, so without the
      // lock updates would be lost and the total would fall short of 40000.
      if (i % 1000 == 0) Sleep(0);
      counter = value + 1;
      lock.Leave();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(40000, counter);
}

}  // namespace
