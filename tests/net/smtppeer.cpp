/*
 * Starts a loopback SMTP peer as a Python process under Wine, then steers it and reads its results
 * only through files in the peer's scratch folder, because no process handle is kept. The
 * constructor launches the program with the scenario and folder, then polls up to 30 seconds for
 * "port". Transcript, Message and Envelope each wait for their file before reading it. The
 * destructor ends the peer by a "stop" file or an empty connection. ClosedPort separately borrows
 * a free loopback port from Winsock.
 */
#include "smtppeer.h"

#include <winsock.h>
#include <windows.h>

#include <sstream>

namespace {

// The Unix form of a Windows path on Wine's Z: drive.
std::string UnixPath(std::string path) {
  // Drops a drive prefix and turns backslashes into slashes, e.g. "Z:\home\src" becomes
  // "/home/src", relying on Wine's Z: drive mapping the Unix root.
  if (path.size() > 2 && path[1] == ':') path = path.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Winsock for the peer's own small calls.
class WINSOCK {
public:
  // Each instance pairs one startup with one cleanup, so a local WINSOCK brackets the socket calls
  // of the function that declares it.
  WINSOCK() { WSAStartup(MAKEWORD(1, 1), &data); }
  ~WINSOCK() { WSACleanup(); }

private:
  WSADATA data;
};

// Gives each peer in the process a fresh folder suffix, e.g. "peer\plain-1" then "peer\plain-2",
// so two peers of one scenario never share files.
int Counter() {
  static int n = 0;
  return ++n;
}

}  // namespace

std::string SMTPPEER::PythonCommand(const std::string& arguments) {
  return "Z:\\usr\\bin\\python3 " + UnixPath(ZOLAN_SOURCE_DIR) + "/tests/net/smtppeer.py " +
         arguments;
}

SMTPPEER::SMTPPEER(const std::string& scenario)
    : folder("peer\\" + scenario + "-" + std::to_string(Counter())),
      scripted(scenario != "aiosmtpd") {
  std::string command = PythonCommand(scenario + " " + folder.Dir());
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  // On failure port stays 0, which Port() reports and which makes the destructor do nothing.
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return;
  // The handles are closed at once; the peer is never waited on or ended through them.
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  // atoi yields 0 for an unreadable or non-numeric file, the same as a peer that never came up.
  if (WaitFile("port", 30000)) port = atoi(ReadFileBytes(folder / "port").c_str());
}

SMTPPEER::~SMTPPEER() {
  if (!port) return;
  if (!scripted) {
    WriteFileBytes(folder / "stop", "");
    return;
  }
  // "done" means the scripted peer already had its one connection and has finished.
  if (folder.Exists("done")) return;
  // A scripted peer that got no call yet: one empty call ends it now.
  WINSOCK winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(u_short(port));
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  // Connecting and closing at once uses up the peer's single connection with no commands, so it
  // ends now rather than at its own time limit.
  connect(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  closesocket(s);
}

bool SMTPPEER::WaitFile(const std::string& name, unsigned timeoutMs) const {
  // Polls every 20 ms; the unsigned difference of tick counts stays right across a wraparound, and
  // the final check counts a file that arrived during the last sleep.
  for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20))
    if (folder.Exists(name)) return true;
  return folder.Exists(name);
}

std::vector<std::string> SMTPPEER::Transcript() {
  std::vector<std::string> lines;
  // A single marker line makes any comparison against expected commands fail visibly instead of
  // passing on an empty list.
  if (!WaitFile("done", 30000)) return {"(no transcript)"};
  std::istringstream in(ReadFileBytes(folder / "transcript.txt"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string SMTPPEER::Message(int n) {
  std::string name = "msg-" + std::to_string(n);
  // Waits for the .json envelope rather than the .eml, and ignores the wait's result, so a late
  // message reads as whatever ReadFileBytes gives for a missing file.
  WaitFile(name + ".json", 30000);
  return ReadFileBytes(folder / (name + ".eml"));
}

std::string SMTPPEER::Envelope(int n) {
  std::string name = "msg-" + std::to_string(n) + ".json";
  WaitFile(name, 30000);
  return ReadFileBytes(folder / name);
}

int ClosedPort() {
  WINSOCK winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = inet_addr("127.0.0.1");
  int size = sizeof(a);
  // Port 0 in the zeroed address lets the system pick a free port; getsockname reads it back, and
  // closing without listening leaves a port that refuses connections.
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
  closesocket(s);
  return ntohs(a.sin_port);
}
