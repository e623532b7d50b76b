// A Windows line as the far side of an emulated 8250, as on the Linux host:
// what the UART's THR takes waits in the transmit queue and leaves in large
// writes; what arrives waits in a small receive buffer and enters RBR one
// byte at a time; the carrier is the caller still being there. The socket
// is non-blocking under WSAEventSelect, whose event the waits sleep on; the
// stdio line's reader and writer signal an event of their own
// (win_stdio_line.h).
#include "platform/win/line/win_line.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/chips/uart_8250.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/line/plain/line_buffers.h"
#include "platform/host/line/plain/line_codec.h"
#include "platform/host/line/plain/modem_control.h"
#include "platform/host/line/plain/tx_queue.h"
#include "platform/machine.h"
#include "platform/pc/board.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/console/win_console.h"
#include "platform/win/line/win_door32.h"
#include "platform/win/line/win_stdio_line.h"
#include "platform/win/settings/win_settings.h"

namespace {

// How long an end waits for a line that has stopped taking data before it
// leaves the rest unsent.
constexpr DWORD endWaitMs = 1000;
constexpr long watchedEvents = FD_READ | FD_WRITE | FD_CLOSE;

struct WinLine : LineBuffers {
  int comIndex = 0;
  bool closeSeen = false;      // FD_CLOSE came; what was sent before it is still to read
  bool ownConnection = false;  // tcp:, so the door closes it
  bool stdio = false;          // standard input and output, no socket
  SOCKET socket = INVALID_SOCKET;
  WSAEVENT event = WSA_INVALID_EVENT;
  ModemControl modem;
};

WinLine lines[comPortCount];
bool winsockStarted = false;
bool linesEnded = false;
bool anyConnected = false;
uint64_t lastLookMs = ~0ull;

// ---------------------------------------------------------------- opening

[[noreturn]] void FailOpen(const WinLine& line, const std::string& reason, int dosCode) {
  WinReportSettingFailure(ComSettingText(WinSettings(), line.comIndex) + ": " + reason);
  RunTimeError(dosCode);
}

// F9's request to the board: a regular file, created when missing.
void CreateHangupFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool disk = file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK;
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!disk) MachineReportError(SettingText(settingHangupFile, path) + ": not a regular file");
}

// Why a line did not open: the text after the setting, and the exit code.
struct OpenFailure {
  std::string reason;
  int dosCode = dosOk;  // dosOk: it opened
};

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

// The board's socket: named in DOOR32.SYS, or passed by its number (fd:N);
// or a connection to the board's listener (own). INVALID_SOCKET with why.
SOCKET OpenSocket(int comIndex, const LineWiring& wiring, bool& own, OpenFailure& failure) {
  own = wiring.kind == lineTcp;
  if (wiring.kind == lineInvalid) {
    failure = {wiring.reason, dosPathNotFound};
    return INVALID_SOCKET;
  }
  if (own) return ConnectTcp(wiring, failure);
  if (wiring.kind == lineDoor32) {
    const WinDoor32& door32 = WinDoor32For(comIndex, wiring);
    if (!door32.named) failure = {door32.reason, door32.dosCode};
    return door32.socket;
  }
  if (wiring.kind != lineFd) {
    failure = {
        "the Windows build takes its caller from DOOR32.SYS (door32), as a socket "
        "handle (fd:N), from a listener (tcp:HOST:PORT) or on stdio only so far",
        dosPathNotFound};
    return INVALID_SOCKET;
  }
  int error = 0;
  SOCKET socket = WinTakeSocket(wiring.fd, error);
  if (socket == INVALID_SOCKET) {
    failure = {error == WSAENOTSOCK ? "not a socket handle of this program"
                                    : "the socket cannot be taken over (Winsock error " +
                                          std::to_string(error) + ")",
               dosInvalidHandle};
  }
  return socket;
}

void AskCharacterMode(WinLine& line);

// Standard input and output: no socket and no network event.
void ConnectStdio(WinLine& line) {
  std::string reason;
  if (!WinStdioOpen(reason)) FailOpen(line, reason, dosInvalidHandle);
  line.stdio = true;
}

void ConnectLine(WinLine& line) {
  if (line.connected) return;
  WinConsoleOpenWhenUsed();
  const LineWiring& wiring = WinSettings().comWiring[line.comIndex];
  OpenFailure failure;
  if (wiring.kind == lineStdio) {
    ConnectStdio(line);
    StartLineCodec(line.codec, wiring);
    line.connected = true;
    anyConnected = true;
    NoteSomethingNew(idleWatch);
    return;
  }
  line.socket = OpenSocket(line.comIndex, wiring, line.ownConnection, failure);
  if (line.socket == INVALID_SOCKET) FailOpen(line, failure.reason, failure.dosCode);
  line.event = WSACreateEvent();
  if (line.event == WSA_INVALID_EVENT ||
      WSAEventSelect(line.socket, line.event, watchedEvents) != 0) {
    FailOpen(line,
             "the socket takes no event (Winsock error " + std::to_string(WSAGetLastError()) + ")",
             dosAccessDenied);
  }
  StartLineCodec(line.codec, wiring);
  line.connected = true;
  anyConnected = true;
  NoteSomethingNew(idleWatch);
  if (wiring.telnet) AskCharacterMode(line);
}

// ---------------------------------------------------------------- moving bytes

// Standard output's writer writes the queue's front while the queue keeps
// it, so a writer that is stuck leaves the queue full; the end of its write
// wakes the wait, and the next call drops what it wrote.
void WriteStdio(WinLine& line) {
  if (!LineUsable(line) || TxQueueLength(line.tx) == 0) return;
  bool lost = false;
  size_t written = WinStdioWrite(TxQueueFront(line.tx), TxQueueLength(line.tx), lost);
  if (lost) return LineLost(line);
  if (written == 0) return;
  TxQueueDrop(line.tx, written);
  NoteSomethingNew(idleWatch);
}

// Writes the queue, waiting while the writer keeps finishing within waitMs;
// a writer stuck longer keeps what it holds, and the rest is left unsent.
void WriteStdioWithin(WinLine& line, DWORD waitMs) {
  while (LineUsable(line)) {
    WriteStdio(line);
    if (!LineUsable(line) || TxQueueLength(line.tx) == 0 || !WinStdioWritten(waitMs)) return;
  }
}

// Writes the queue as far as the line takes it now.
void WriteQueued(WinLine& line) {
  if (line.stdio) return WriteStdio(line);
  bool moved = false;
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    int put = send(line.socket, reinterpret_cast<const char*>(TxQueueFront(line.tx)),
                   static_cast<int>(TxQueueLength(line.tx)), 0);
    if (put > 0) {
      TxQueueDrop(line.tx, static_cast<size_t>(put));
      moved = true;
    } else if (put == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
      break;  // FD_WRITE comes when it takes more
    } else {
      LineLost(line);
    }
  }
  if (moved) NoteSomethingNew(idleWatch);
}

// WriteQueued for the line's shared parts, which know no socket.
void WriteQueuedNow(LineBuffers& line) {
  WriteQueued(static_cast<WinLine&>(line));
}

// Takes the event's news: FD_CLOSE is kept until what came before it is read.
void TakeNetworkEvents(WinLine& line) {
  WSANETWORKEVENTS news;
  if (WSAEnumNetworkEvents(line.socket, line.event, &news) == 0 &&
      (news.lNetworkEvents & FD_CLOSE) != 0) {
    line.closeSeen = true;
  }
}

// Writes the queue, waiting while the line keeps taking it within waitMs.
void WriteQueuedWithin(WinLine& line, DWORD waitMs) {
  if (line.stdio) return WriteStdioWithin(line, waitMs);
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    WriteQueued(line);
    if (!LineUsable(line) || TxQueueLength(line.tx) == 0 || line.closeSeen) return;
    if (WaitForSingleObject(line.event, waitMs) != WAIT_OBJECT_0) return;
    TakeNetworkEvents(line);
  }
}

// What the reader thread took; the end of standard input is the caller's.
void PumpStdio(WinLine& line, size_t room) {
  uint8_t bytes[rxBufferBytes];
  bool ended = false;
  size_t got = WinStdioTake(bytes, room, ended);
  if (got > 0) {
    LineTakeArrived(line, bytes, got, WriteQueuedNow);
    pc::NoteLineInput();
  }
  if (ended) LineLost(line);
}

void PumpLine(WinLine& line) {
  if (!LineUsable(line)) return;
  if (!line.stdio) TakeNetworkEvents(line);
  if (line.rxStart == line.rxEnd) line.rxStart = line.rxEnd = 0;
  size_t room = LineReadRoom(line);
  if (room == 0) return;
  if (line.stdio) return PumpStdio(line, room);
  uint8_t bytes[rxBufferBytes];
  int got = recv(line.socket, reinterpret_cast<char*>(bytes), static_cast<int>(room), 0);
  if (got > 0) {
    LineTakeArrived(line, bytes, static_cast<size_t>(got), WriteQueuedNow);
    pc::NoteLineInput();
  } else if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
    LineLost(line);  // the end of the stream, or a reset
  }
}

// A line marked telnet asks the client to send each key as typed. What has
// arrived is taken first: a board that negotiated and handed the connection
// over before the client's answers came has them read as the board's.
void AskCharacterMode(WinLine& line) {
  PumpLine(line);
  LineStartNegotiation(line.codec);
  LineSendAnswers(line, WriteQueuedNow);
}

// ---------------------------------------------------------------- the modem

// What the caller sent and the door did not take is read away, without
// waiting (the socket is still non-blocking), before a connection the door
// opened is closed, or the close would reset it and lose the last bytes.
void CloseOwnConnection(WinLine& line) {
  shutdown(line.socket, SD_SEND);
  char discard[1024];
  while (recv(line.socket, discard, sizeof discard, 0) > 0) {
  }
  closesocket(line.socket);
  line.socket = INVALID_SOCKET;
}

// DTR held down: a connection the door opened is closed; the board's own
// socket stays open, for the board owns its caller. Either way the board is
// asked to hang up through the hang-up file.
void SetModemControl(WinLine& line, uint8_t mcr) {
  if (!line.connected) return;
  ModemControlChange change = ModemControlWritten(line.modem, mcr);
  if (!change.setLines || !change.dtrDropped || !LineUsable(line)) return;
  WriteQueuedWithin(line, endWaitMs);
  if (line.ownConnection) {
    WSAEventSelect(line.socket, nullptr, 0);
    CloseOwnConnection(line);
  }
  const std::string& hangupFile = WinSettings().hangupFile;
  if (!hangupFile.empty()) CreateHangupFile(hangupFile);
  line.hungUp = true;
  NoteSomethingNew(idleWatch);
}

// ---------------------------------------------------------------- the UART's view

class WinSerialLine : public pc::SerialLine {
 public:
  explicit WinSerialLine(WinLine& line) : line_(line) {}
  void Connect() override { ConnectLine(line_); }
  int ReceiveByte() override { return LineTakeReceived(line_); }
  bool CanTransmit() override { return LineTransmitterEmpty(line_, WriteQueuedNow); }
  void Transmit(uint8_t byte) override { LineQueueByte(line_, byte, WriteQueuedNow); }
  bool CarrierDetect() override { return LineUsable(line_); }
  bool ClearToSend() override { return true; }
  void ModemControl(uint8_t mcr) override { SetModemControl(line_, mcr); }

 private:
  WinLine& line_;
};

WinSerialLine comLines[comPortCount] = {WinSerialLine(lines[0]), WinSerialLine(lines[1]),
                                        WinSerialLine(lines[2]), WinSerialLine(lines[3])};

// The socket goes back to the board blocking, as it came: under wine the
// door's duplicate shares the board's non-blocking flag.
void EndLine(WinLine& line) {
  if (line.connected && line.stdio && LineUsable(line)) {
    LineEndNegotiation(line.codec);
    LineSendAnswers(line, WriteQueuedNow);
    WriteStdioWithin(line, endWaitMs);
  }
  if (!line.connected || line.socket == INVALID_SOCKET) return;
  if (LineUsable(line)) {  // a telnet client gets back what the door's requests changed
    LineEndNegotiation(line.codec);
    LineSendAnswers(line, WriteQueuedNow);
  }
  WriteQueuedWithin(line, endWaitMs);
  WSAEventSelect(line.socket, nullptr, 0);
  if (line.ownConnection) return CloseOwnConnection(line);
  u_long blocking = 0;
  ioctlsocket(line.socket, FIONBIO, &blocking);
  closesocket(line.socket);
  line.socket = INVALID_SOCKET;
}

}  // namespace

bool WinLineProbe(int comIndex, std::string& failure) {
  const HostSettings& settings = WinSettings();
  if (settings.comWiring[comIndex].kind == lineStdio) {
    std::string reason;
    if (WinStdioPresent(reason)) return true;
    failure = ComSettingText(settings, comIndex) + ": " + reason;
    return false;
  }
  OpenFailure opened;
  bool own = false;
  SOCKET socket = OpenSocket(comIndex, settings.comWiring[comIndex], own, opened);
  if (socket == INVALID_SOCKET) {
    failure = ComSettingText(settings, comIndex) + ": " + opened.reason;
    return false;
  }
  closesocket(socket);  // the door's own duplicate, or its own connection
  return true;
}

void WinLinesStart() {
  WSADATA data;
  winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  const HostSettings& settings = WinSettings();
  if (settings.hangupFileGiven && settings.hangupFile.empty()) {
    WinReportSettingFailure(SettingText(settingHangupFile, "") + ": " + emptySettingReason);
    MachineExit(dosPathNotFound);
  }
  for (int com = 0; com < comPortCount; ++com) {
    lines[com].comIndex = com;
    pc::AttachLine(com, &comLines[com]);
  }
}

// Looked at once a millisecond at most, as on Linux: a look on every
// platform operation would cost a system call per byte of a screen.
void WinLinesPoll() {
  if (!anyConnected) return;
  uint64_t nowMs = WinSteadyMilliseconds();
  if (nowMs == lastLookMs) return;
  lastLookMs = nowMs;
  for (WinLine& line : lines) PumpLine(line);
}

void WinLinesWaited(bool lineReady) {
  lastLookMs = WinSteadyMilliseconds();
  if (!lineReady) return;
  for (WinLine& line : lines) PumpLine(line);
}

void WinLinesFlush() {
  for (WinLine& line : lines) WriteQueued(line);
}

int WinLinesWaitHandles(void** handles, int max) {
  int count = 0;
  for (const WinLine& line : lines) {
    if (LineUsable(line) && count < max) {
      handles[count++] = line.stdio ? WinStdioReadyEvent() : line.event;
    }
  }
  return count;
}

bool WinLinesNeedLook() {
  for (const WinLine& line : lines) {
    if (LineUsable(line) && line.closeSeen && LineReadRoom(line) > 0) return true;
  }
  return false;
}

void WinLinesNoteTelnet() {
  const HostSettings& settings = WinSettings();
  for (WinLine& line : lines) {
    if (!line.telnetFound) continue;
    line.telnetFound = false;  // said once, whatever end comes after this one
    const LineWiring& wiring = settings.comWiring[line.comIndex];
    WinConsoleOpenWhenUsed();
    WinConsoleNote(ComSettingText(settings, line.comIndex) +
                   ": the caller's line is a telnet connection; " +
                   SettingText(static_cast<SettingIndex>(settingCom1 + line.comIndex),
                               TelnetMarkedText(settings.comText[line.comIndex], wiring)) +
                   " says so from the start");
  }
}

void WinLinesEnd() {
  if (linesEnded) return;
  linesEnded = true;
  for (WinLine& line : lines) EndLine(line);
  if (winsockStarted) WSACleanup();
}
