/*
 * Runs a byte-stream device through a reader thread. The constructor starts a daemon that asks the
 * device how many bytes are waiting, reads them with DevRead and hands them to Feed. Feed passes
 * the bytes to a feed callback when one is set, and otherwise stores them in the ring buffer. Read
 * takes bytes first from Pushback and then from the ring, within a timeout and optionally stopping
 * at a delimiter, while Write goes straight to DevWrite. The daemon waits on ConstructorDoneHandle
 * before its first read, and KillDaemon stops it and waits for it.
 */
#include "net/ios.h"

#include <cstring>

#include "foundation/zolan.h"
#include "platform/osys.h"

// ConstructorDoneHandle gets derivedSignals ? 0 : 1, so a plain BASEIO lets the daemon start at
// once, while a derived class must set it at the end of its own constructor.
BASEIO::BASEIO(const char* ourId, const char* callType, const char* parm, int derivedSignals)
    : Ring(BASEIO_RINGSIZE), KillThreadHandle(0), hDaemon(nullptr), magic1(BASEIO_MAGIC),
      OurId(ourId), CallType(callType), Parm(parm), Spare(""), LastError(0),
      LastErrorString("<unknown>"), ConstructorDoneHandle(derivedSignals ? 0 : 1),
      magic2(BASEIO_MAGIC), fpAux(nullptr), AuxUser(nullptr), fpFeed(nullptr), FeedUser(nullptr) {
  Logit("BASEIO::BASEIO this= %08x, ourid= %s, calltype= %s, parm= %s\n",
        (unsigned)(UINT_PTR)this, OurId.c_str() ? OurId.c_str() : "<NULL>",
        CallType.c_str() ? CallType.c_str() : "<NULL>", Parm.c_str() ? Parm.c_str() : "<NULL>");
  Logit("BASEIO::BASEIO KillThreadHandle= %08x\n", (unsigned)(UINT_PTR)KillThreadHandle.Handle());
  Logit("BASEIO::BASEIO ConstructorDoneHandle= %08x\n",
        (unsigned)(UINT_PTR)ConstructorDoneHandle.Handle());
  // The thread is created last, after every member it touches has been initialised.
  hDaemon = OSYS::CreateThread(DaemonEntry, this);
}

BASEIO::~BASEIO() {
  Logit("BASEIO::~BASEIO this= %08x\n", (unsigned)(UINT_PTR)this);
  // Stops the thread before the members it uses are destroyed.
  KillDaemon();
  Logit("BASEIO::~BASEIO done\n");
}

unsigned __stdcall BASEIO::DaemonEntry(void* self) {
  static_cast<BASEIO*>(self)->Daemon();
  return 0;
}

void BASEIO::Daemon() {
  // Also released by KillDaemon, so a thread whose object never finished construction can still
  // end.
  ConstructorDoneHandle.Wait(INFINITE);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  Logit("BASEIO::Daemon (this= %08x)\n", (unsigned)(UINT_PTR)this);
  char buffer[BASEIO_READSIZE];
  // The kill event is tested only after each read, so a stop waits for the DevRead in progress to
  // return.
  do {
    // A change in either magic word around the members is reported with both values.
    if (magic1 != BASEIO_MAGIC || magic2 != BASEIO_MAGIC) {
      char info[64];
      wsprintfA(info, "magic1= %08x, magic2= %08x", magic1, magic2);
      ASSERTTEXT(FALSE, "FALSE", info);
    }
    int n = DevGetNumAvail();
    LogitEx(258, "BASEIO::Daemon numavail %d\n", n);
    // Read size: 1 byte when the count is 0, the full buffer for a negative count or one of
    // BASEIO_READSIZE or more, and otherwise the count itself; 300 reads 300, and 10000 reads
    // 8192.
    int length = n == 0 ? 1 : (n >= BASEIO_READSIZE || n < 0) ? BASEIO_READSIZE : n;
    // A failed DevRead is followed by a 100 ms pause; a successful read of 0 bytes loops again at
    // once.
    if (DevRead(buffer, &length)) {
      LogitEx(258, "BASEIO::Daemon read %d\n", length);
      if (length > 0)
        Feed(buffer, length);
    } else {
      LogitEx(258, "BASEIO::Daemon about to Sleep(100)\n");
      OSYS::Sleep(100);
    }
  } while (!KillThreadHandle.Wait(0));
  Logit("BASEIO::~Daemon\n");
}

void BASEIO::KillDaemon() {
  Logit("BASEIO::KillDaemon\n");
  // hDaemon is cleared afterwards, so a second call, such as the destructor after an explicit
  // KillDaemon, does nothing.
  if (hDaemon) {
    Logit("BASEIO::KillDaemon about to post\n");
    KillThreadHandle.Set();
    // A daemon waiting for room in a ring buffer nobody reads any more must not hold us up.
    Ring.CancelWrites();
    // A daemon that never saw the constructor finish must still get to its end.
    ConstructorDoneHandle.Set();
    Logit("BASEIO::KillDaemon about posted\n");
    OSYS::WaitThread(hDaemon, 0);
    Logit("BASEIO::KillDaemon thread completed\n");
    hDaemon = nullptr;
  }
  Logit("BASEIO::KillDaemon done\n");
}

// The base device waits 250 ms and delivers nothing, so the daemon loop does not spin.
bool BASEIO::DevRead(char*, int* length) {
  OSYS::Sleep(250);
  *length = 0;
  return true;
}

// Reporting 0 makes the daemon ask DevRead for a single byte.
int BASEIO::DevGetNumAvail() {
  return 0;
}

void BASEIO::SetAuxCallback(BASEIO_AUXCALLBACK function, void* user) {
  fpAux = function;
  AuxUser = user;
}

// While a feed callback is set, incoming bytes bypass the ring buffer, so Read no longer sees
// them.
void BASEIO::SetFeedCallback(BASEIO_FEEDCALLBACK function, void* user) {
  fpFeed = function;
  FeedUser = user;
}

void BASEIO::SetCallType(const char* text) {
  LogitEx(256, "ISDNIO::SetCallType old=%s, new=%s\n", CallType.c_str() ? CallType.c_str() : "<NULL>",
          text ? text : "<NULL>");
  CallType = text;
}

void BASEIO::SetOurId(const char* text) {
  LogitEx(256, "ISDNIO::SetOurId old=%s, new=%s\n", OurId.c_str() ? OurId.c_str() : "<NULL>",
          text ? text : "<NULL>");
  OurId = text;
}

// The base device always reports ONLINE as "0"; an unknown key yields the text
// "BASEIO::BAD-REQUEST", not an empty string.
STRING BASEIO::GetInfo(const char* key) {
  STRING k(key);
  if (k == "ONLINE")
    return STRING("0");
  if (k == "LASTERROR")
    return STRING(LastError);
  if (k == "LASTERRORSTRING")
    return LastErrorString;
  if (k == "OWNID")
    return OurId;
  if (k == "CALLERID")
    return STRING("<unknown>");
  if (k == "DEVICENAME")
    return STRING("BASEIO");
  return STRING("BASEIO::BAD-REQUEST");
}

void BASEIO::SetInfo(const char* key, const char* value) {
  Info[key] = value;
}

bool BASEIO::Write(const char* data, int length) {
  // A length of -1 means the data ends at a NUL, and strlen measures it.
  if (length == -1)
    length = (int)strlen(data);
  LogitEx(256, "BASEIO::Write len %d\n", length);
  bool ok = DevWrite(data, length);
  LogitEx(256, "BASEIO::~Write ok %d\n", ok);
  return ok;
}

// The timeout covers the whole call, but each ring read waits at most a quarter of it (250 ms
// gives 62 ms), so the elapsed time is checked several times.
bool BASEIO::Read(char* buffer, int* length, int timeout, const char* readUntil) {
  long long start = OSYS::Clock();
  int wanted = *length;
  LogitEx(256, "BASEIO::Read %d %d\n", wanted, timeout);
  int fill = 0;
  long long duration = 0;
  while (fill < wanted) {
    // Pushback bytes are taken one per pass, before the ring, and the delimiter and timeout checks
    // follow each of them.
    if (Pushback.NotEmpty()) {
      buffer[fill++] = Pushback.c_str()[0];
      Pushback.DeleteLeft(1);
      LogitEx(257, "BASEIO::Read got %d byte from pushback\n", 1);
    } else {
      int l = wanted - fill;
      if (Ring.Read(buffer + fill, &l, timeout / 4, readUntil)) {
        fill += l;
        LogitEx(257, "BASEIO::Read got %d byte packet\n", l);
      }
    }
    duration = OSYS::Clock() - start;
    // A clock that ran backwards counts as no time elapsed.
    if (duration < 0) {
      Logit("BASEIO::Read *** WARNING!!! *** negative time diff %d ms\n", (int)duration);
      duration = 0;
    }
    LogitEx(257, "BASEIO::Read loop fill= %d, dura= %d\n", fill, (int)duration);
    // Only the last byte stored is tested, and a NUL byte never ends the read; with readUntil "\n"
    // the read stops right after the first LF.
    if (fill > 0 && readUntil && *readUntil && buffer[fill - 1] &&
        strchr(readUntil, buffer[fill - 1])) {
      Logit("BASEIO::Read got readuntil byte ... break;\n");
      break;
    }
    // The timeout is tested after the first attempt, so a timeout of 0 still makes one pass.
    if (duration >= timeout)
      break;
  }
  *length = fill;
  LogitEx(256, "BASEIO::~Read done l2=%d, *plen= %d, dura= %d\n", fill, fill, (int)duration);
  // Returns false whenever nothing arrived, by timeout or because *length was 0.
  return fill > 0;
}

bool BASEIO::Feed(const char* data, int length) {
  LogitEx(257, "BASEIO::Feed len %d\n", length);
  // Writes a hex dump, 16 bytes per line, only when LogitEx(264, nullptr) returns nonzero.
  if (LogitEx(264, nullptr)) {
    Logit("BASEIO::Feed data=\n");
    STRING dump("\n     ");
    for (int i = 0; i < length; i++) {
      if (i > 0 && i % 16 == 0)
        dump.Append("\n     ");
      dump.AppendFormat(" %02x", (unsigned char)data[i]);
    }
    Logit("%s\n", dump.c_str());
  }
  bool ok;
  // With a callback, success is always reported; otherwise the ring's write result is returned.
  if (fpFeed) {
    fpFeed(FeedUser, data, length);
    ok = true;
  } else {
    ok = Ring.Write(data, length);
  }
  LogitEx(258, "BASEIO::~Feed ok %d\n", ok);
  return ok;
}
