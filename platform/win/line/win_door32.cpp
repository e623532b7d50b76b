// Finding and reading DOOR32.SYS, and asking Windows what its handle is;
// what the file means is decided in the Linux host's plain/ reader, which
// both systems share.
#include "platform/win/line/win_door32.h"

#include <windows.h>

#include "platform/dos/dos_names.h"
#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/platform.h"
#include "platform/win/line/win_com_port.h"

namespace {

constexpr DWORD door32SysMaxBytes = 64 * 1024;  // eleven short lines; more is not DOOR32.SYS

WinDoor32 door32Lines[comPortCount];
bool door32Read[comPortCount] = {};

bool IsDirectory(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string Absolute(const std::string& path) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path.empty() ? "." : path.c_str(), MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
}

// Only a file on a disk holds a drop file's bytes: a pipe would hold the
// read, and a device's bytes need not end.
bool ReadSmallFile(const std::string& path, std::string& text, std::string& failure) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    failure = "cannot be opened (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  bool disk = GetFileType(file) == FILE_TYPE_DISK;
  char buffer[4096];
  DWORD got = 0;
  while (disk && text.size() < door32SysMaxBytes &&
         ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  CloseHandle(file);
  if (!disk) failure = "not a regular file";
  return disk;
}

// The handle as this process sees it: a socket when Winsock can describe it
// for a duplicate, else open when the board passed it.
Door32Handle LookAt(int number) {
  Door32Handle handle;
  if (number < 0) return handle;
  WSAPROTOCOL_INFOW info;
  handle.socket =
      WSADuplicateSocketW(static_cast<SOCKET>(number), GetCurrentProcessId(), &info) == 0;
  handle.open = handle.socket || WinHandlePassed(number);
  return handle;
}

// Kind 1 names the board's COM port; a socket there is taken as Linux takes
// any descriptor. False, with the reason set, for anything else.
bool TakeComPort(WinDoor32& line, const Door32Sys& file, int number) {
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(number));
  std::string notAPort = WinComNotAPort(handle);
  if (notAPort.empty()) {
    line.comPort = handle;
    line.named = true;
    return true;
  }
  line.reason = SafeExcerpt(line.file) + " line 2: " + SafeExcerpt(file.handleText) + " is " +
                notAPort + ", not a COM port, and line 1 says 1 (serial)";
  line.dosCode = dosInvalidHandle;
  return false;
}

void Resolve(WinDoor32& line, const LineWiring& setting) {
  bool directory = setting.path.empty() || IsDirectory(setting.path);
  bool found = true;
  std::string path = directory ? HostFileIn(setting.path, door32SysName, found) : setting.path;
  line.file = Absolute(directory && !found ? setting.path : path);
  if (!found) {
    line.reason = "no " + std::string(door32SysName) + " in " + SafeExcerpt(line.file);
    line.dosCode = dosFileNotFound;
    return;
  }
  std::string failure;
  if (!ReadSmallFile(path, line.bytes, failure)) {
    line.bytes.clear();
    line.reason = SafeExcerpt(line.file) + ": " + failure;
    line.dosCode = dosAccessDenied;
    return;
  }
  line.read = true;
  Door32Sys file = ReadDoor32Text(line.bytes);
  line.kind = file.kindText;
  line.handle = file.handleText;
  Door32Handle handle = LookAt(Door32HandleNumber(file));
  LineWiring& wiring = line.wiring;
  Door32Problem problem;
  if (!Door32Wiring(file, handle, setting.telnet, wiring, problem)) {
    line.reason = SafeExcerpt(line.file) + " " + Door32ProblemText(problem);
    line.dosCode = problem.line == 1 ? dosPathNotFound : dosInvalidHandle;
    return;
  }
  if (wiring.kind == lineStdio) {
    line.named = true;
    return;
  }
  if (!handle.socket) {
    TakeComPort(line, file, wiring.fd);
    return;
  }
  int error = 0;
  line.socket = WinTakeSocket(wiring.fd, error);
  if (line.socket == INVALID_SOCKET) {
    line.reason = SafeExcerpt(line.file) + " line 2: " + SafeExcerpt(file.handleText) +
                  " cannot be taken over (Winsock error " + std::to_string(error) + ")";
    line.dosCode = dosInvalidHandle;
    return;
  }
  line.named = true;
}

}  // namespace

bool WinHandlePassed(int number) {
  DWORD flags = 0;
  return number >= 0 &&
         GetHandleInformation(reinterpret_cast<HANDLE>(static_cast<intptr_t>(number)), &flags) &&
         (flags & HANDLE_FLAG_INHERIT) != 0;
}

SOCKET WinTakeSocket(int number, int& error) {
  WSAPROTOCOL_INFOW info;
  if (number < 0 ||
      WSADuplicateSocketW(static_cast<SOCKET>(number), GetCurrentProcessId(), &info) != 0) {
    error = number < 0 ? WSAENOTSOCK : WSAGetLastError();
    return INVALID_SOCKET;
  }
  SOCKET socket = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0,
                             WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
  error = socket == INVALID_SOCKET ? WSAGetLastError() : 0;
  return socket;
}

// Winsock is started here too: the console asks whether the file names
// standard I/O before the lines start, and a socket must be told from a
// COM port at the first look.
const WinDoor32& WinDoor32For(int comIndex, const LineWiring& setting) {
  WinDoor32& line = door32Lines[comIndex];
  if (!door32Read[comIndex]) {
    door32Read[comIndex] = true;
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    Resolve(line, setting);
  }
  return line;
}
