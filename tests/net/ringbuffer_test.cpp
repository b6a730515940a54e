// RINGBUFFER on a small block, so wrapping and a full buffer are quick to reach.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "net/ringbuffers.h"
#include "platform/osys.h"

namespace {

std::string ReadSome(RINGBUFFER& ring, int wanted, int timeout, const char* stop = nullptr) {
  std::string out(wanted, '\0');
  int length = wanted;
  ring.Read(&out[0], &length, timeout, stop);
  out.resize(length);
  return out;
}

}  // namespace

TEST(RingBuffer, WrapsAroundTheBlockEndAndStopsAfterAStopCharacter) {
  RINGBUFFER ring(16);
  ASSERT_TRUE(ring.Write("abcdefghij", 10));
  EXPECT_EQ("abcdef", ReadSome(ring, 6, 0));
  // Written from position 10 of 16: the second half lands at the start of the block.
  ASSERT_TRUE(ring.Write("0123456789", 10));
  EXPECT_EQ(14, ring.Available());
  EXPECT_EQ("ghij012345", ReadSome(ring, 20, 0, "5\n"));
  EXPECT_EQ("6789", ReadSome(ring, 20, 0, "\n"));
  // Empty again: nothing to read, and a read without timeout does not wait.
  int length = 5;
  char buffer[5];
  EXPECT_FALSE(ring.Read(buffer, &length, 0, nullptr));
  EXPECT_EQ(0, length);
  // Positions started afresh: a full block fits in one piece.
  ASSERT_TRUE(ring.Write("ABCDEFGHIJKLMNOP", 16));
  EXPECT_EQ("ABCDEFGHIJKLMNOP", ReadSome(ring, 16, 0));
}

TEST(RingBuffer, ReaderWaitsForTheWriterUpToItsTimeout) {
  RINGBUFFER ring(16);
  long long start = OSYS::Clock();
  EXPECT_EQ("", ReadSome(ring, 4, 300));
  EXPECT_GE(OSYS::Clock() - start, 250);

  std::thread writer([&] {
    OSYS::Sleep(100);
    ring.Write("late", 4);
  });
  EXPECT_EQ("late", ReadSome(ring, 4, 10000));
  writer.join();
}

TEST(RingBuffer, WriterWaitsForRoomAndLosesNothing) {
  RINGBUFFER ring(16);
  std::string sent;
  for (int i = 0; i < 100; i++) sent += (char)('A' + i % 26);
  bool ok = false;
  // More than the whole block in one write: it goes in pieces as the reader makes room.
  std::thread writer([&] { ok = ring.Write(sent.data(), (int)sent.size()); });
  std::string received;
  for (int i = 0; i < 200 && received.size() < sent.size(); i++)
    received += ReadSome(ring, 7, 1000);
  writer.join();
  EXPECT_TRUE(ok);
  EXPECT_EQ(sent, received);
}

TEST(RingBuffer, CancelledWritesReleaseAWaitingWriterAndKeepTheStoredBytes) {
  RINGBUFFER ring(16);
  ASSERT_TRUE(ring.Write("0123456789abcdef", 16));
  bool ok = true;
  std::thread writer([&] { ok = ring.Write("x", 1); });
  OSYS::Sleep(300);
  ring.CancelWrites();
  writer.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ("0123456789abcdef", ReadSome(ring, 32, 0));
  EXPECT_FALSE(ring.Write("y", 1));
}
