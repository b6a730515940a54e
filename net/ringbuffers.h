// RINGBUFFER: the byte queue between a device's reader thread and its owner.
//
// One writer (the reader thread) and one reader (the owner) share a fixed block; a mutex
// guards the positions and a manual-reset event tells a waiting reader that bytes arrived.
// A full buffer makes the writer wait until the owner reads, so nothing is dropped.
#ifndef ZOLAN_RINGBUFFERS_H
#define ZOLAN_RINGBUFFERS_H

#include "platform/semaphores.h"

class RINGBUFFER {
public:
  explicit RINGBUFFER(int size);
  ~RINGBUFFER();
  RINGBUFFER(const RINGBUFFER&) = delete;
  RINGBUFFER& operator=(const RINGBUFFER&) = delete;

  // Reads up to *length bytes, waiting up to timeout ms (none when timeout <= 0) for the first
  // byte; with stopChars the read ends just after the first of those bytes. *length becomes the
  // count read; true when it is not 0.
  bool Read(char* buffer, int* length, int timeout, const char* stopChars);
  // Appends the bytes, waiting while the buffer is full; false without a block or once
  // CancelWrites was called.
  bool Write(const char* data, int length);
  // Makes a waiting and every later Write give up, so a writer thread can always be stopped,
  // even when nobody reads any more. Bytes already stored stay readable.
  void CancelWrites();
  // Bytes stored and not yet read.
  int Available();

private:
  MUTEXSEM Lock;
  EVENTSEM DataAvail;
  char* Data;
  // Absolute byte counts; the block index is the position modulo Size.
  long long WritePos;
  long long ReadPos;
  int Size;
  volatile LONG Cancelled;
};

#endif
