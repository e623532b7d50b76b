// Opening a caller's line on Windows: each KELVO_COMn wiring opened as the
// door would, DOOR32.SYS's socket, COM port or standard I/O taken as the
// board passed it, a COM port opened by name, a connection to the board's
// listener; and the probe that kelvo --check makes. A line opens when the
// driver first enables the UART's interrupt.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/host/line/plain/line_codec.h"
#include "platform/machine.h"
#include "platform/win/console/win_console.h"
#include "platform/win/line/win_door32.h"
#include "platform/win/line/win_line.h"
#include "platform/win/line/win_line_record.h"
#include "platform/win/line/win_stdio_line.h"
#include "platform/win/settings/win_settings.h"

namespace win_line {
namespace {

constexpr long watchedEvents = FD_READ | FD_WRITE | FD_CLOSE;

// What a wiring opened: one of a socket, a COM port or standard I/O.
struct Opened {
  SOCKET socket = INVALID_SOCKET;
  HANDLE port = INVALID_HANDLE_VALUE;
  bool ownPort = false;  // opened by name: the door's to close
  bool ownConnection = false;
  bool stdio = false;
};

[[noreturn]] void FailOpen(const WinLine& line, const std::string& reason, int dosCode) {
  WinReportSettingFailure(ComSettingText(WinSettings(), line.comIndex) + ": " + reason);
  RunTimeError(dosCode);
}

// A connection to the board's listener (tcp:HOST:PORT). Nobody listening is
// DOS's file not found, as on Linux.
SOCKET ConnectTcp(const LineWiring& wiring, OpenFailure& failure) {
  addrinfo hints = {};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  std::string port = std::to_string(wiring.port);
  if (getaddrinfo(wiring.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
    failure = {"no such host", dosFileNotFound};
    return INVALID_SOCKET;
  }
  int error = WSAECONNREFUSED;
  SOCKET socket = INVALID_SOCKET;
  for (addrinfo* at = found; at != nullptr && socket == INVALID_SOCKET; at = at->ai_next) {
    socket = WSASocketW(at->ai_family, at->ai_socktype, at->ai_protocol, nullptr, 0,
                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) continue;
    if (connect(socket, at->ai_addr, static_cast<int>(at->ai_addrlen)) == 0) break;
    error = WSAGetLastError();
    closesocket(socket);
    socket = INVALID_SOCKET;
  }
  freeaddrinfo(found);
  if (socket == INVALID_SOCKET && error == WSAECONNREFUSED) {
    failure = {"Connection refused", dosFileNotFound};
  } else if (socket == INVALID_SOCKET) {
    failure = {"cannot connect (Winsock error " + std::to_string(error) + ")", dosAccessDenied};
  }
  return socket;
}

// A handle the board passed by its number (fd:N): its socket, duplicated,
// or its COM port.
bool TakeHandle(int number, Opened& opened, OpenFailure& failure) {
  int error = 0;
  opened.socket = WinTakeSocket(number, error);
  if (opened.socket != INVALID_SOCKET) return true;
  HANDLE handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(number));
  if (error == WSAENOTSOCK && WinHandlePassed(number) && WinComNotAPort(handle).empty()) {
    opened.port = handle;
    return true;
  }
  failure = {error == WSAENOTSOCK
                 ? "not a socket or COM port handle of this program"
                 : "the socket cannot be taken over (Winsock error " + std::to_string(error) + ")",
             dosInvalidHandle};
  return false;
}

// The line a wiring names, opened; false with why.
bool OpenWiring(int comIndex, const LineWiring& wiring, Opened& opened, OpenFailure& failure) {
  WinComFailure portFailure;
  switch (wiring.kind) {
    case lineInvalid:
      failure = {wiring.reason, dosPathNotFound};
      return false;
    case lineStdio:
      opened.stdio = true;
      return true;
    case lineTcp:
      opened.ownConnection = true;
      opened.socket = ConnectTcp(wiring, failure);
      return opened.socket != INVALID_SOCKET;
    case lineFd:
      return TakeHandle(wiring.fd, opened, failure);
    case lineDevice:
      opened.ownPort = true;
      opened.port = WinComOpen(wiring.path, portFailure);
      failure = {portFailure.reason, portFailure.dosCode};
      return opened.port != INVALID_HANDLE_VALUE;
    case lineDoor32: {
      const WinDoor32& door32 = WinDoor32For(comIndex, wiring);
      if (!door32.named) failure = {door32.reason, door32.dosCode};
      opened.stdio = door32.named && door32.wiring.kind == lineStdio;
      opened.port = door32.comPort != nullptr ? door32.comPort : INVALID_HANDLE_VALUE;
      opened.socket = door32.socket;
      return door32.named;
    }
    case lineUnix:
      break;
  }
  failure = {
      "a Unix socket is Linux's: on Windows the caller comes from DOOR32.SYS (door32), "
      "a COM port (COM5), a handle the board passed (fd:N), a listener "
      "(tcp:HOST:PORT) or stdio",
      dosPathNotFound};
  return false;
}

// Standard input and output: no socket and no network event.
void ConnectStdio(WinLine& line) {
  std::string reason;
  if (!WinStdioOpen(reason)) FailOpen(line, reason, dosInvalidHandle);
  line.stdio = true;
}

void ConnectPort(WinLine& line, const Opened& opened) {
  std::string reason;
  if (!WinComStart(line.port, opened.port, opened.ownPort, reason)) {
    WinComEnd(line.port);  // what was set goes back, a port the door opened closes
    FailOpen(line, reason, dosAccessDenied);
  }
  line.serial = true;
}

void ConnectSocket(WinLine& line, const Opened& opened) {
  line.socket = opened.socket;
  line.ownConnection = opened.ownConnection;
  line.event = WSACreateEvent();
  if (line.event == WSA_INVALID_EVENT ||
      WSAEventSelect(line.socket, line.event, watchedEvents) != 0) {
    FailOpen(line,
             "the socket takes no event (Winsock error " + std::to_string(WSAGetLastError()) + ")",
             dosAccessDenied);
  }
}

}  // namespace

// F9's request to the board: a regular file, created when missing.
void CreateHangupFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool disk = file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!disk) MachineReportError(SettingText(settingHangupFile, path) + ": not a regular file");
}

void ConnectLine(WinLine& line) {
  if (line.connected) return;
  WinConsoleOpenWhenUsed();
  const LineWiring& wiring = WinSettings().comWiring[line.comIndex];
  Opened opened;
  OpenFailure failure;
  if (!OpenWiring(line.comIndex, wiring, opened, failure)) {
    FailOpen(line, failure.reason, failure.dosCode);
  }
  if (opened.stdio) {
    ConnectStdio(line);
  } else if (opened.port != INVALID_HANDLE_VALUE) {
    ConnectPort(line, opened);
  } else {
    ConnectSocket(line, opened);
  }
  StartLineCodec(line.codec, wiring);
  line.connected = true;
  anyConnected = true;
  NoteSomethingNew(idleWatch);
  if (wiring.telnet) AskCharacterMode(line);
}

}  // namespace win_line

using namespace win_line;

bool WinLineProbe(int comIndex, std::string& failure) {
  const HostSettings& settings = WinSettings();
  Opened opened;
  OpenFailure why;
  bool opens = OpenWiring(comIndex, settings.comWiring[comIndex], opened, why);
  if (opens && opened.stdio) opens = WinStdioPresent(why.reason);
  // The door's own duplicate or connection, and a port it opened, go again;
  // a port the board passed stays the board's.
  if (opened.socket != INVALID_SOCKET) closesocket(opened.socket);
  if (opened.ownPort && opened.port != INVALID_HANDLE_VALUE) CloseHandle(opened.port);
  if (!opens) failure = ComSettingText(settings, comIndex) + ": " + why.reason;
  return opens;
}
