// TCPIPIO over real Winsock on 127.0.0.1: two devices of our own talking to each other, and the
// scripted peers of peers.py (started by fixture.sh; their ports are in peers.txt).
#include <gtest/gtest.h>

#include <winsock.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "net/tcpio.h"
#include "platform/osys.h"
#include "support/assertrecorder.h"

namespace {

// Winsock for the test's own sockets, for the life of the test program.
struct WINSOCK {
  // Runs once at program start, before any test, because it is the constructor of a
  // namespace-scope object; it asks for Winsock 1.1 and does not check the result.
  WINSOCK() {
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
  }
} winsock;

// Reads name and port pairs from peers.txt in the current folder and returns the first match. On
// no match it records a non-fatal failure and returns port 1, so the test keeps running and fails
// at its own call.
int PeerPort(const std::string& name) {
  std::ifstream in("peers.txt");
  std::string peer;
  int port;
  while (in >> peer >> port)
    if (peer == name) return port;
  ADD_FAILURE() << "no port for " << name << " in peers.txt (made by tests/net/fixture.sh start)";
  return 1;
}

std::string Loopback(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

// A port nobody listens on: one the system just handed out and took back.
int ClosedPort() {
  // Binding to port 0 lets the system choose a free port, and getsockname reads the chosen number
  // back before the socket is closed again.
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  bind(s, (sockaddr*)&a, sizeof a);
  int size = sizeof a;
  getsockname(s, (sockaddr*)&a, &size);
  closesocket(s);
  return ntohs(a.sin_port);
}

std::string SystemText(int code) {
  // Gives the system's message for a Winsock code with trailing CR and LF removed, so it compares
  // equal to WSALASTERRORSTRING; an unknown code gives "".
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string s(text);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

std::string Info(BASEIO& device, const char* key) {
  // GetInfo can give a STRING whose c_str() is null; it becomes "(null)" so the comparisons never
  // build a std::string from a null pointer.
  STRING value = device.GetInfo(key);
  return value.c_str() ? value.c_str() : "(null)";
}

// Gives the tests a view of the device's ring buffer and error code.
class PROBE : public TCPIPIO {
public:
  // The ourId becomes the listening port for AcceptCall, as PAIR and the accept tests show; with
  // the default "" the device reports the host name as OwnId.
  PROBE(const char* ourId = "") : TCPIPIO(ourId, "", "") {}
  // Bytes the device's reader has taken from the socket that no Read has consumed yet.
  int Buffered() { return Ring.Available(); }
  void SetLastError(int code) { LastError = code; }
};

// The server accepts on its port while the client calls it by dotted address without
// reverse lookup.
bool Connect(PROBE& server, PROBE& client, int port) {
  bool accepted = false;
  // AcceptCall blocks until a call arrives, so it runs on its own thread while this thread places
  // the call.
  std::thread acceptor([&] { accepted = server.AcceptCall(); });
  client.ReverseLookup = 0;
  // The server may not listen yet when the first call goes out.
  bool called = false;
  // Up to 100 tries 50 ms apart, about 5 seconds in all.
  for (int i = 0; i < 100 && !called; i++) {
    called = client.MakeCall(Loopback(port).c_str());
    if (!called) OSYS::Sleep(50);
  }
  // Without a call the acceptor would wait forever; DropCall ends the pending AcceptCall so the
  // join below returns.
  if (!called) server.DropCall();
  acceptor.join();
  return called && accepted;
}

// Two devices of our own on one connection.
struct PAIR {
  // Members are built in declaration order, so port is chosen before server receives it as its
  // ourId.
  int port = ClosedPort();
  PROBE server{std::to_string(port).c_str()};
  PROBE client;
  bool Connect() { return ::Connect(server, client, port); }
};

std::string Line(BASEIO& device, int timeout = 10000, bool* ok = nullptr) {
  char buffer[512];
  // ReadLine leaves whatever it got in buffer even when it fails; the failure form shows that
  // partial text, e.g. "(no line: and no end)".
  bool got = TCP::ReadLine(&device, buffer, sizeof buffer, timeout);
  if (ok) *ok = got;
  return got ? std::string(buffer) : "(no line: " + std::string(buffer) + ")";
}

}  // namespace

TEST(TcpResolv, SplitsHostAndPortAndResolvesNumericAddressesWithoutLookup) {
  // The cases cover a default port of 23, a port after a colon or a blank, a service name kept as
  // text, leading blanks and a "*:" prefix skipped, and a host name looked up.
  struct {
    const char* destination;
    const char* host;
    const char* port;
    const char* address;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1", "23", "127.0.0.1"},
      {"127.0.0.1:25", "127.0.0.1", "25", "127.0.0.1"},
      {"127.0.0.1 smtp", "127.0.0.1", "smtp", "127.0.0.1"},
      {"  *:10.1.2.3:8080", "10.1.2.3", "8080", "10.1.2.3"},
      {"localhost:110", "localhost", "110", "127.0.0.1"},
  };
  for (const auto& c : cases) {
    char port[TCPIPIO_NAMESIZE] = "", host[TCPIPIO_NAMESIZE] = "";
    unsigned long address = 0;
    hostent* entry = TCPIPIO::Resolv(c.destination, port, host, &address, 1);
    ASSERT_NE(nullptr, entry) << c.destination;
    EXPECT_STREQ(c.host, host);
    EXPECT_STREQ(c.port, port);
    in_addr a;
    a.s_addr = address;
    EXPECT_STREQ(c.address, inet_ntoa(a)) << c.destination;
    memcpy(&a, entry->h_addr_list[0], sizeof a);
    EXPECT_STREQ(c.address, inet_ntoa(a)) << c.destination;
  }
  // Null output pointers are accepted. A numeric address gets a hostent named "<unnamed>" without
  // any name lookup.
  hostent* numeric = TCPIPIO::Resolv("10.1.2.3", nullptr, nullptr, nullptr, 1);
  ASSERT_NE(nullptr, numeric);
  EXPECT_STREQ("<unnamed>", numeric->h_name);
  // Neither an address nor a name.
  EXPECT_EQ(nullptr, TCPIPIO::Resolv("300.1.1.1:25", nullptr, nullptr, nullptr, 1));
}

TEST(TcpInfo, KeyWordsInAnyCaseAndTheErrorTable) {
  // Collects assertions raised inside the device; Take returns what was recorded since the
  // previous Take, or "" when nothing was.
  ASSERTRECORDER asserts;
  PROBE device;
  EXPECT_TRUE(device.IsReady());
  EXPECT_EQ("0", Info(device, "online"));
  EXPECT_EQ("TCPIP", Info(device, "DeviceName"));
  EXPECT_EQ("<unknown>", Info(device, "CALLERID"));
  EXPECT_EQ("128000", Info(device, "bandwidth"));
  EXPECT_EQ("0", Info(device, "LastError"));
  EXPECT_EQ("No Error", Info(device, "LASTERRORSTRING"));
  EXPECT_EQ("200", Info(device, "lasterrorclass"));
  EXPECT_EQ("<unknown>", Info(device, "WSALASTERRORSTRING"));
  char name[256] = "";
  gethostname(name, sizeof name);
  EXPECT_EQ(name, Info(device, "OwnId"));

  // A known code maps to its text and class 500; the unknown code 1234 is shown as its number with
  // class 599.
  device.SetLastError(TCPIPIO_RECVFAILED);
  EXPECT_EQ("Recv failed", Info(device, "LASTERRORSTRING"));
  EXPECT_EQ("500", Info(device, "LASTERRORCLASS"));
  device.SetLastError(1234);
  EXPECT_EQ("1234", Info(device, "LASTERRORSTRING"));
  EXPECT_EQ("599", Info(device, "LASTERRORCLASS"));

  EXPECT_EQ("", asserts.Take());
  // An unknown key gives an empty value and raises an assertion whose info names the key between
  // asterisks.
  EXPECT_EQ("", Info(device, "NoSuchKey"));
  EXPECT_EQ("FALSE", asserts.Take());
  EXPECT_EQ("*NoSuchKey*", asserts.LastInfo());
}

TEST(TcpCall, FailedCallsTellWhy) {
  int closed = ClosedPort();
  struct {
    std::string destination;
    int connectTimeout;
    int error;
    const char* text;
    int systemCode;  // of the system text in WSALASTERRORSTRING; 0: not checked
  } cases[] = {
      {Loopback(closed), -1, TCPIPIO_NORESPONSE, "No response", WSAECONNREFUSED},
      {"nosuchhost.invalid:25", -1, TCPIPIO_HOSTNOTFOUND, "Host not found", WSAHOST_NOT_FOUND},
      {"127.0.0.1 nosuchservice", -1, TCPIPIO_NOSOCKET, "No TCP/IP socket or service", 0},
      {"127.0.0.1:0", -1, TCPIPIO_NOSOCKET, "No TCP/IP socket or service", 0},
      {Loopback(PeerPort("stall")), 2000, TCPIPIO_NORESPONSE, "No response", WSAETIMEDOUT},
  };
  for (const auto& c : cases) {
    PROBE device;
    device.ConnectTimeout = c.connectTimeout;
    // Elapsed time is measured in the same units as ConnectTimeout, since the bounds below add to
    // it and subtract from it.
    long long start = OSYS::Clock();
    EXPECT_FALSE(device.MakeCall(c.destination.c_str())) << c.destination;
    long long took = OSYS::Clock() - start;
    EXPECT_EQ(std::to_string(c.error), Info(device, "LASTERROR")) << c.destination;
    EXPECT_EQ(c.text, Info(device, "LASTERRORSTRING")) << c.destination;
    EXPECT_EQ("0", Info(device, "ONLINE")) << c.destination;
    if (c.systemCode) {
      EXPECT_EQ(SystemText(c.systemCode), Info(device, "WSALASTERRORSTRING")) << c.destination;
    }
    // A stalled peer is given up after the connect timeout; the others fail at once.
    EXPECT_LT(took, c.connectTimeout > 0 ? c.connectTimeout + 3000 : 5000) << c.destination;
    if (c.connectTimeout > 0) {
      // Lower bound 100 below the timeout, e.g. 1900 for 2000, so a call that gives up too early
      // also fails.
      EXPECT_GE(took, c.connectTimeout - 100);
    }
  }
}

TEST(TcpCall, LinesBothWaysBetweenTwoDevices) {
  PAIR pair;
  ASSERT_TRUE(pair.Connect());
  EXPECT_EQ("1", Info(pair.client, "ONLINE"));
  EXPECT_EQ("1", Info(pair.server, "ONLINE"));
  // The client called a dotted address with ReverseLookup off, so its caller id is "<unnamed>"
  // with the address; the server side shows only the address.
  EXPECT_EQ("<unnamed> (127.0.0.1)", Info(pair.client, "CALLERID"));
  EXPECT_EQ("127.0.0.1", Info(pair.server, "CALLERID"));
  EXPECT_EQ("0", Info(pair.client, "LASTERROR"));
  EXPECT_LE(std::stoul(Info(pair.client, "IDLE_TIME")), 5ul);

  // Command and reply.
  ASSERT_TRUE(TCP::WriteCmd(&pair.client, "HELO me", nullptr, 0, 0));
  EXPECT_EQ("HELO me", Line(pair.server));
  // The reply is written on another thread while the client's WriteCmd sends NOOP and waits up to
  // 10000 for a line. The server's NOOP is read only afterwards, from its buffer.
  std::thread replier([&] { TCP::WriteCmd(&pair.server, "250 hello", nullptr, 0, 0); });
  char reply[64];
  bool replied = TCP::WriteCmd(&pair.client, "NOOP", reply, sizeof reply, 10000);
  replier.join();
  EXPECT_TRUE(replied);
  EXPECT_STREQ("250 hello", reply);
  EXPECT_EQ("NOOP", Line(pair.server));

  // Several lines in one piece come out one by one; CR bytes go, bare LF lines work too.
  ASSERT_TRUE(pair.server.Write("one\r\ntw\ro\r\n\r\nthree\n"));
  EXPECT_EQ("one", Line(pair.client));
  EXPECT_EQ("two", Line(pair.client));
  EXPECT_EQ("", Line(pair.client));
  EXPECT_EQ("three", Line(pair.client));
}

TEST(TcpCall, HangingUpLeavesTheLastWordsReadableOnTheOtherSide) {
  PAIR pair;
  ASSERT_TRUE(pair.Connect());
  ASSERT_TRUE(pair.client.Write("last words\r\nand no end"));
  // Gives the written bytes time to reach the server's side before the client hangs up.
  OSYS::Sleep(200);
  EXPECT_TRUE(pair.client.DropCall());
  EXPECT_EQ("0", Info(pair.client, "ONLINE"));
  EXPECT_EQ("<unknown>", Info(pair.client, "CALLERID"));
  EXPECT_EQ("0", Info(pair.client, "LASTERROR"));

  EXPECT_EQ("last words", Line(pair.server));
  // The rest has no line end and the peer is gone: the read ends well before its timeout.
  long long start = OSYS::Clock();
  bool ok = true;
  EXPECT_EQ("(no line: and no end)", Line(pair.server, 30000, &ok));
  EXPECT_FALSE(ok);
  EXPECT_LT(OSYS::Clock() - start, 10000);
  EXPECT_EQ("0", Info(pair.server, "ONLINE"));
  EXPECT_EQ(std::to_string(TCPIPIO_DISCONNECTED), Info(pair.server, "LASTERROR"));
  EXPECT_EQ("Remote disconnected", Info(pair.server, "LASTERRORSTRING"));
  // After the remote disconnect, writing fails; the reconnect below shows the same two objects can
  // listen and call again.
  EXPECT_FALSE(pair.server.Write("anyone?"));

  // The same devices call again.
  ASSERT_TRUE(pair.Connect());
  ASSERT_TRUE(pair.server.Write("again\r\n"));
  EXPECT_EQ("again", Line(pair.client));
}

TEST(TcpCall, DataLargerThanTheRingBufferArrivesIntact) {
  PAIR pair;
  ASSERT_TRUE(pair.Connect());
  // 3 MiB plus 123 bytes, filled with a pattern that changes with position, so a lost, doubled or
  // reordered piece changes the comparison.
  std::string sent(3 * 1024 * 1024 + 123, '\0');
  for (size_t i = 0; i < sent.size(); i++) sent[i] = (char)(i * 7 + i / 4099);
  // Write finishes only as the client keeps reading, so it runs on its own thread.
  std::thread sender([&] { pair.server.Write(sent.data(), (int)sent.size()); });
  std::string received;
  std::string piece(65536, '\0');
  long long start = OSYS::Clock();
  while (received.size() < sent.size() && OSYS::Clock() - start < 60000) {
    int length = (int)piece.size();
    // length goes in as the room in piece and comes back as the count read; a 1000 timeout with no
    // data just loops, within the 60000 limit.
    if (pair.client.Read(&piece[0], &length, 1000)) received.append(piece, 0, length);
  }
  sender.join();
  EXPECT_EQ(sent.size(), received.size());
  // A plain == check, so a mismatch does not print megabytes of data.
  EXPECT_TRUE(sent == received);
}

TEST(TcpCall, DeviceWithAFullRingBufferIsDestroyedWithoutDelay) {
  int port = ClosedPort();
  PROBE server(std::to_string(port).c_str());
  auto client = std::make_unique<PROBE>();
  ASSERT_TRUE(Connect(server, *client, port));
  // More than the ring can hold, so the client's ring fills while the test reads nothing.
  std::string burst(BASEIO_RINGSIZE + 300000, 'z');
  std::thread sender([&] { server.Write(burst.data(), (int)burst.size()); });
  long long start = OSYS::Clock();
  // Full: no room left for another piece of the reader thread.
  const int full = BASEIO_RINGSIZE - BASEIO_READSIZE;
  while (client->Buffered() <= full && OSYS::Clock() - start < 30000) OSYS::Sleep(50);
  EXPECT_GT(client->Buffered(), full);
  // Its reader thread waits for room that nobody will make any more.
  start = OSYS::Clock();
  // Destroying the device must also end its reader thread, which is blocked on the full ring; this
  // must take under 5000.
  client.reset();
  EXPECT_LT(OSYS::Clock() - start, 5000);
  // The server's Write is still blocked on data nobody reads; dropping its call lets the sender
  // thread end, so the join returns.
  server.DropCall();
  sender.join();
}

TEST(TcpAccept, DropCallEndsAPendingAcceptAndFreesThePort) {
  int port = ClosedPort();
  PROBE server(std::to_string(port).c_str());
  // Starts true, so the later check shows that AcceptCall really returned false.
  bool accepted = true;
  std::thread acceptor([&] { accepted = server.AcceptCall(); });
  // Gives AcceptCall time to bind and listen before DropCall interrupts it.
  OSYS::Sleep(300);
  long long start = OSYS::Clock();
  server.DropCall();
  acceptor.join();
  EXPECT_LT(OSYS::Clock() - start, 5000);
  EXPECT_FALSE(accepted);
  EXPECT_EQ(std::to_string(TCPIPIO_ACCEPTFAILED), Info(server, "LASTERROR"));
  // The listening socket is gone: the port refuses calls.
  PROBE client;
  EXPECT_FALSE(client.MakeCall(Loopback(port).c_str()));
}

TEST(TcpAccept, APortTakenByAnotherSocketFailsAtOnce) {
  SOCKET other = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  // The zeroed address means any local address and a system-chosen port; the test's own listener
  // then holds that port, so the device's bind must fail.
  bind(other, (sockaddr*)&a, sizeof a);
  listen(other, 1);
  int size = sizeof a;
  getsockname(other, (sockaddr*)&a, &size);
  PROBE server(std::to_string(ntohs(a.sin_port)).c_str());
  EXPECT_FALSE(server.AcceptCall());
  EXPECT_EQ(std::to_string(TCPIPIO_BINDFAILED), Info(server, "LASTERROR"));
  EXPECT_EQ("Bind failed", Info(server, "LASTERRORSTRING"));
  // Closed only after the checks, because closing earlier would free the port.
  closesocket(other);
}

TEST(TcpLines, SilentPeerEndsTheReadAtItsTimeout) {
  PROBE device;
  // By name, the port after a blank.
  ASSERT_TRUE(device.MakeCall(("localhost " + std::to_string(PeerPort("silent"))).c_str()));
  EXPECT_EQ("localhost (127.0.0.1)", Info(device, "CALLERID"));
  long long start = OSYS::Clock();
  bool ok = true;
  // The silent peer sends nothing, so the read gives up at its 1500 timeout with empty text. The
  // connection stays up, because a timeout is not a disconnect.
  EXPECT_EQ("(no line: )", Line(device, 1500, &ok));
  EXPECT_FALSE(ok);
  long long took = OSYS::Clock() - start;
  EXPECT_GE(took, 1400);
  EXPECT_LT(took, 5000);
  EXPECT_EQ("1", Info(device, "ONLINE"));
}

TEST(TcpLines, PeerClosingInTheMiddleOfALineEndsTheReadAtOnce) {
  PROBE device;
  ASSERT_TRUE(device.MakeCall(Loopback(PeerPort("midline")).c_str()));
  long long start = OSYS::Clock();
  bool ok = true;
  // The text received before the peer closed comes back as the partial line, and the close is
  // reported as a disconnect rather than a timeout.
  EXPECT_EQ("(no line: 220 half a li)", Line(device, 30000, &ok));
  EXPECT_FALSE(ok);
  EXPECT_LT(OSYS::Clock() - start, 10000);
  EXPECT_EQ(std::to_string(TCPIPIO_DISCONNECTED), Info(device, "LASTERROR"));
}

TEST(TcpLines, ResetConnectionIsAReceiveError) {
  PROBE device;
  ASSERT_TRUE(device.MakeCall(Loopback(PeerPort("reset")).c_str()));
  long long start = OSYS::Clock();
  bool ok = true;
  // A reset connection, unlike the orderly close above, counts as a receive failure with the
  // system text for WSAECONNRESET, and the device goes offline.
  Line(device, 30000, &ok);
  EXPECT_FALSE(ok);
  EXPECT_LT(OSYS::Clock() - start, 10000);
  EXPECT_EQ(std::to_string(TCPIPIO_RECVFAILED), Info(device, "LASTERROR"));
  EXPECT_EQ("Recv failed", Info(device, "LASTERRORSTRING"));
  EXPECT_EQ(SystemText(WSAECONNRESET), Info(device, "WSALASTERRORSTRING"));
  EXPECT_EQ("0", Info(device, "ONLINE"));
}

TEST(TcpLines, LineLongerThanTheBufferIsAnErrorAndItsRestIsSkipped) {
  PROBE device;
  ASSERT_TRUE(device.MakeCall(Loopback(PeerPort("longline")).c_str()));
  // The buffer sits between guard bytes that must stay untouched.
  char area[16 + 100 + 16];
  memset(area, '#', sizeof area);
  char* buffer = area + 16;
  // A size of 100 holds 99 characters and the terminator, so the failed read leaves 99 X's. The
  // guards show nothing is written outside the buffer.
  EXPECT_FALSE(TCP::ReadLine(&device, buffer, 100, 10000));
  EXPECT_EQ(std::string(99, 'X'), std::string(buffer));
  EXPECT_EQ(std::string(16, '#'), std::string(area, 16));
  EXPECT_EQ(std::string(16, '#'), std::string(area + 116, 16));
  // The rest of the long line is dropped, so the next read gives the line that follows it.
  EXPECT_EQ("250 after", Line(device));
}

TEST(TcpLines, PasswordsAreMaskedInTheLog) {
  PROBE device;
  ASSERT_TRUE(device.MakeCall(Loopback(PeerPort("silent")).c_str()));
  struct {
    const char* command;
    const char* logged;
  } cases[] = {
      {"PASS hunter2", "TCP::WriteCmd PASS ******\r\n"},
      {"pass hunter2 x", "TCP::WriteCmd pass ******\r\n"},
      {"a1 IMAP LOGIN joe hunter2", "TCP::WriteCmd a1 IMAP LOGIN ******\r\n"},
      {"MAIL FROM:<joe@example.com>", "TCP::WriteCmd MAIL FROM:<joe@example.com>\r\n"},
      {"LOGIN joe hunter2", "TCP::WriteCmd LOGIN joe hunter2\r\n"},
  };
  for (const auto& c : cases) {
    // The capture lives for one loop pass, so each case sees only the log of its own command.
    LOGCAPTURE log("writecmd.log");
    // After PASS, in any case, the rest of the line is masked. With an IMAP LOGIN after a tag, the
    // words after LOGIN are masked. Commands without these keywords appear as written.
    EXPECT_TRUE(TCP::WriteCmd(&device, c.command, nullptr, 0, 0));
    std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(c.logged)) << text;
    if (strstr(c.logged, "******")) {
      // For masked cases, the password must not appear anywhere in the log, not just be missing
      // from the WriteCmd line.
      EXPECT_EQ(std::string::npos, text.find("hunter2")) << text;
    }
  }
}
