// Moving a line's bytes on Windows: what the UART's THR took leaves the
// transmit queue in large writes as far as the line takes them, what
// arrives passes the line's codec (telnet, UTF-8) into the receive buffer,
// and the look at the lines before every platform operation, at most once a
// millisecond, as on Linux. A socket is non-blocking under WSAEventSelect;
// the stdio line's reader and writer threads hand over what they read and
// wrote (win_stdio_line.h); a COM port's reads and writes are overlapped
// (win_com_port.h).
#include <winsock2.h>

#include "platform/host/line/plain/line_codec.h"
#include "platform/host/line/plain/tx_queue.h"
#include "platform/pc/board.h"
#include "platform/win/clock/win_clock.h"
#include "platform/win/line/win_line.h"
#include "platform/win/line/win_line_record.h"
#include "platform/win/line/win_stdio_line.h"

namespace win_line {
namespace {

uint64_t lastLookMs = ~0ull;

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

// The port takes what it can while no write of the door's is pending: a
// write that never ends leaves the queue full, and the transmitter stalled.
void WritePort(WinLine& line) {
  bool lost = false;
  bool moved = false;
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    size_t taken = WinComWrite(line.port, TxQueueFront(line.tx), TxQueueLength(line.tx), lost);
    if (lost) LineLost(line);
    if (taken == 0) break;
    TxQueueDrop(line.tx, taken);
    moved = true;
  }
  if (moved) NoteSomethingNew(idleWatch);
}

void WriteSocket(WinLine& line) {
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

// Takes the event's news: FD_CLOSE is kept until what came before it is read.
void TakeNetworkEvents(WinLine& line) {
  WSANETWORKEVENTS news;
  if (WSAEnumNetworkEvents(line.socket, line.event, &news) == 0 &&
      (news.lNetworkEvents & FD_CLOSE) != 0) {
    line.closeSeen = true;
  }
}

// The port's write in flight, and the queue behind it, given waitMs to go.
// A synchronous port's writes wait by themselves, a tick each: they go on
// while they take bytes.
void WritePortWithin(WinLine& line, DWORD waitMs) {
  while (LineUsable(line)) {
    size_t unsent = TxQueueLength(line.tx) + WinComUnsent(line.port);
    WritePort(line);
    bool lost = false;
    bool sending = LineUsable(line) && WinComSending(line.port, lost);
    if (lost) return LineLost(line);
    if (!sending && TxQueueLength(line.tx) == 0) return;
    HANDLE written = WinComWriteHandle(line.port);
    if (written == nullptr) {
      if (TxQueueLength(line.tx) + WinComUnsent(line.port) < unsent) continue;
      return;
    }
    if (WaitForSingleObject(written, waitMs) != WAIT_OBJECT_0) return;
  }
}

// What came in, into the receive buffer, and the board told of it.
void TakeArrived(WinLine& line, const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  LineTakeArrived(line, bytes, count, WriteQueuedNow);
  pc::NoteLineInput();
}

// What the reader thread took; the end of standard input is the caller's.
void PumpStdio(WinLine& line, size_t room) {
  uint8_t bytes[rxBufferBytes];
  bool ended = false;
  size_t got = WinStdioTake(bytes, room, ended);
  TakeArrived(line, bytes, got);
  if (ended) LineLost(line);
}

// A write that ended lets the port's next one go; a failed read or write is
// the device gone.
void PumpPort(WinLine& line, size_t room) {
  uint8_t bytes[rxBufferBytes];
  bool lost = false;
  WinComSending(line.port, lost);
  size_t got = lost ? 0 : WinComRead(line.port, bytes, room, lost);
  TakeArrived(line, bytes, got);
  if (lost) LineLost(line);
}

void PumpSocket(WinLine& line, size_t room) {
  TakeNetworkEvents(line);
  if (room == 0) return;
  uint8_t bytes[rxBufferBytes];
  int got = recv(line.socket, reinterpret_cast<char*>(bytes), static_cast<int>(room), 0);
  if (got > 0) {
    TakeArrived(line, bytes, static_cast<size_t>(got));
  } else if (got == 0 || WSAGetLastError() != WSAEWOULDBLOCK) {
    LineLost(line);  // the end of the stream, or a reset
  }
}

}  // namespace

void WriteQueued(WinLine& line) {
  if (line.stdio) return WriteStdio(line);
  if (line.serial) return WritePort(line);
  WriteSocket(line);
}

void WriteQueuedNow(LineBuffers& line) {
  WriteQueued(static_cast<WinLine&>(line));
}

// Writes the queue, waiting while the line keeps taking it within waitMs.
void WriteQueuedWithin(WinLine& line, DWORD waitMs) {
  if (line.stdio) return WriteStdioWithin(line, waitMs);
  if (line.serial) return WritePortWithin(line, waitMs);
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    WriteSocket(line);
    if (!LineUsable(line) || TxQueueLength(line.tx) == 0 || line.closeSeen) return;
    if (WaitForSingleObject(line.event, waitMs) != WAIT_OBJECT_0) return;
    TakeNetworkEvents(line);
  }
}

void PumpLine(WinLine& line) {
  if (!LineUsable(line)) return;
  if (line.rxStart == line.rxEnd) line.rxStart = line.rxEnd = 0;
  size_t room = LineReadRoom(line);
  if (line.stdio) {
    if (room > 0) PumpStdio(line, room);
  } else if (line.serial) {
    PumpPort(line, room);
  } else {
    PumpSocket(line, room);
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

}  // namespace win_line

using namespace win_line;

// Looked at once a millisecond at most, as on Linux: a look on every
// platform operation would cost a system call per byte of a screen.
void WinLinesPoll() {
  if (!anyConnected) return;
  uint64_t nowMs = WinSteadyMilliseconds();
  if (nowMs == lastLookMs) return;
  lastLookMs = nowMs;
  for (WinLine& line : lines) PumpLine(line);
}

// A port that nothing signals is looked at when the wait's tick is up.
void WinLinesWaited(bool lineReady) {
  lastLookMs = WinSteadyMilliseconds();
  for (WinLine& line : lines) {
    if (lineReady || (line.serial && WinComLooksEachTick(line.port))) PumpLine(line);
  }
}

void WinLinesFlush() {
  for (WinLine& line : lines) WriteQueued(line);
}

int WinLinesWaitHandles(void** handles, int max) {
  int count = 0;
  for (const WinLine& line : lines) {
    if (!LineUsable(line) || count >= max) continue;
    if (line.serial) {
      count +=
          WinComWaitHandles(line.port, reinterpret_cast<HANDLE*>(handles + count), max - count);
    } else {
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

bool WinLinesLookEachTick() {
  for (const WinLine& line : lines) {
    if (LineUsable(line) && line.serial && WinComLooksEachTick(line.port)) return true;
  }
  return false;
}
