/* The caller's side of a door's line, for the benchmarks. It makes the line
 * (a pty, a loopback TCP connection or a Unix socket pair), starts the
 * command after "--" with KELVO_COM1 naming the line, reads what arrives and
 * sends the caller's keys. Every wait is bounded.
 *
 *   caller latency LINE TRIALS -- door...   a new door per trial: once the
 *       screen is drawn and the door is waiting, one key; prints the time
 *       from the key's write to the door's first byte back, in microseconds
 *   caller latency LINE TRIALS --echo   the line's own times, with a peer
 *       that reads each key, notes the time and writes it back at once;
 *       prints per trial the key's way there (write to the peer's read), its
 *       way back (the peer's read to the caller's read) and the sum
 *   caller screen LINE -- door...   prints the bytes of the screen, then ends
 *       the door with a key
 *   caller call LINE TRIALS -- door...   a new door per trial, its key sent
 *       the moment the screen has arrived; prints the time from the start
 *       to the door's end, in microseconds
 *   caller idle LINE -- door...     sends nothing; prints the bytes received
 *       once the door has ended by itself
 *   caller crowd LINE DOORS SECONDS -- door...   DOORS doors waiting at once;
 *       prints the CPU seconds they used together in SECONDS of waiting and
 *       their resident set sizes
 *
 * LINE: pty (KELVO_COM1 is the pty's path, left in its default cooked mode),
 * tcp or unix (the socket is the door's descriptor 3, KELVO_COM1=fd:3); the
 * echo peer has its pty in raw mode. A screen is drawn once "Any key to
 * continue. " has arrived and nothing more for quietMs (150 ms).
 * Exits non-zero, saying why, when a door fails or a bound runs out. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

enum { quietMs = 150, screenBoundMs = 10000, replyBoundMs = 5000, endBoundMs = 10000 };
static const char marker[] = "Any key to continue. ";

enum LineKind { linePty, lineTcp, lineUnix };

struct Line {
  int peer;      /* the caller's end, kept here */
  int doorEnd;   /* the end the door or the echo peer gets */
  char path[64]; /* a pty's path */
};

struct Door {
  struct Line line;
  pid_t pid;
  size_t received;
  size_t matched; /* bytes of the marker matched so far */
  int drawn;      /* the marker has arrived */
  double lastByteMs;
  int ended;
};

static enum LineKind lineKind;
static int echoPeer; /* the reference peer instead of a door */
static char** command;

static void Fail(const char* what) {
  fprintf(stderr, "caller: %s%s%s\n", what, errno ? ": " : "", errno ? strerror(errno) : "");
  exit(2);
}

static double NowMs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

static void SleepMs(double ms) {
  struct timespec t = {(time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

static void OpenPty(struct Line* line) {
  line->peer = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line->peer < 0 || grantpt(line->peer) != 0 || unlockpt(line->peer) != 0) Fail("pty");
  snprintf(line->path, sizeof line->path, "%s", ptsname(line->peer));
  /* Held open here too, so the master never reads EIO between openings. */
  line->doorEnd = open(line->path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (line->doorEnd < 0) Fail("pty slave");
  if (echoPeer) {
    struct termios t;
    tcgetattr(line->doorEnd, &t);
    cfmakeraw(&t);
    tcsetattr(line->doorEnd, TCSANOW, &t);
  }
}

static void OpenTcp(struct Line* line) {
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t length = sizeof address;
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0 || bind(listener, (struct sockaddr*)&address, length) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, (struct sockaddr*)&address, &length) != 0)
    Fail("tcp listener");
  line->doorEnd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (line->doorEnd < 0 || connect(line->doorEnd, (struct sockaddr*)&address, length) != 0)
    Fail("tcp connect");
  line->peer = accept4(listener, NULL, NULL, SOCK_CLOEXEC);
  if (line->peer < 0) Fail("tcp accept");
  close(listener);
  int one = 1; /* the caller's keys leave at once */
  setsockopt(line->peer, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

static void OpenLineOfKind(struct Line* line) {
  memset(line, 0, sizeof *line);
  if (lineKind == linePty) {
    OpenPty(line);
  } else if (lineKind == lineTcp) {
    OpenTcp(line);
  } else {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) Fail("socketpair");
    line->peer = pair[0];
    line->doorEnd = pair[1];
  }
}

static void OpenLine(struct Line* line) {
  OpenLineOfKind(line);
  fcntl(line->peer, F_SETFL, fcntl(line->peer, F_GETFL) | O_NONBLOCK);
}

static void CloseLine(struct Line* line) {
  close(line->peer);
  close(line->doorEnd);
}

/* The reference peer: each byte read is timed and written straight back;
 * the times go to the caller through times. */
static void EchoPeer(int line, int times) {
  char byte;
  while (read(line, &byte, 1) == 1) {
    double readMs = NowMs();
    if (write(line, &byte, 1) != 1 || write(times, &readMs, sizeof readMs) != sizeof readMs) break;
  }
  _exit(0);
}

static void Start(struct Door* door, int times) {
  memset(door, 0, sizeof *door);
  OpenLine(&door->line);
  door->lastByteMs = NowMs();
  door->pid = fork();
  if (door->pid < 0) Fail("fork");
  if (door->pid > 0) return;
  if (echoPeer) EchoPeer(door->line.doorEnd, times);
  setsid(); /* its own session, as a board starts a door */
  int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  if (lineKind == linePty) {
    setenv("KELVO_COM1", door->line.path, 1);
  } else {
    dup2(door->line.doorEnd, 3);
    setenv("KELVO_COM1", "fd:3", 1);
  }
  execvp(command[0], command);
  perror(command[0]);
  _exit(127);
}

/* Takes what has arrived from one door; 0 when its line has nothing now. */
static size_t Take(struct Door* door) {
  char buffer[4096];
  ssize_t got = read(door->line.peer, buffer, sizeof buffer);
  if (got <= 0) return 0;
  for (ssize_t i = 0; i < got && !door->drawn; ++i) {
    door->matched = buffer[i] == marker[door->matched] ? door->matched + 1
                    : buffer[i] == marker[0]           ? 1
                                                       : 0;
    if (door->matched == sizeof marker - 1) door->drawn = 1;
  }
  door->received += (size_t)got;
  door->lastByteMs = NowMs();
  return (size_t)got;
}

static void CheckEnd(struct Door* door) {
  int status;
  if (door->ended || waitpid(door->pid, &status, WNOHANG) != door->pid) return;
  door->ended = 1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "caller: the door ended with status %d\n", status);
    exit(2);
  }
}

enum Until { untilDrawn, untilEnded, untilTimeIsUp };

/* Reads from every door until each is drawn and quiet, or each has ended,
 * or (untilTimeIsUp) the time is up; any other bound running out fails. */
static void Serve(struct Door* doors, int count, enum Until until, double ms) {
  struct pollfd* fds = calloc((size_t)count, sizeof *fds);
  double deadline = NowMs() + ms;
  for (;;) {
    int waiting = 0;
    double now = NowMs();
    for (int i = 0; i < count; ++i) {
      CheckEnd(&doors[i]);
      if (until == untilEnded ? !doors[i].ended
                              : !(doors[i].drawn && now - doors[i].lastByteMs >= quietMs))
        ++waiting;
      if (until != untilEnded && doors[i].ended) {
        fprintf(stderr, "caller: a door ended before it was drawn and waiting\n");
        exit(2);
      }
      fds[i].fd = doors[i].line.peer;
      fds[i].events = POLLIN;
    }
    if (until == untilTimeIsUp ? now >= deadline : waiting == 0) break;
    if (now > deadline) {
      fprintf(stderr, "caller: %d doors not %s in time\n", waiting,
              until == untilEnded ? "ended" : "drawn");
      exit(2);
    }
    int timeoutMs = until == untilTimeIsUp ? (int)(deadline - now) + 1 : 10;
    if (timeoutMs > 100) timeoutMs = 100; /* ends are seen by waitpid */
    if (poll(fds, (nfds_t)count, timeoutMs) > 0) {
      for (int i = 0; i < count; ++i) {
        if (fds[i].revents & POLLIN) Take(&doors[i]);
      }
    }
  }
  free(fds);
}

/* The time from writing one key to the first byte back, in microseconds. */
static double KeyToReply(int peer) {
  struct pollfd fd = {peer, POLLIN, 0};
  char buffer[256];
  double sent = NowMs();
  if (write(peer, "x", 1) != 1) Fail("key");
  if (poll(&fd, 1, replyBoundMs) != 1) Fail("no reply to the key in time");
  double replied = NowMs();
  if (read(peer, buffer, sizeof buffer) <= 0) Fail("reply");
  return (replied - sent) * 1e3;
}

/* A random pause of up to a BIOS tick, so keys fall anywhere in a tick. */
static void PausePastQuiet(void) {
  SleepMs(quietMs + rand() % 55);
}

static void Latency(int trials) {
  struct Door door;
  if (echoPeer) {
    int times[2];
    if (pipe2(times, O_CLOEXEC) != 0) Fail("pipe");
    Start(&door, times[1]);
    for (int t = 0; t <= trials; ++t) {
      PausePastQuiet();
      double sentMs = NowMs();
      double roundTrip = KeyToReply(door.line.peer);
      double readMs;
      if (read(times[0], &readMs, sizeof readMs) != sizeof readMs) Fail("echo peer");
      double there = (readMs - sentMs) * 1e3;
      /* The first trial only shows that the peer is there. */
      if (t > 0) printf("%.1f %.1f %.1f\n", there, roundTrip - there, roundTrip);
    }
    kill(door.pid, SIGTERM);
    waitpid(door.pid, NULL, 0);
    CloseLine(&door.line);
    return;
  }
  for (int t = 0; t < trials; ++t) {
    Start(&door, -1);
    Serve(&door, 1, untilDrawn, screenBoundMs);
    SleepMs(rand() % 55);
    printf("%.1f\n", KeyToReply(door.line.peer));
    Serve(&door, 1, untilEnded, endBoundMs);
    CloseLine(&door.line);
  }
}

static void Screen(void) {
  struct Door door;
  Start(&door, -1);
  Serve(&door, 1, untilDrawn, screenBoundMs);
  printf("%zu\n", door.received);
  fflush(stdout);
  if (write(door.line.peer, "x", 1) != 1) Fail("key");
  Serve(&door, 1, untilEnded, endBoundMs);
  CloseLine(&door.line);
}

/* The whole milestone call: the door started, its screen read, the key sent
 * as soon as the screen is there, and the door's end, each waited for
 * without a tick of delay. */
static void Call(int trials) {
  struct Door door;
  for (int t = 0; t < trials; ++t) {
    Start(&door, -1);
    double startMs = door.lastByteMs; /* the line made, the fork to come */
    struct pollfd fd = {door.line.peer, POLLIN, 0};
    while (!door.drawn) {
      if (poll(&fd, 1, screenBoundMs) != 1) Fail("no screen in time");
      if (Take(&door) == 0 && (fd.revents & (POLLHUP | POLLERR))) Fail("the line ended");
    }
    if (write(door.line.peer, "x", 1) != 1) Fail("key");
    int status;
    if (waitpid(door.pid, &status, 0) != door.pid) Fail("waitpid");
    double endMs = NowMs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      fprintf(stderr, "caller: the door ended with status %d\n", status);
      exit(2);
    }
    printf("%.1f\n", (endMs - startMs) * 1e3);
    CloseLine(&door.line);
  }
}

static void Idle(double boundSeconds) {
  struct Door door;
  Start(&door, -1);
  Serve(&door, 1, untilEnded, boundSeconds * 1e3);
  while (Take(&door) > 0) {
  }
  printf("%zu\n", door.received);
  CloseLine(&door.line);
}

/* Nanoseconds the process has spent on a CPU, from the scheduler. */
static double CpuNs(pid_t pid) {
  char path[64];
  double ns = 0;
  snprintf(path, sizeof path, "/proc/%d/schedstat", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL || fscanf(file, "%lf", &ns) != 1) Fail("schedstat");
  fclose(file);
  return ns;
}

static long RssKib(pid_t pid) {
  char path[64], text[256];
  long kib = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE* file = fopen(path, "r");
  if (file == NULL) Fail("status");
  while (fgets(text, sizeof text, file)) {
    if (sscanf(text, "VmRSS: %ld", &kib) == 1) break;
  }
  fclose(file);
  return kib;
}

static void Crowd(int count, double seconds) {
  struct Door* doors = calloc((size_t)count, sizeof *doors);
  for (int i = 0; i < count; ++i) Start(&doors[i], -1);
  Serve(doors, count, untilDrawn, screenBoundMs + count * 50.0);
  double before = 0, after = 0;
  for (int i = 0; i < count; ++i) before += CpuNs(doors[i].pid);
  double start = NowMs();
  /* Served all the while, so a door that writes is not held up. */
  Serve(doors, count, untilTimeIsUp, seconds * 1e3);
  printf("wait_seconds %.3f\n", (NowMs() - start) / 1e3);
  for (int i = 0; i < count; ++i) after += CpuNs(doors[i].pid);
  printf("cpu_seconds %.6f\n", (after - before) / 1e9);
  for (int i = 0; i < count; ++i) printf("rss_kib %ld\n", RssKib(doors[i].pid));
  for (int i = 0; i < count; ++i) {
    if (write(doors[i].line.peer, "x", 1) != 1) Fail("key");
  }
  Serve(doors, count, untilEnded, endBoundMs + count * 50.0);
  for (int i = 0; i < count; ++i) CloseLine(&doors[i].line);
  free(doors);
}

static void Usage(void) {
  fprintf(stderr,
          "usage: caller latency pty|tcp|unix TRIALS (--echo | -- door...)\n"
          "       caller call pty|tcp|unix TRIALS -- door...\n"
          "       caller screen|idle pty|tcp|unix -- door...\n"
          "       caller crowd pty|tcp|unix DOORS SECONDS -- door...\n");
  exit(2);
}

int main(int argc, char** argv) {
  int end = 1;
  while (end < argc && strcmp(argv[end], "--") != 0) ++end;
  static char* none[] = {NULL};
  command = end + 1 < argc ? argv + end + 1 : none;
  echoPeer = end > 3 && strcmp(argv[end - 1], "--echo") == 0;
  if (echoPeer) --end;
  if (end < 3 || (!echoPeer && command[0] == NULL)) Usage();
  const char* mode = argv[1];
  const char* kind = argv[2];
  lineKind = strcmp(kind, "pty") == 0 ? linePty : strcmp(kind, "tcp") == 0 ? lineTcp : lineUnix;
  if (lineKind == lineUnix && strcmp(kind, "unix") != 0) Usage();
  signal(SIGPIPE, SIG_IGN);
  srand(1);
  setvbuf(stdout, NULL, _IOLBF, 0);
  if (strcmp(mode, "latency") == 0 && end == 4) {
    Latency(atoi(argv[3]));
  } else if (strcmp(mode, "call") == 0 && end == 4) {
    Call(atoi(argv[3]));
  } else if (strcmp(mode, "screen") == 0 && end == 3) {
    Screen();
  } else if (strcmp(mode, "idle") == 0 && end == 3) {
    Idle(300);
  } else if (strcmp(mode, "crowd") == 0 && end == 5) {
    Crowd(atoi(argv[3]), atof(argv[4]));
  } else {
    Usage();
  }
  return 0;
}
