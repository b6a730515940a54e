/*
 * A TCP device that either connects out (MakeCall) or accepts an incoming call (AcceptCall), then
 * keeps the call's socket in Sock. DevRead and DevWrite move bytes through it, and DevRead goes
 * through a readahead buffer. HangUp and DropCall end the call. Listening sockets are shared by
 * devices on the same port through a reference-counted table under one global mutex. Resolv hands
 * out host entries copied into a ring of 128 slots. Atomic exchanges of Sock and InSocket, plus
 * the CallSerial counter, let one thread drop a call while another is blocked in recv or accept.
 * The Done events let the destructor wait for those threads to leave. The TCP namespace reads CRLF
 * lines and sends commands over any BASEIO device.
 */
#include "net/tcpio.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "foundation/zolan.h"
#include "platform/osys.h"

namespace {

// Listening sockets shared by the devices that accept calls on the same port.
struct INSOCKET {
  // Count of devices using this listening socket; 0 marks a free entry.
  int InUse;
  SOCKET Socket;
  int Port;
};
// Read and changed only while InSocketsLock is held.
INSOCKET InSockets[16];

// A function-local static, so the mutex is constructed on first use, before any device can lock
// it.
MUTEXSEM& InSocketsLock() {
  static MUTEXSEM lock;
  return lock;
}

// A copy of a host entry that outlives the resolver's own static one.
struct HOSTSLOT {
  hostent Entry;
  char Name[TCPIPIO_NAMESIZE];
  char* Aliases[1];
  // Nine pointers hold up to eight addresses plus the null entry that ends a hostent address list.
  char* Addresses[9];
  in_addr AddressData[8];
};
// Resolv takes slots round-robin with a 0x7f mask, so a returned entry stays intact until 128
// later calls reuse its slot.
HOSTSLOT HostRing[128];
volatile LONG HostCounter;

// The returned hostent points only into the slot. More than eight addresses are cut to eight, and
// the name is truncated to the slot's buffer.
hostent* FillSlot(HOSTSLOT& slot, const char* name, const in_addr* addresses, int count) {
  lstrcpynA(slot.Name, name, sizeof slot.Name);
  slot.Aliases[0] = nullptr;
  if (count > 8)
    count = 8;
  for (int i = 0; i < count; i++) {
    slot.AddressData[i] = addresses[i];
    slot.Addresses[i] = (char*)&slot.AddressData[i];
  }
  slot.Addresses[count] = nullptr;
  slot.Entry.h_name = slot.Name;
  slot.Entry.h_aliases = slot.Aliases;
  slot.Entry.h_addrtype = AF_INET;
  slot.Entry.h_length = sizeof(in_addr);
  slot.Entry.h_addr_list = slot.Addresses;
  return &slot.Entry;
}

hostent* CopyEntry(HOSTSLOT& slot, const hostent* h) {
  in_addr addresses[8];
  int count = 0;
  // Only IPv4 entries with 4-byte addresses are copied. Anything else gives an empty address list,
  // which Resolv turns into a failure.
  if (h->h_addrtype == AF_INET && h->h_length == (int)sizeof(in_addr))
    for (; count < 8 && h->h_addr_list[count]; count++)
      memcpy(&addresses[count], h->h_addr_list[count], sizeof(in_addr));
  return FillSlot(slot, h->h_name ? h->h_name : "<unnamed>", addresses, count);
}

// System message text for an error code, with trailing CR and LF removed so it fits a log line.
STRING SystemText(int code) {
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)code,
                 0, text, sizeof text, nullptr);
  size_t n = strlen(text);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n'))
    text[--n] = 0;
  return STRING(text);
}

struct ERRORENTRY {
  int Code;
  int Class;
  const char* Text;
};
// Maps device error codes to a reply class and text for GetInfo; codes not listed get class 599
// there.
const ERRORENTRY ErrorTable[] = {
    {TCPIPIO_NORESPONSE, 400, "No response"},
    {TCPIPIO_NOSOCKET, 500, "No TCP/IP socket or service"},
    {TCPIPIO_HOSTNOTFOUND, 500, "Host not found"},
    {TCPIPIO_DISCONNECTED, 500, "Remote disconnected"},
    {TCPIPIO_RECVFAILED, 500, "Recv failed"},
    {TCPIPIO_IOCTLFAILED, 500, "Error Ioctl failed"},
    {TCPIPIO_LISTENFAILED, 500, "Listen failed"},
    {TCPIPIO_ACCEPTFAILED, 500, "Accept failed"},
    {TCPIPIO_BINDFAILED, 500, "Bind failed"},
    {0, 200, "No Error"},
};

const ERRORENTRY* FindError(int code) {
  for (const ERRORENTRY& e : ErrorTable)
    if (e.Code == code)
      return &e;
  return nullptr;
}

// A destination with any letter is treated as a host name, otherwise as a dotted address.
bool HasLetter(const char* text) {
  for (; *text; text++)
    if (isalpha((unsigned char)*text))
      return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TCPIPIO::TCPIPIO(const char* ourId, const char* callType, const char* parm)
    : BASEIO(ourId, callType, parm, 1), ReverseLookup(1), CallerLookup(0), ConnectTimeout(-1),
      Ready(0), Sock(INVALID_SOCKET), InSocket(INVALID_SOCKET), CallListenSocket(INVALID_SOCKET),
      AcceptDone(0), ReadDone(0), WriteDone(0), ReadaheadFill(0), ReadaheadPos(0), LastActivity(0),
      CallSerial(0) {
  lstrcpyA(CallerId, "<unknown>");
  OwnId[0] = 0;
  Logit("TCPIPIO::TCPIPIO this= %08x\n", (unsigned)(UINT_PTR)this);
  WSADATA data;
  // Winsock 1.1 is started per device. Ready records success, and the destructor cleans up only
  // when it is set.
  Ready = WSAStartup(MAKEWORD(1, 1), &data) == 0;
  if (Ready) {
    ReadaheadFill = ReadaheadPos = 0;
    if (gethostname(OwnId, sizeof OwnId) != 0)
      OwnId[0] = 0;
    OwnId[sizeof OwnId - 1] = 0;
    lstrcpyA(CallerId, "<unknown>");
  }
  // The Done events start set, so the destructor's waits return at once when no accept, read or
  // write ever ran.
  ReadDone.Set();
  WriteDone.Set();
  AcceptDone.Set();
  ConstructorDoneHandle.Set();
  Logit("TCPIPIO::TCPIPIO done\n");
}

TCPIPIO::~TCPIPIO() {
  Logit("TCPIPIO::~TCPIPIO this= %08x\n", (unsigned)(UINT_PTR)this);
  if (Online()) {
    DropCall();
    Logit("TCPIPIO::~TCPIPIO after DropCall()\n");
  }
  // Taking InSocket away makes a waiting AcceptCall leave its loop. The hard free closes the
  // listening socket even when other devices share it.
  SOCKET pending = (SOCKET)InterlockedExchangePointer((void* volatile*)&InSocket,
                                                      (void*)INVALID_SOCKET);
  if (pending != INVALID_SOCKET)
    FreeAcceptSocket(pending, 1);
  Logit("TCPIPIO::~TCPIPIO after FreeAcceptSocket()\n");
  ASSERTTEXT(!Online(), "!(int)this->GetInfo(\"ONLINE\")", nullptr);
  // These waits keep the object alive until every thread still inside AcceptCall, DevRead or
  // DevWrite has left it.
  AcceptDone.Wait(INFINITE);
  Logit("TCPIPIO::~TCPIPIO after AcceptDone.Wait()\n");
  ReadDone.Wait(INFINITE);
  Logit("TCPIPIO::~TCPIPIO after ReadDone.Wait()\n");
  WriteDone.Wait(INFINITE);
  Logit("TCPIPIO::~TCPIPIO after WriteDone.Wait()\n");
  KillDaemon();
  if (Ready)
    WSACleanup();
}

bool TCPIPIO::IsReady() {
  return Ready != 0;
}

// The atomic exchange hands the socket to one caller only, so two threads dropping the call at
// once cannot both close it.
SOCKET TCPIPIO::TakeSocket() {
  return (SOCKET)InterlockedExchangePointer((void* volatile*)&Sock, (void*)INVALID_SOCKET);
}

void TCPIPIO::SetError(int code, const STRING& text) {
  ErrorLock.Enter();
  LastError = code;
  LastErrorString = text;
  ErrorLock.Leave();
}

void TCPIPIO::SetErrorText(const STRING& text) {
  ErrorLock.Enter();
  LastErrorString = text;
  ErrorLock.Leave();
}

// ---------------------------------------------------------------------------------------------
hostent* TCPIPIO::Resolv(const char* destination, char* portOut, char* hostOut,
                         unsigned long* addressOut, int noReverse) {
  // The counter keeps growing; only its low 7 bits pick the slot.
  unsigned index = (unsigned)InterlockedIncrement(&HostCounter) & 0x7f;
  HOSTSLOT& slot = HostRing[index];
  Logit("TCPIPIO::Resolv(%s) tmpcnt= %d\n", destination, index);
  const char* p = destination;
  while (*p == ' ' || *p == '*' || *p == ':')
    p++;
  const char* separator = strchr(p, ' ');
  if (!separator)
    separator = strchr(p, ':');
  char host[TCPIPIO_NAMESIZE];
  char port[TCPIPIO_NAMESIZE];
  if (separator) {
    int n = (int)(separator - p) < (int)sizeof host - 1 ? (int)(separator - p) : (int)sizeof host - 1;
    memcpy(host, p, n);
    host[n] = 0;
    lstrcpynA(port, separator + 1, sizeof port);
  } else {
    lstrcpynA(host, p, sizeof host);
    lstrcpyA(port, "23");
  }
  // hostOut gets the host part as written, before any lookup.
  if (hostOut)
    lstrcpyA(hostOut, host);
  int isIpAddress = !HasLetter(host);
  Logit("TCPIPIO::Resolv newdest= %s, port= %s, isipaddr= %d\n", host, port, isIpAddress);
  hostent* result = nullptr;
  if (isIpAddress) {
    in_addr address;
    address.s_addr = inet_addr(host);
    // A text that is no address at all would otherwise read as the broadcast address.
    if (address.s_addr != INADDR_NONE || strcmp(host, "255.255.255.255") == 0) {
      if (addressOut)
        *addressOut = address.s_addr;
      hostent* named = nullptr;
      if (!noReverse) {
        // The reverse lookup only supplies the name; a failure leaves "<unnamed>".
        named = gethostbyaddr((const char*)&address, sizeof address, AF_INET);
        Logit("TCPIPIO::Resolv after gethostbyaddr hnm= %08x\n", (unsigned)(UINT_PTR)named);
      }
      // The entry keeps the address asked for, whatever the reverse lookup lists.
      result = FillSlot(slot, named && named->h_name ? named->h_name : "<unnamed>", &address, 1);
    } else {
      WSASetLastError(WSAHOST_NOT_FOUND);
    }
  } else {
    hostent* named = gethostbyname(host);
    if (named) {
      result = CopyEntry(slot, named);
      if (addressOut && result->h_addr_list[0])
        *addressOut = ((in_addr*)result->h_addr_list[0])->s_addr;
      Logit("TCPIPIO::Resolv after gethostbyname hnm= %08x\n", (unsigned)(UINT_PTR)named);
      // A name with no usable IPv4 address fails with WSANO_DATA. That is why callers can read
      // h_addr_list[0] of any non-null result.
      if (!result->h_addr_list[0]) {
        result = nullptr;
        WSASetLastError(WSANO_DATA);
      }
    }
  }
  Logit("TCPIPIO::~Resolv LastError-WSABASEERR= %d\n", WSAGetLastError() - WSABASEERR);
  if (portOut)
    lstrcpyA(portOut, port);
  return result;
}

// ---------------------------------------------------------------------------------------------
bool TCPIPIO::MakeCall(const char* destination) {
  Logit("TCPIPIO::MakeCall\n");
  if (Online()) {
    // A second call would lose the standing one; the caller has to drop it first.
    ASSERTTEXT(FALSE, "!(int)this->GetInfo(\"ONLINE\")", destination);
    return false;
  }
  Logit("TCPIPIO::MakeCall(%s)\n", destination);
  char port[TCPIPIO_NAMESIZE];
  unsigned long address = 0;
  // CallerId receives the bare host name here and is overwritten with name and address once the
  // call is up.
  hostent* host = Resolv(destination ? destination : "", port, CallerId, &address,
                         ReverseLookup == 0);
  if (!host) {
    SetError(TCPIPIO_HOSTNOTFOUND, TCP::GetLastErrorString());
  } else {
    memcpy(&address, host->h_addr_list[0], sizeof address);
    long portNumber = 0;
    // A numeric port above 65535, or an unknown service name, leaves 0, which is reported as
    // TCPIPIO_NOSOCKET below.
    if (isdigit((unsigned char)port[0])) {
      portNumber = strtol(port, nullptr, 10);
      if (portNumber > 65535)
        portNumber = 0;
    } else {
      servent* service = getservbyname(port, "tcp");
      portNumber = service ? ntohs(service->s_port) : 0;
    }
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET || portNumber == 0) {
      SetError(TCPIPIO_NOSOCKET, TCP::GetLastErrorString());
      if (s != INVALID_SOCKET)
        closesocket(s);
    } else {
      Logit("TCPIPIO::MakeCall after socket(): sock= %d\n", (int)s);
      u_long nonBlocking = 1;
      // The connect is non-blocking so the wait can be limited, and select then polls in slices of
      // at most one second. A limit of 2500 ms gives slices of 1000, 1000 and 500.
      ioctlsocket(s, FIONBIO, &nonBlocking);
      sockaddr_in peer = {};
      peer.sin_family = AF_INET;
      peer.sin_port = htons((u_short)portNumber);
      peer.sin_addr.s_addr = address;
      connect(s, (sockaddr*)&peer, sizeof peer);
      int limit = ConnectTimeout == -1 ? TCPIPIO_DEFAULT_CONNECTTIMEOUT : ConnectTimeout;
      int elapsed = 0;
      int rc;
      fd_set writable, failed;
      do {
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        int step = limit - elapsed < 1000 ? limit - elapsed : 1000;
        if (step < 0)
          step = 0;
        timeval wait = {step / 1000, (step % 1000) * 1000};
        Logit("TCPIPIO::MakeCall before select timout= %d, %d\n", step, elapsed);
        rc = select(0, nullptr, &writable, &failed, &wait);
        Logit("TCPIPIO::MakeCall after select fds= %d, %d\n", rc, elapsed);
        elapsed += step;
      } while (rc == 0 && elapsed < limit);
      if (rc == 0)
        Logit("TCPIPIO::MakeCall timed out\n");
      if (rc == SOCKET_ERROR) {
        STRING text = TCP::GetLastSocketErrorString(s);
        SetErrorText(text);
        STRING info;
        info.Format("WSAGetLastError=%d %s", WSAGetLastError(), text.c_str());
        ASSERTQUIET(rc != SOCKET_ERROR, info.c_str());
      }
      u_long blocking = 0;
      ioctlsocket(s, FIONBIO, &blocking);
      int pending = 0;
      int pendingSize = sizeof pending;
      // select can report the socket as ready even when the connect failed; SO_ERROR holds that
      // failure and decides the outcome.
      getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&pending, &pendingSize);
      if (rc > 0 && FD_ISSET(s, &writable) && pending == 0) {
        Logit("TCPIPIO::MakeCall after connect(): rc= %d\n", 0);
        ReadaheadFill = ReadaheadPos = 0;
        in_addr dotted;
        dotted.s_addr = address;
        snprintf(CallerId, sizeof CallerId, "%s (%s)", host->h_name, inet_ntoa(dotted));
        CallListenSocket = INVALID_SOCKET;
        // CallSerial changes before Sock is published, so a read still holding an old socket can
        // tell that its call ended.
        InterlockedIncrement(&CallSerial);
        Sock = s;
        LastError = 0;
        LastActivity = time(nullptr);
      } else {
        // A connect that merely ran out of time has no error of its own to show.
        SetError(TCPIPIO_NORESPONSE, pending ? SystemText(pending)
                                     : rc == 0 ? SystemText(WSAETIMEDOUT)
                                               : TCP::GetLastSocketErrorString(s));
        closesocket(s);
      }
    }
  }
  Logit("TCPIPIO::~MakeCall last error= %d WSABASEERR+%d\n", LastError,
        WSAGetLastError() - WSABASEERR);
  return Online();
}

// ---------------------------------------------------------------------------------------------
bool TCPIPIO::DevRead(char* buffer, int* length) {
  int wanted = *length;
  LogitEx(515, "TCPIPIO::DevRead %d\n", wanted);
  // ReadDone stays reset while the read runs, and the destructor waits until it is set again.
  ReadDone.Reset();
  LONG serial = CallSerial;
  SOCKET s = Sock;
  int out = 0;
  bool failed = false;
  // With no socket, only bytes left in the readahead buffer can be delivered.
  if (s == INVALID_SOCKET) {
    while (out < wanted && ReadaheadPos < ReadaheadFill) {
      LogitEx(520, "TCPIPIO::DevRead from readahead (offline) %d\n",
              (unsigned char)Readahead[ReadaheadPos]);
      buffer[out++] = Readahead[ReadaheadPos++];
    }
  } else {
    while (out < wanted) {
      while (out < wanted && ReadaheadPos < ReadaheadFill) {
        LogitEx(520, "TCPIPIO::DevRead from readahead %d\n", (unsigned char)Readahead[ReadaheadPos]);
        buffer[out++] = Readahead[ReadaheadPos++];
      }
      if (out >= wanted)
        break;
      int n = DevGetNumAvail();
      // Once some bytes are collected, the read returns them rather than blocking for more.
      if (n <= 0 && out > 0)
        break;
      // With nothing pending, recv is asked for one byte, which blocks until data or a close
      // arrives. An unknown count (-1) or a large one asks for BASEIO_READSIZE; otherwise exactly
      // the pending count is asked for, so 5 pending bytes mean a recv of 5.
      int size = n == 0 ? 1 : (n >= BASEIO_READSIZE || n < 0) ? BASEIO_READSIZE : n;
      LogitEx(519, "TCPIPIO::DevRead will recv, len= %d\n", size);
      // recv refills Readahead from its start, and the outer loop copies it out on the next pass.
      int rc = SocketRecv(s, Readahead, size);
      if (rc > 0) {
        ReadaheadFill = rc;
        ReadaheadPos = 0;
        Dump("RECV", Readahead, rc);
        continue;
      }
      failed = true;
      // The owner dropped the call while we were waiting for it: nothing to report.
      if (Sock != s || CallSerial != serial)
        break;
      int lastError = WSAGetLastError();
      STRING text = TCP::GetLastErrorString();
      if (rc < 0) {
        Logit("TCPIPIO::DevRead read error rc=%d, lasterror= %d\n", rc, lastError);
        // With Parm 0 a receive error ends the call; with any other value only the error is
        // recorded and the call stays up. A result of 0 means the peer closed, which always ends
        // the call.
        if (Parm.ToInt() == 0)
          HangUp(TCPIPIO_RECVFAILED, text);
        else
          SetError(TCPIPIO_RECVFAILED, text);
      } else {
        Logit("TCPIPIO::DevRead read disconnect rc=%d, lasterror= %d\n", rc, lastError);
        HangUp(TCPIPIO_DISCONNECTED, text);
      }
      break;
    }
  }
  // Bytes received before a failure are delivered all the same.
  bool ok = s == INVALID_SOCKET || failed ? out > 0 : true;
  *length = out;
  if (ok && out > 0)
    LastActivity = time(nullptr);
  LogitEx(515, "TCPIPIO::DevRead done rc=%d *plen=%d\n", ok, out);
  ReadDone.Set();
  return ok;
}

bool TCPIPIO::DevWrite(const char* data, int length) {
  LogitEx(514, "TCPIPIO::DevWrite l=%d \n", length);
  WriteDone.Reset();
  SOCKET s = Sock;
  bool ok = false;
  int rc = 0;
  if (s != INVALID_SOCKET) {
    // A blocking send may still take only part of the data; the rest goes after it.
    int sent = 0;
    // The loop ends at the first result of 0 or less. A negative result drops the call and passes
    // the LastError code already set.
    do {
      rc = SocketSend(s, data + sent, length - sent);
      if (rc > 0)
        sent += rc;
    } while (rc > 0 && sent < length);
    if (rc < 0) {
      Logit("TCPIPIO::DevWrite error rc=%d \n", rc);
      HangUp(LastError, TCP::GetLastErrorString());
    } else {
      // A send returning 0 still counts as success, and rc then reports the bytes actually sent.
      if (rc == 0)
        Logit("TCPIPIO::DevWrite send rc=%d \n", rc);
      Dump("SEND", data, length);
      LastActivity = time(nullptr);
      ok = true;
      rc = sent;
    }
  }
  LogitEx(514, "TCPIPIO::DevWrite done rc= %d, l=%d\n", rc, length);
  WriteDone.Set();
  return ok;
}

// Bytes in the readahead buffer count first; the socket is asked only when that buffer is empty.
// -1 means the ioctl failed, and that error is recorded only if the call did not change meanwhile.
// FIONREAD counts beyond the int range are clamped.
int TCPIPIO::DevGetNumAvail() {
  int available = 0;
  if (ReadaheadPos < ReadaheadFill) {
    available = ReadaheadFill - ReadaheadPos;
  } else {
    LONG serial = CallSerial;
    SOCKET s = Sock;
    if (s != INVALID_SOCKET) {
      u_long pending = 0;
      if (ioctlsocket(s, FIONREAD, &pending) != 0) {
        available = -1;
        if (Sock == s && CallSerial == serial)
          SetError(TCPIPIO_IOCTLFAILED, TCP::GetLastErrorString());
      } else {
        available = pending > 0x7fffffff ? 0x7fffffff : (int)pending;
      }
    }
  }
  LogitEx(519, "TCPIPIO::DevGetNumAvail avail=%d \n", available);
  return available;
}

int TCPIPIO::SocketSend(SOCKET s, const char* data, int length) {
  return send(s, data, length, 0);
}

int TCPIPIO::SocketRecv(SOCKET s, char* buffer, int size) {
  return recv(s, buffer, size, 0);
}

// Dumps only while log level 519 is on: 16 bytes a line, an extra space after the eighth, and
// bytes outside 32 to 127 shown as '.'. The hex part needs at most 49 characters and the text part
// 18, within their buffers.
void TCPIPIO::Dump(const char* title, const char* data, int length) {
  if (!LogitEx(519, nullptr))
    return;
  Logit("TCPIPIO::%s : \n", title);
  for (int line = 0; line < length; line += 16) {
    char hex[64] = "";
    char text[24] = "";
    int h = 0, t = 0;
    for (int i = line; i < line + 16 && i < length; i++) {
      unsigned char c = (unsigned char)data[i];
      h += wsprintfA(hex + h, "%02x ", c);
      text[t++] = c >= 32 && c <= 127 ? (char)c : '.';
      if (i - line == 7) {
        hex[h++] = ' ';
        text[t++] = ' ';
      }
    }
    hex[h] = 0;
    text[t] = 0;
    Logit("    %s [%s]\n", hex, text);
  }
}

// ---------------------------------------------------------------------------------------------
bool TCPIPIO::DropCall() {
  // Error 0 with a null text, so an online call's LastError becomes 0 while the previous error
  // string is kept.
  return HangUp(0, STRING());
}

bool TCPIPIO::HangUp(int error, const STRING& text) {
  Logit("TCPIPIO::DropCall socket= %d\n", (int)Sock);
  // A pending accept is cancelled first, as in the destructor.
  SOCKET pending = (SOCKET)InterlockedExchangePointer((void* volatile*)&InSocket,
                                                      (void*)INVALID_SOCKET);
  if (pending != INVALID_SOCKET)
    FreeAcceptSocket(pending, 1);
  // The reason is in place before the device reads offline.
  if (Online()) {
    ErrorLock.Enter();
    LastError = error;
    if (text.NotNull())
      LastErrorString = text;
    ErrorLock.Leave();
  }
  SOCKET s = TakeSocket();
  if (s != INVALID_SOCKET) {
    // Both directions are shut down, and the socket is closed after a 25 ms pause.
    int rc = shutdown(s, 2);
    Logit("TCPIPIO::DropCall shutdown(%d) done, err= %d\n", (int)s, rc ? WSAGetLastError() : 0);
    OSYS::Sleep(25);
    rc = closesocket(s);
    Logit("TCPIPIO::DropCall soclose(%d) done, rc= %d\n", (int)s, rc);
    // The listening socket an accepted call came in on gives back its reference; other devices
    // sharing the port keep it open.
    SOCKET listening = (SOCKET)InterlockedExchangePointer((void* volatile*)&CallListenSocket,
                                                          (void*)INVALID_SOCKET);
    if (listening != INVALID_SOCKET)
      FreeAcceptSocket(listening, 0);
    lstrcpyA(CallerId, "<unknown>");
  }
  Logit("TCPIPIO::~DropCall\n");
  return !Online();
}

// ---------------------------------------------------------------------------------------------
SOCKET TCPIPIO::MakeAcceptSocket() {
  // OurId gives the port number and, optionally, "[address]" the local address to bind. Devices
  // with the same port share one listening socket counted in InUse. Lookup and insertion happen
  // under one lock, so two devices cannot both create one.
  int port = OurId.ToInt();
  Logit("TCPIPIO::MakeAcceptSocket this= %08x, this->OurId= %d/'%s'\n", (unsigned)(UINT_PTR)this,
        port, OurId.c_str() ? OurId.c_str() : "<NULL>");
  MUTEXSEM& lock = InSocketsLock();
  lock.Obtain();
  for (int i = 0; i < (int)ARRAYSIZE(InSockets); i++) {
    if (InSockets[i].InUse > 0 && InSockets[i].Port == port) {
      InSockets[i].InUse++;
      Logit("TCPIPIO::MakeAcceptSocket skt=%d bind already done, for i= %d InUse= %d now\n",
            (int)InSockets[i].Socket, i, InSockets[i].InUse);
      SOCKET s = InSockets[i].Socket;
      lock.Release();
      return s;
    }
  }
  int slot = -1;
  for (int i = 0; i < (int)ARRAYSIZE(InSockets) && slot < 0; i++)
    if (InSockets[i].InUse == 0)
      slot = i;
  // All 16 entries are taken by other ports.
  if (slot < 0) {
    ASSERTTEXT(FALSE, "i<ARRAYMAX(TCPIPIO::InSockets)", OurId.c_str());
    SetError(TCPIPIO_NOSOCKET, STRING("<unknown>"));
    lock.Release();
    return INVALID_SOCKET;
  }
  // The address to listen on: "[address]" after the port, "*" (any) otherwise.
  char where[TCPIPIO_NAMESIZE] = "*";
  int open = OurId.Pos("[");
  if (open >= 0) {
    int close = OurId.Pos("]", open);
    if (close > open) {
      STRING inside = OurId.Mid(open + 1, close - open - 1);
      lstrcpynA(where, inside.c_str() ? inside.c_str() : "*", sizeof where);
    }
  }
  sockaddr_in local = {};
  local.sin_family = AF_INET;
  local.sin_port = htons((u_short)port);
  local.sin_addr.s_addr = INADDR_ANY;
  if (strcmp(where, "*") != 0) {
    unsigned long address = 0;
    char destination[TCPIPIO_NAMESIZE + 4];
    snprintf(destination, sizeof destination, "%s:%d", where, port);
    // The address is resolved with no reverse lookup. If that fails, the assertion fires and the
    // socket listens on every address.
    hostent* host = Resolv(destination, nullptr, nullptr, &address, 1);
    ASSERTTEXT(host != nullptr, "hnm", where);
    if (host)
      local.sin_addr.s_addr = address;
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == INVALID_SOCKET) {
    SetError(TCPIPIO_NOSOCKET, TCP::GetLastErrorString());
  } else if (bind(s, (sockaddr*)&local, sizeof local) != 0) {
    SetError(TCPIPIO_BINDFAILED, TCP::GetLastErrorString());
    closesocket(s);
    s = INVALID_SOCKET;
  } else if (listen(s, 32) != 0) {
    SetError(TCPIPIO_LISTENFAILED, TCP::GetLastErrorString());
    closesocket(s);
    s = INVALID_SOCKET;
  } else {
    InSockets[slot].InUse = 1;
    InSockets[slot].Socket = s;
    InSockets[slot].Port = port;
  }
  lock.Release();
  return s;
}

// Releases one reference. The socket is closed when the count reaches 0, or at once with hard,
// which also clears the entry for every sharer. A socket not in the table is ignored.
void TCPIPIO::FreeAcceptSocket(SOCKET s, int hard) {
  MUTEXSEM& lock = InSocketsLock();
  lock.Obtain();
  for (int i = 0; i < (int)ARRAYSIZE(InSockets); i++) {
    if (InSockets[i].InUse <= 0 || InSockets[i].Socket != s)
      continue;
    InSockets[i].InUse--;
    Logit("TCPIPIO::FreeAcceptSocket skt=%d, i= %d, InUse= %d now\n", (int)s, i,
          InSockets[i].InUse);
    if (InSockets[i].InUse <= 0 || hard) {
      Logit("TCPIPIO::FreeAcceptSocket will close skt=%d (i= %d) now\n", (int)s, i);
      closesocket(s);
      InSockets[i].InUse = 0;
      InSockets[i].Socket = INVALID_SOCKET;
      InSockets[i].Port = -1;
    }
    break;
  }
  lock.Release();
}

bool TCPIPIO::AcceptCall() {
  if (Online()) {
    ASSERTTEXT(FALSE, "!(int)this->GetInfo(\"ONLINE\")", OurId.c_str());
    return false;
  }
  if (InSocket != INVALID_SOCKET) {
    ASSERTTEXT(FALSE, "this->InSocket==-1", OurId.c_str());
    return false;
  }
  AcceptDone.Reset();
  SOCKET listening = MakeAcceptSocket();
  // Without a listening socket nothing can ever arrive: report the bind or listen failure.
  if (listening == INVALID_SOCKET) {
    Logit("TCPIPIO::AcceptCall error\n");
    AcceptDone.Set();
    return false;
  }
  InSocket = listening;
  u_long nonBlocking = 1;
  // The listening socket is non-blocking and polled every 25 ms, so another thread can stop the
  // wait by taking InSocket away. HangUp and the destructor then close the socket hard, and the
  // WSAENOTSOCK that follows ends the loop. Other errors retry after 250 ms.
  ioctlsocket(listening, FIONBIO, &nonBlocking);
  SOCKET call = INVALID_SOCKET;
  sockaddr_in peer = {};
  while (InSocket != INVALID_SOCKET) {
    int peerSize = sizeof peer;
    call = accept(listening, (sockaddr*)&peer, &peerSize);
    if (call != INVALID_SOCKET)
      break;
    int error = WSAGetLastError();
    if (error == WSAEWOULDBLOCK) {
      OSYS::Sleep(25);
      continue;
    }
    Logit("TCPIPIO::AcceptCall accept() returned skt==-1, WSAGetLastError=%d\n", error);
    if (error == WSAENOTSOCK)
      break;
    OSYS::Sleep(250);
  }
  if (call != INVALID_SOCKET && InSocket == INVALID_SOCKET) {
    // Dropped while the connection came in: it is not wanted any more.
    closesocket(call);
    call = INVALID_SOCKET;
  }
  if (InSocket == INVALID_SOCKET)
    Logit("TCPIPIO::AcceptCall aborted due to InSocket==-1, looks like destructor or dropcall "
          "was called\n");
  bool ok = false;
  if (call == INVALID_SOCKET) {
    SetError(TCPIPIO_ACCEPTFAILED, TCP::GetLastErrorString());
    Logit("TCPIPIO::AcceptCall error\n");
    // On failure the reference taken by MakeAcceptSocket is returned, unless a dropping thread
    // already took InSocket and freed it.
    SOCKET still = (SOCKET)InterlockedExchangePointer((void* volatile*)&InSocket,
                                                      (void*)INVALID_SOCKET);
    if (still != INVALID_SOCKET)
      FreeAcceptSocket(still, 0);
  } else {
    u_long blocking = 0;
    ioctlsocket(call, FIONBIO, &blocking);
    LastError = 0;
    // The listening socket is remembered so HangUp can free its reference when this call ends.
    // InSocket is cleared because no accept is pending any more.
    CallListenSocket = listening;
    InSocket = INVALID_SOCKET;
    // The caller's name is looked up only when CallerLookup is set; otherwise CallerId is just the
    // dotted address.
    hostent* named = CallerLookup
        ? gethostbyaddr((const char*)&peer.sin_addr, sizeof peer.sin_addr, AF_INET) : nullptr;
    if (named && named->h_name)
      snprintf(CallerId, sizeof CallerId, "%s (%s)", named->h_name, inet_ntoa(peer.sin_addr));
    else
      lstrcpynA(CallerId, inet_ntoa(peer.sin_addr), sizeof CallerId);
    ReadaheadFill = ReadaheadPos = 0;
    InterlockedIncrement(&CallSerial);
    Sock = call;
    LastActivity = time(nullptr);
    Logit("TCPIPIO::AcceptCall accepted call from %s\n", CallerId);
    ok = true;
  }
  AcceptDone.Set();
  return ok;
}

// ---------------------------------------------------------------------------------------------
STRING TCPIPIO::GetInfo(const char* key) {
  // Keys match in any letter case. An unknown key fails the assertion at the end and returns an
  // empty string.
  STRING k(key);
  k.ToUpper();
  if (k == "OWNID")
    return STRING(OwnId);
  if (k == "CALLERID")
    return STRING(CallerId);
  if (k == "DEVICENAME")
    return STRING("TCPIP");
  if (k == "ONLINE")
    return STRING(Online() ? "1" : "0");
  if (k == "BANDWIDTH")
    return STRING("128000");
  if (k == "IDLE_TIME") {
    if (LastActivity == -1)
      return STRING("-1");
    // Seconds since the last connect, accept, successful read or write.
    return STRING((unsigned long)(time(nullptr) - LastActivity));
  }
  if (k == "LASTERROR")
    return STRING(LastError);
  // LASTERRORSTRING falls back to the number for codes missing from ErrorTable, and LASTERRORCLASS
  // to 599; code 0 gives "No Error" and class 200.
  const ERRORENTRY* entry = FindError(LastError);
  if (k == "LASTERRORSTRING")
    return entry ? STRING(entry->Text) : STRING(LastError);
  if (k == "LASTERRORCLASS")
    return STRING(entry ? entry->Class : 599);
  if (k == "WSALASTERRORSTRING") {
    // Read under the lock because SetError and HangUp may change it from another thread.
    ErrorLock.Enter();
    STRING text = LastErrorString;
    ErrorLock.Leave();
    return text;
  }
  STRING info;
  info.Format("*%s*", key ? key : "<NULL>");
  ASSERTTEXT(FALSE, "FALSE", info.c_str());
  return STRING("");
}

// ---------------------------------------------------------------------------------------------
namespace TCP {

STRING GetLastErrorString() {
  int code = WSAGetLastError();
  STRING text = SystemText(code);
  if (code != 0)
    LogitEx(1, "TCP::GetLastErrorString lasterr=%d, errbuf=%s\n", code, text.c_str());
  return text;
}

STRING GetLastSocketErrorString(SOCKET s) {
  int code = 0;
  int size = sizeof code;
  // SO_ERROR gives the socket's own pending error; if that query fails, the thread's last error is
  // used instead.
  if (getsockopt(s, SOL_SOCKET, SO_ERROR, (char*)&code, &size) != 0)
    code = WSAGetLastError();
  STRING text = SystemText(code);
  if (code != 0)
    LogitEx(1, "TCP::GetLastSocketErrorString lasterr=%d, errbuf=%s\n", code, text.c_str());
  return text;
}

bool ReadLine(BASEIO* device, char* buffer, int size, int timeout) {
  if (!buffer || size <= 0)
    return false;
  // Zero-filled first, so the buffer holds a NUL-terminated string even when the read fails.
  memset(buffer, 0, size);
  long long start = OSYS::Clock();
  int fill = 0;
  bool complete = false;
  bool overlong = false;
  char skip[256];
  // Read in slices, so a peer that hangs up in the middle of a line ends the wait at once.
  for (bool first = true;; first = false) {
    long long elapsed = OSYS::Clock() - start;
    if (elapsed < 0)
      elapsed = 0;
    int left = timeout - (int)elapsed;
    // The first pass always runs, so a timeout of 0 or less still takes what is already there.
    // Each slice waits at most one second.
    if (left <= 0 && !first)
      break;
    int slice = left < 1000 ? (left > 0 ? left : 0) : 1000;
    // The online state is taken before the read. A failed read ends the wait only if the device
    // was already offline; otherwise the loop tries again until time runs out.
    bool wasOffline = device->GetInfo("ONLINE") == "0";
    char* target = overlong ? skip : buffer + fill;
    // At most size-1 bytes are kept. Once the buffer is full, the rest of the line is read into
    // skip until its line feed, and the line is then reported as not complete.
    int l = overlong ? (int)sizeof skip : size - 1 - fill;
    if (l <= 0) {
      // The line does not fit: keep its start, skip its rest.
      overlong = true;
      continue;
    }
    if (device->Read(target, &l, slice, "\n")) {
      if (!overlong)
        fill += l;
      if (target[l - 1] == '\n') {
        complete = !overlong;
        break;
      }
    } else if (wasOffline) {
      break;
    }
  }
  // The line feed is dropped and every CR removed: "250 OK\r\n" has fill 8, then 7, and ends as
  // "250 OK" with fill 6.
  if (complete) {
    buffer[--fill] = 0;
    int n = 0;
    for (int i = 0; i < fill; i++)
      if (buffer[i] != '\r')
        buffer[n++] = buffer[i];
    memset(buffer + n, 0, fill - n);
    fill = n;
  }
  LogitEx(7, "TCP::ReadLine ok= %d, l= %d, data= %s\n", complete, fill, buffer);
  return complete;
}

bool WriteCmd(BASEIO* device, const char* command, char* reply, int size, int timeout) {
  STRING line(command);
  // Passwords never reach the log.
  STRING shown(command);
  int at = -1;
  // "PASS secret" is logged as "PASS ******". In a line mentioning IMAP, the text after LOGIN and
  // one space is masked. The command sent is unchanged apart from the CRLF added below.
  if (line.iFind("PASS ", &at)) {
    at += 5;
  } else if (line.iFind("IMAP") && line.iFind("LOGIN", &at)) {
    at += 5;
    if (at < line.Length() && line.c_str()[at] == ' ')
      at++;
  } else {
    at = -1;
  }
  if (at >= 0) {
    shown = line.Left(at);
    shown.Append("******");
  }
  Logit("TCP::WriteCmd %s\n", shown.c_str());
  line.Append("\r\n");
  bool ok = device->Write(line.c_str(), line.Length());
  // A reply is read only with a reply buffer and a non-zero timeout; otherwise the result is that
  // of the write.
  if (ok && reply && timeout != 0) {
    ok = ReadLine(device, reply, size, timeout);
    Logit("TCP::WriteCmd returned %s\n", reply);
  }
  return ok;
}

}  // namespace TCP
