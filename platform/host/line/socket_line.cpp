// Socket lines: connecting to a listener within a bound that a signal ending
// the door cuts short, and reads and writes that never wait, by a flag on
// each call.
#include "platform/host/line/socket_line.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include "platform/host/signals/signal_gate.h"

namespace {

// A connect that ended in err reached a listener that took the connection and
// then dropped it (ECONNRESET): a line that opened and was lost, not one that
// could not be opened (ECONNREFUSED: nobody listening).
bool ConnectionMadeThenLost(int err) {
  return err == ECONNRESET;
}

// A listener the board set up answers at once; one that does not, within
// this bound, is reported as the line that cannot be opened.
constexpr int connectTimeoutMs = 10000;
// A listener whose queue is full frees a place as soon as the board accepts
// its next connection, which no poll() reports: the connect is tried again
// this often within the bound.
constexpr int fullQueueRetryMs = 10;

int64_t SteadyMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int MillisecondsUntil(int64_t deadline) {
  int64_t left = deadline - SteadyMilliseconds();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Sleeps until wait (when given) is ready or milliseconds pass, through the
// signal gate as every wait of the door: false once an ending signal or
// SIGHUP has come, whenever it came, so that the connect gives up at once.
bool SleepUnlessEnded(struct pollfd* wait, int milliseconds) {
  sigset_t previous;
  SignalGateClose(previous);
  const struct timespec noSleep {};
  struct timespec timeout {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  SignalGateSleep(previous, wait, wait != nullptr ? 1 : 0,
                  SignalGateEndNoted() ? &noSleep : &timeout);
  return !SignalGateEndNoted();
}

// Connects a non-blocking socket within connectTimeoutMs, however often a
// signal wakes the wait; 0 or the errno, EINTR when an ending signal came.
// EAGAIN is a full listener's queue (AF_UNIX) or no local port free (TCP).
int ConnectWithin(int fd, const struct sockaddr* address, socklen_t length) {
  int64_t deadline = SteadyMilliseconds() + connectTimeoutMs;
  while (connect(fd, address, length) != 0) {
    if (errno == EINPROGRESS || errno == EINTR) break;
    if (errno != EAGAIN) return errno;
    int left = MillisecondsUntil(deadline);
    if (left == 0) return EAGAIN;
    if (!SleepUnlessEnded(nullptr, left < fullQueueRetryMs ? left : fullQueueRetryMs)) {
      return EINTR;
    }
  }
  struct pollfd wait = {fd, POLLOUT, 0};
  while (wait.revents == 0) {
    int left = MillisecondsUntil(deadline);
    if (left == 0) return ETIMEDOUT;
    if (!SleepUnlessEnded(&wait, left)) return EINTR;
  }
  int failure = 0;
  socklen_t size = sizeof failure;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0) return errno;
  return failure;
}

// The reason a sysop reads for a connect that failed with err.
std::string ConnectFailureText(int err) {
  if (err == EAGAIN) {
    return "the listener's queue stayed full for " + std::to_string(connectTimeoutMs / 1000) +
           " seconds (" + strerror(err) + ")";
  }
  return strerror(err);
}

}  // namespace

int SocketConnectTcp(const std::string& host, uint16_t port, int& err, std::string& reason) {
  struct addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  struct addrinfo* found = nullptr;
  int lookup = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (lookup != 0) {
    err = lookup == EAI_SYSTEM ? errno : ENOENT;
    reason = lookup == EAI_SYSTEM ? strerror(err) : gai_strerror(lookup);
    return -1;
  }
  err = ENOENT;
  int fd = -1;
  for (struct addrinfo* at = found; at != nullptr && fd < 0; at = at->ai_next) {
    fd = socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
    if (fd < 0) {
      err = errno;
      continue;
    }
    err = ConnectWithin(fd, at->ai_addr, at->ai_addrlen);
    if (err != 0 && !ConnectionMadeThenLost(err)) {
      close(fd);
      fd = -1;
      if (err == EINTR) break;  // the end was asked: no other address is tried
    }
  }
  freeaddrinfo(found);
  if (fd < 0) {
    reason = ConnectFailureText(err);
    return -1;
  }
  // The door writes whole screens; a lone bell must not wait for an ACK.
  int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

int SocketConnectUnix(const std::string& path, int& err, std::string& reason) {
  struct sockaddr_un address;
  memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    err = ENAMETOOLONG;
    reason = strerror(err);
    return -1;
  }
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    err = errno;
    reason = strerror(err);
    return -1;
  }
  err = ConnectWithin(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof address);
  if (err != 0 && !ConnectionMadeThenLost(err)) {
    close(fd);
    reason = ConnectFailureText(err);
    return -1;
  }
  return fd;
}

bool FdIsSocket(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

ssize_t SocketReadNow(int fd, void* buffer, size_t bytes) {
  return recv(fd, buffer, bytes, MSG_DONTWAIT);
}

ssize_t SocketWriteNow(int fd, const void* data, size_t bytes) {
  return send(fd, data, bytes, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void SocketDiscardInput(int fd) {
  char discard[1024];
  while (recv(fd, discard, sizeof discard, MSG_DONTWAIT) > 0) {
  }
}
