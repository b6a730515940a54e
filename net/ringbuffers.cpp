/*
 * A byte queue for one writer and one reader in a fixed block taken with malloc. WritePos and
 * ReadPos only grow, always under Lock, and each byte sits at its position modulo Size, so their
 * difference is the number of stored bytes. Write waits by polling every 100 ms while there is too
 * little room. Read waits on the DataAvail event, which Write sets and Read resets once it has
 * emptied the buffer. CancelWrites sets a flag that a waiting Write checks on its next try.
 */
#include "net/ringbuffers.h"

#include <cstdlib>
#include <cstring>

#include "foundation/zolan.h"
#include "platform/osys.h"
#include "platform/osysfile.h"

// A size of zero or less still gives a one-byte block, so Size is never 0 in the modulo
// arithmetic.
RINGBUFFER::RINGBUFFER(int size)
    : Lock(0), DataAvail(0), Data((char*)malloc(size > 0 ? size : 1)), WritePos(0), ReadPos(0),
      Size(size > 0 ? size : 1), Cancelled(0) {
  ASSERT(this->Data, nullptr);
}

RINGBUFFER::~RINGBUFFER() {
  Lock.Obtain();
  free(Data);
  Data = nullptr;
  Lock.Release();
}

int RINGBUFFER::Available() {
  Lock.Obtain();
  int available = (int)(WritePos - ReadPos);
  Lock.Release();
  return available;
}

bool RINGBUFFER::Read(char* buffer, int* length, int timeout, const char* stopChars) {
  int wanted = *length;
  int available = Available();
  LogitEx(259, "RINGBUFFER::Read %d (avail=%d)\n", wanted, available);
  // With nothing stored and no timeout the read fails at once; otherwise the event wait decides
  // whether it goes on.
  if (available == 0 && (timeout <= 0 || !DataAvail.Wait((DWORD)timeout))) {
    *length = 0;
    LogitEx(259, "RINGBUFFER::~Read %d\n", 0);
    return false;
  }
  Lock.Obtain();
  available = (int)(WritePos - ReadPos);
  int count = wanted < available ? wanted : available;
  if (count < 0 || !Data)
    count = 0;
  int start = (int)(ReadPos % Size);
  if (stopChars && *stopChars) {
    for (int i = 0; i < count; i++) {
      char c = Data[(start + i) % Size];
      // A NUL byte never stops the read, because strchr would match the terminator of stopChars.
      if (c && strchr(stopChars, c)) {
        count = i + 1;
        break;
      }
    }
  }
  if (start + count < Size) {
    memcpy(buffer, Data + start, count);
  } else {
    for (int i = 0; i < count; i++)
      buffer[i] = Data[(start + i) % Size];
  }
  ReadPos += count;
  // Once everything is read, both positions go back to 0 and the event is reset, so the next Read
  // waits for new bytes.
  if (ReadPos == WritePos) {
    ReadPos = WritePos = 0;
    DataAvail.Reset();
  }
  Lock.Release();
  *length = count;
  LogitEx(259, "RINGBUFFER::~Read %d\n", count);
  return count != 0;
}

bool RINGBUFFER::Write(const char* data, int length) {
  LogitEx(259, "RINGBUFFER::Write %d\n", length);
  if (!Data || length < 0)
    return false;
  // More than the whole buffer goes in pieces, each waiting for the reader to make room.
  while (length > Size) {
    // Each piece is as large as the block and so waits for an empty buffer: with Size 100, 250
    // bytes go as 100, 100 and then 50.
    if (!Write(data, Size))
      return false;
    data += Size;
    length -= Size;
  }
  for (int tries = 1;; tries++) {
    Lock.Obtain();
    if (Cancelled) {
      Lock.Release();
      return false;
    }
    // Free room is Size minus the unread bytes. The lock is held from here through the copy, so
    // the room cannot shrink in between.
    if (ReadPos + Size - WritePos >= length)
      break;
    Logit("RINGBUFFER::Write Buffer full -- waiting ...\n");
    Lock.Release();
    if (tries >= 22)
      ASSERTTEXT(!OSYS::FileExists("main.cpp"), "!OSYS::FileExists(\"main.cpp\")",
                 "Ringbuffer Write waits more than 2 Sec");
    OSYS::Sleep(100);
  }
  int start = (int)(WritePos % Size);
  if (start + length < Size) {
    memcpy(Data + start, data, length);
  } else {
    for (int i = 0; i < length; i++)
      Data[(start + i) % Size] = data[i];
  }
  WritePos += length;
  if (length > 0)
    DataAvail.Set();
  int readPos = (int)(ReadPos % Size), writePos = (int)(WritePos % Size);
  Lock.Release();
  LogitEx(259, "RINGBUFFER::~Write %d (%d, %d)\n", length, readPos, writePos);
  return true;
}

void RINGBUFFER::CancelWrites() {
  InterlockedExchange(&Cancelled, 1);
}
