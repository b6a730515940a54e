/*
 * Defines and removes drive letters by sending one buffered control request to the mount manager
 * device: a REQUEST header followed by the Unix mount point as a narrow string. The constructor
 * defines the letter and records whether that worked; the destructor removes the letter only when
 * the definition succeeded.
 */
#include "support/mappeddrive.h"

#include <winioctl.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// The request of Wine's mount manager for defining (or, with no mount point, removing) a
// drive letter.
struct REQUEST {
  ULONG size;
  ULONG type;
  ULONG fsType;
  DWORD serial;
  ULONGLONG unixDevice;
  WCHAR letter;
  USHORT mountPointOffset;
  USHORT deviceOffset;
  USHORT labelOffset;
};

const DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

}  // namespace

MAPPEDDRIVE::MAPPEDDRIVE(char letter, const std::string& unixFolder, UINT type) : letter(letter) {
  // An empty folder, which UnixPathOf gives for any path off Z:, defines nothing and leaves ok
  // false, so the destructor sends no removal.
  ok = !unixFolder.empty() && Define(type, unixFolder.c_str());
}

MAPPEDDRIVE::~MAPPEDDRIVE() {
  if (ok) Define(DRIVE_NO_ROOT_DIR, nullptr);
}

bool MAPPEDDRIVE::Define(UINT type, const char* mountPoint) {
  HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (manager == INVALID_HANDLE_VALUE) return false;
  // The vector zero-fills, so every header field not set below goes out as zero, including the
  // other offsets. Without a mount point only the header is sent, which removes the letter.
  std::vector<char> buffer(sizeof(REQUEST) + (mountPoint ? strlen(mountPoint) + 1 : 0));
  REQUEST* request = (REQUEST*)buffer.data();
  request->size = (ULONG)buffer.size();
  request->type = type;
  request->letter = (WCHAR)tolower(letter);
  if (mountPoint) {
    request->mountPointOffset = sizeof(REQUEST);
    strcpy(buffer.data() + sizeof(REQUEST), mountPoint);
  }
  DWORD returned;
  BOOL done = DeviceIoControl(manager, kDefineUnixDrive, buffer.data(), (DWORD)buffer.size(), nullptr, 0,
                              &returned, nullptr);
  CloseHandle(manager);
  return done != FALSE;
}

std::string UnixPathOf(const std::string& windowsPath) {
  if (windowsPath.size() < 2 || toupper((unsigned char)windowsPath[0]) != 'Z' || windowsPath[1] != ':')
    return std::string();
  // Example: "Z:\home\dist" becomes "/home/dist".
  std::string path = windowsPath.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}
