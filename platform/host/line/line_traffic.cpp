// Moving a line's bytes: what the UART's THR took leaves the transmit queue
// in large writes as far as the line takes them, what arrives passes the
// line's codec (telnet, UTF-8) into the receive buffer, and the look at the
// lines before every platform operation, at most once a millisecond.
#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/clock/host_clock.h"
#include "platform/host/line/host_line.h"
#include "platform/host/line/line_record.h"
#include "platform/host/line/socket_line.h"
#include "platform/pc/board.h"

namespace host_line {
namespace {

uint64_t lastLookMs = ~0ull;  // when the lines were last looked at

ssize_t ReadNow(const LineEnd& end, void* buffer, size_t bytes) {
  return end.socket ? SocketReadNow(end.fd, buffer, bytes) : read(end.fd, buffer, bytes);
}

ssize_t WriteNow(const LineEnd& end, const void* data, size_t bytes) {
  return end.socket ? SocketWriteNow(end.fd, data, bytes) : write(end.fd, data, bytes);
}

}  // namespace

// Writes the queue as far as the line takes it now; true when bytes left.
bool WriteQueued(HostLine& line) {
  bool moved = false;
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    ssize_t put = WriteNow(line.out, TxQueueFront(line.tx), TxQueueLength(line.tx));
    if (put > 0) {
      TxQueueDrop(line.tx, static_cast<size_t>(put));
      moved = true;
    } else if (put < 0 && errno == EINTR) {
      continue;
    } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      LineLost(line);  // EPIPE, ECONNRESET, EIO: the caller has gone
    } else {
      break;
    }
  }
  if (moved) NoteSomethingNew(idleWatch);
  return moved;
}

void WriteQueuedNow(LineBuffers& line) {
  WriteQueued(static_cast<HostLine&>(line));
}

// Writes the queue, waiting while the line keeps taking it within waitMs.
void WriteQueuedWithin(HostLine& line, int waitMs) {
  while (LineUsable(line) && TxQueueLength(line.tx) > 0) {
    WriteQueued(line);
    if (!LineUsable(line) || TxQueueLength(line.tx) == 0) return;
    struct pollfd room = {line.out.fd, POLLOUT, 0};
    int ready = poll(&room, 1, waitMs);
    if (ready == 0) return;
    if (ready < 0 && errno != EINTR) return;
  }
}

void PumpLine(HostLine& line) {
  if (!LineUsable(line)) return;
  if (line.rxStart == line.rxEnd) line.rxStart = line.rxEnd = 0;
  size_t room = LineReadRoom(line);
  struct pollfd watch[2] = {{line.in.fd, static_cast<short>(room > 0 ? POLLIN : 0), 0},
                            {line.out.fd, 0, 0}};
  if (line.in.socket) watch[0].events |= POLLRDHUP;
  int count = line.out.fd == line.in.fd ? 1 : 2;
  if (poll(watch, count, 0) <= 0) return;
  if (watch[0].revents & POLLIN) {
    uint8_t bytes[rxBufferBytes];
    ssize_t got = ReadNow(line.in, bytes, room);
    if (got > 0) {
      LineTakeArrived(line, bytes, static_cast<size_t>(got), WriteQueuedNow);
      pc::NoteLineInput();
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      LineLost(line);  // the end of the stream, EIO from a hung-up pty, ECONNRESET
    }
  } else if (watch[0].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) {
    LineLost(line);
  }
  if (count == 2 && (watch[1].revents & (POLLHUP | POLLERR | POLLNVAL))) LineLost(line);
}

// A line marked telnet asks the client to send each key as typed. What has
// arrived is taken first: a board that negotiated and handed the connection
// over before the client's answers came has them read as the board's, which
// the door then has no part in.
void AskCharacterMode(HostLine& line) {
  PumpLine(line);
  LineStartNegotiation(line.codec);
  LineSendAnswers(line, WriteQueuedNow);
}

}  // namespace host_line

using namespace host_line;

// The door asks before every platform operation, and a poll() each time cost
// a system call per byte of a screen and held up the door's answer to a key
// by dozens of them; the lines are looked at once a millisecond at most, as
// the keyboard is, and at once when a wait wakes for them, while a wait that
// found nothing counts as the latest look. Bytes already taken in still
// enter RBR as fast as the driver reads them.
void HostLinesPoll() {
  if (!anyConnected) return;
  uint64_t nowMs = HostSteadyMilliseconds();
  if (nowMs == lastLookMs) return;
  lastLookMs = nowMs;
  for (HostLine& line : lines) PumpLine(line);
}

void HostLinesWaited(bool lineReady) {
  lastLookMs = HostSteadyMilliseconds();
  if (!lineReady) return;  // the wait's poll() was the look: nothing there
  for (HostLine& line : lines) PumpLine(line);
}

void HostLinesFlush() {
  for (HostLine& line : lines) WriteQueued(line);
}

int HostLinesPollFds(struct pollfd* fds, int max) {
  int count = 0;
  for (const HostLine& line : lines) {
    if (!LineUsable(line) || count + 2 > max) continue;
    short inEvents = LineReadRoom(line) > 0 ? POLLIN : 0;
    if (line.in.socket) inEvents |= POLLRDHUP;
    short outEvents = TxQueueLength(line.tx) > 0 ? POLLOUT : 0;
    if (line.out.fd == line.in.fd) {
      fds[count++] = {line.in.fd, static_cast<short>(inEvents | outEvents), 0};
    } else {
      fds[count++] = {line.in.fd, inEvents, 0};
      fds[count++] = {line.out.fd, outEvents, 0};
    }
  }
  return count;
}
