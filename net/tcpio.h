// TCPIPIO: the byte-stream device for TCP over Winsock 1.1.
//
// A call is a connection: MakeCall connects to "host", "host:port" or "host port" (host name
// or dotted address; port number or service name, default 23), AcceptCall waits for one
// connection on the port in OurId ("port" or "port[address]"), DropCall hangs up. Failures
// are recorded as LastError (codes below) plus the system's text and read back through
// GetInfo ("LASTERROR", "LASTERRORSTRING", "LASTERRORCLASS", "WSALASTERRORSTRING", ...).
//
// TCP::ReadLine and TCP::WriteCmd give the line-oriented command/reply style of text
// protocols on top of any BASEIO.
#ifndef ZOLAN_TCPIO_H
#define ZOLAN_TCPIO_H

#include <winsock.h>

#include "net/ios.h"

#define TCPIPIO_NORESPONSE    4096
#define TCPIPIO_NOSOCKET      4097
#define TCPIPIO_HOSTNOTFOUND  4098
#define TCPIPIO_DISCONNECTED  4099
#define TCPIPIO_RECVFAILED    4100
#define TCPIPIO_IOCTLFAILED   4101
#define TCPIPIO_LISTENFAILED  4102
#define TCPIPIO_ACCEPTFAILED  4103
#define TCPIPIO_BINDFAILED    4104

// Size of the host and port areas that TCPIPIO::Resolv fills (with the NUL).
#define TCPIPIO_NAMESIZE 256
#define TCPIPIO_DEFAULT_CONNECTTIMEOUT 60000

class TCPIPIO : public BASEIO {
public:
  TCPIPIO(const char* ourId, const char* callType, const char* parm);
  ~TCPIPIO() override;

  bool DevRead(char* buffer, int* length) override;
  bool DevWrite(const char* data, int length) override;
  int DevGetNumAvail() override;
  bool IsReady() override;
  bool MakeCall(const char* destination) override;
  bool AcceptCall() override;
  bool DropCall() override;
  STRING GetInfo(const char* key) override;
  virtual int SocketSend(SOCKET s, const char* data, int length);
  virtual int SocketRecv(SOCKET s, char* buffer, int size);

  // Splits destination into host and port (default "23") and looks the host up. hostOut and
  // portOut (TCPIPIO_NAMESIZE bytes each, may be null) receive the parts, addressOut the
  // address. The entry stays valid for the next 127 resolutions; null when not found.
  static hostent* Resolv(const char* destination, char* portOut, char* hostOut,
                         unsigned long* addressOut, int noReverse);

  int ReverseLookup;     // 1: look up the name of a numeric destination
  int CallerLookup;      // 1: show an accepted caller by name and address
  int ConnectTimeout;    // ms for MakeCall; -1: TCPIPIO_DEFAULT_CONNECTTIMEOUT

private:
  bool Online() const { return Sock != INVALID_SOCKET; }
  // Takes the socket of the standing call away (so only one thread closes it).
  SOCKET TakeSocket();
  // The error fields are written by the reader thread too, so they change under a lock.
  void SetError(int code, const STRING& text);
  void SetErrorText(const STRING& text);
  // Drops a standing call with error and (when not null) text as the last error.
  bool HangUp(int error, const STRING& text);
  void Dump(const char* title, const char* data, int length);
  SOCKET MakeAcceptSocket();
  void FreeAcceptSocket(SOCKET s, int hard);

  int Ready;
  volatile SOCKET Sock;
  char CallerId[TCPIPIO_NAMESIZE];
  char OwnId[TCPIPIO_NAMESIZE];
  volatile SOCKET InSocket;
  SOCKET CallListenSocket;
  CRITSECT ErrorLock;
  EVENTSEM AcceptDone;
  EVENTSEM ReadDone;
  EVENTSEM WriteDone;
  char Readahead[BASEIO_READSIZE];
  int ReadaheadFill;
  int ReadaheadPos;
  long long LastActivity;
  // Counts the calls made or accepted, so the reader thread can tell that the call it was
  // reading from has been dropped (a new call may even reuse the socket number).
  volatile LONG CallSerial;
};

namespace TCP {
// Reads one line (ended by LF) within timeout ms into buffer (size bytes, NUL-terminated);
// CR bytes and the LF are removed. False when no complete line came: timeout, peer gone,
// or a line longer than size - 1 bytes (whose rest is then skipped up to its LF).
bool ReadLine(BASEIO* device, char* buffer, int size, int timeout);
// Sends command + CR LF; with a reply buffer and timeout != 0 reads the reply line.
bool WriteCmd(BASEIO* device, const char* command, char* reply, int size, int timeout);
// The system text of WSAGetLastError(), without trailing CR and LF.
STRING GetLastErrorString();
// The system text of the socket's pending error (SO_ERROR).
STRING GetLastSocketErrorString(SOCKET s);
}  // namespace TCP

#endif
