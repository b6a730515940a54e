// BASEIO: a byte-stream device whose reader thread (the daemon) keeps pulling incoming bytes
// from the concrete device into a ring buffer, while the owner writes, reads with a timeout
// and queries the device's state by key words.
//
// A device makes, accepts and drops calls; it has an own identity (OurId), a call type and a
// parameter. Derived classes pass derivedSignals != 0 and set ConstructorDoneHandle at the end
// of their constructor, so the daemon never calls into a half-built object; their destructor
// stops the daemon (KillDaemon) before their own members go.
#ifndef ZOLAN_IOS_H
#define ZOLAN_IOS_H

#include <windows.h>

#include "foundation/hash.h"
#include "foundation/strings.h"
#include "net/ringbuffers.h"
#include "platform/semaphores.h"

#define BASEIO_MAGIC 0x22cc8833u
#define BASEIO_RINGSIZE 1048576
#define BASEIO_READSIZE 8192

typedef void (*BASEIO_AUXCALLBACK)(void* user);
// Receives (user value, data, length) instead of the ring buffer.
typedef void (*BASEIO_FEEDCALLBACK)(void* user, const char* data, int length);

class BASEIO {
public:
  BASEIO(const char* ourId, const char* callType, const char* parm, int derivedSignals);
  BASEIO(const BASEIO&) = delete;
  BASEIO& operator=(const BASEIO&) = delete;

  virtual bool DevRead(char* buffer, int* length);
  virtual bool DevWrite(const char* data, int length) = 0;
  virtual int DevGetNumAvail();
  virtual ~BASEIO();
  virtual bool IsReady() = 0;
  virtual bool MakeCall(const char* destination) = 0;
  virtual bool AcceptCall() = 0;
  virtual bool DropCall() = 0;
  virtual void SetAuxCallback(BASEIO_AUXCALLBACK function, void* user);
  virtual void SetFeedCallback(BASEIO_FEEDCALLBACK function, void* user);
  virtual void SetCallType(const char* text);
  virtual void SetOurId(const char* text);
  virtual STRING GetInfo(const char* key);
  virtual void SetInfo(const char* key, const char* value);

  // Sends length bytes (-1: up to the NUL).
  bool Write(const char* data, int length = -1);
  // Reads up to *length bytes within timeout ms; with readUntil the read ends as soon as the
  // last byte stored is one of those characters. *length becomes the count; true when > 0.
  bool Read(char* buffer, int* length, int timeout, const char* readUntil = nullptr);
  // Called by the daemon with fresh bytes.
  bool Feed(const char* data, int length);
  // Stops the reader thread and waits for it.
  void KillDaemon();

protected:
  RINGBUFFER Ring;
  EVENTSEM KillThreadHandle;
  HANDLE hDaemon;
  unsigned magic1;
  STRING OurId;
  STRING CallType;
  STRING Parm;
  STRING Spare;
  HASH Info;
  STRING Pushback;
  int LastError;
  STRING LastErrorString;
  EVENTSEM ConstructorDoneHandle;
  unsigned magic2;
  BASEIO_AUXCALLBACK fpAux;
  void* AuxUser;
  BASEIO_FEEDCALLBACK fpFeed;
  void* FeedUser;

private:
  static unsigned __stdcall DaemonEntry(void* self);
  void Daemon();
};

#endif
