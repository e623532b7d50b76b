/*
 * Runs Windows programs under wine from a Linux test and plays the remote caller to a board that
 * starts the door. A call begins in Start, which makes a scratch directory, starts the board and
 * gets the caller's descriptor, either a loopback socket or a pty's master. Reading then goes
 * through PumpOnce, which adds each chunk to the raw bytes and the rendered screen and remembers
 * the end of the line. WaitForEnd drains the line, waits for the board and reads its files, which
 * the destructor deletes with the directory.
 */
#include "tests/win/wine_board.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

// The door's Linux process is found by this variable, which wine passes on
// from the board to the door.
constexpr char runMark[] = "kelvo_wine_run=";

std::vector<std::string> BoardEnvironment(const Environment& environment, const std::string& run) {
  std::vector<std::string> entries = KelvoEnvironment(environment);
  entries.push_back(runMark + run);
  return entries;
}

// The board's first line on standard output: the port it listens on.
int ReadPort(int fd, std::chrono::steady_clock::time_point deadline) {
  // One read may bring only part of the line, so chunks are joined until a newline is in; a closed
  // pipe or the deadline gives -1.
  std::string line;
  while (line.find('\n') == std::string::npos) {
    struct pollfd readable = {fd, POLLIN, 0};
    if (!PollBefore(&readable, 1, deadline)) return -1;
    char buffer[64];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return -1;
    line.append(buffer, static_cast<size_t>(got));
  }
  // stoi stops at the line ending, so "5123\r\n" gives 5123.
  return std::stoi(line);
}

int ConnectLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// wine with arguments, started in a group of its own (for a kill at the
// deadline) with standard input from /dev/null, standard output to output
// (a descriptor) and standard error to the file errors.
StartedKelvo StartWine(const std::vector<std::string>& arguments, const std::string& directory,
                       std::vector<std::string> entries, int output, const std::string& errors) {
  int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int errorFd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (input < 0 || errorFd < 0) ADD_FAILURE() << "cannot open /dev/null or " << errors;
  StartedKelvo started =
      StartProgram(KELVO_WINE, arguments, directory, std::move(entries), input, output, errorFd);
  // These are this process's copies, no longer needed once the program has been started; output
  // stays the caller's to close.
  for (int fd : {input, errorFd}) {
    if (fd >= 0) close(fd);
  }
  return started;
}

// Indexed by handOver - passComPort, so the order must follow the enum: fileAsComPort is 7,
// passComPort 4, and entry 3 is "file-as-com".
constexpr const char* comHandOverMode[] = {"com", "com-sync", "withhold-com", "file-as-com",
                                           "com-by-name"};

}  // namespace

// Expects an absolute path: "/tmp/a/errors" becomes "Z:\tmp\a\errors".
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

WineProgram StartUnderWine(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory, const Environment& environment) {
  WineProgram started;
  // The directory holds the output files, and its path also serves as the run mark in the
  // program's environment.
  started.files = MakeNodeDirectory({});
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  int output =
      open((started.files + "/output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  started.process = StartWine(argv, directory, BoardEnvironment(environment, started.files), output,
                              started.files + "/errors");
  close(output);
  return started;
}

// To be called once for each started program, since it deletes the directory the output is read
// from.
WineRun WaitUnderWine(WineProgram& started, std::chrono::seconds limit) {
  WineRun run;
  run.end = e2e::WaitForEnd(started.process, std::chrono::steady_clock::now() + limit);
  run.output = ReadWholeFile(started.files + "/output");
  run.errors = ReadWholeFile(started.files + "/errors");
  RemoveNodeDirectory(started.files);
  return run;
}

WineRun RunUnderWine(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory, std::chrono::seconds limit) {
  WineProgram started = StartUnderWine(program, arguments, directory, {});
  return WaitUnderWine(started, limit);
}

std::string LinuxDoorBytes(const std::string& count, const std::string& setting,
                           const std::string& keys) {
  std::string node = MakeRemoteNode(count);
  SocketPair pair = OpenSocketPair();
  // The three lines are the kind (2, a socket), the descriptor's number and the speed; the door's
  // end must stay open until the session is over.
  std::ofstream(node + "/door32.sys", std::ios::binary)
      << "2\r\n" + std::to_string(pair.doorEnd) + "\r\n38400\r\n";
  RemoteSession session;
  std::string bytes;
  if (session.Start(node, {{"KELVO_COM1", setting}})) {
    session.WatchCaller(pair.callerEnd);
    // Without a prompt no keys are sent, but the door is still waited for and the bytes so far are
    // returned, so a comparison shows where they part.
    if (session.WaitForPrompt()) session.CallerSends(keys);
    session.WaitForEnd();
    bytes = session.caller;
  }
  close(pair.doorEnd);
  RemoveNodeDirectory(node);
  return bytes;
}

WineCall::~WineCall() {
  // The caller leaves first, then a board still running is waited for with a deadline that is
  // already due, and its directory goes last because the board writes there.
  if (callerFd >= 0) close(callerFd);
  if (board.pid > 0) e2e::WaitForEnd(board, std::chrono::steady_clock::now());
  RemoveNodeDirectory(run);
}

bool WineCall::Start(const std::string& node, const Environment& environment, HandOver handOver,
                     const std::string& door, int comPort) {
  run = MakeNodeDirectory({});
  // Relies on the enum listing the COM port modes last, from passComPort on.
  onComPort = handOver >= passComPort;
  // The door argument is a command line, not a path, so the default is put in double quotes to
  // hold together if it contains spaces.
  std::vector<std::string> arguments = {
      KELVO_WIN_BOARD,
      door.empty() ? "\"" + WindowsPath(KELVO_WIN_KELVO) + "\"" : door,
      WindowsPath(node),
      WindowsPath(run + "/console"),
      WindowsPath(run + "/errors"),
      handOver == passHandle       ? "pass"
      : handOver == withholdHandle ? "withhold"
      : handOver == stdioPipes     ? "stdio"
      : handOver == stdioUnread    ? "stall"
                                   : comHandOverMode[handOver - passComPort]};
  if (onComPort) {
    if (!ptyPort.Open(comPort)) return false;
    arguments.push_back(ptyPort.name);
    // From here callerFd owns the master, while ptyPort keeps the slave and the link until this
    // call is destroyed.
    callerFd = ptyPort.TakeMaster();
    int output =
        open((run + "/board-output").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    board = StartWine(arguments, run, BoardEnvironment(environment, run), output,
                      run + "/board-errors");
    close(output);
    return true;
  }
  int port[2];
  if (pipe2(port, O_CLOEXEC) != 0) return false;
  board =
      StartWine(arguments, run, BoardEnvironment(environment, run), port[1], run + "/board-errors");
  // While this process held the write end, the pipe could not reach its end, and ReadPort would
  // wait out its limit for a board that died early.
  close(port[1]);
  int listening = ReadPort(port[0], std::chrono::steady_clock::now() + defaultRunLimit);
  close(port[0]);
  callerFd = listening > 0 ? ConnectLoopback(listening) : -1;
  if (callerFd < 0) {
    ADD_FAILURE() << "the board gave no port to call: " << ReadWholeFile(run + "/board-errors");
    return false;
  }
  return true;
}

// Running into the deadline returns true, as the line is still up; callers that loop must
// therefore check the time themselves.
bool WineCall::PumpOnce(std::chrono::steady_clock::time_point deadline) {
  if (lineEnded) return false;
  struct pollfd readable = {callerFd, POLLIN, 0};
  if (!PollBefore(&readable, 1, deadline)) return true;
  char buffer[4096];
  ssize_t got = read(callerFd, buffer, sizeof buffer);
  if (got <= 0) {
    lineEnded = true;
    return false;
  }
  caller.append(buffer, static_cast<size_t>(got));
  screen.Feed(std::string_view(buffer, static_cast<size_t>(got)));
  return true;
}

bool WineCall::WaitForCaller(const std::string& text, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The screen is checked before any read, so text that is already shown succeeds at once, even
  // after the line has ended.
  while (screen.ScreenText().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline || !PumpOnce(deadline)) return false;
  }
  return true;
}

bool WineCall::WaitForPrompt(std::chrono::seconds limit) {
  return WaitForCaller("Any key to continue.", limit);
}

// Reads for the whole span even after a byte has come, and a line that ends counts as not quiet.
bool WineCall::CallerQuietFor(std::chrono::milliseconds span) {
  size_t before = caller.size();
  auto deadline = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < deadline && PumpOnce(deadline)) {
  }
  return caller.size() == before && !lineEnded;
}

void WineCall::CallerSends(std::string_view bytes) {
  // send works on sockets alone, so a pty takes write; MSG_NOSIGNAL turns a broken connection into
  // a failed assertion instead of a SIGPIPE that ends the test program.
  ASSERT_EQ(onComPort ? write(callerFd, bytes.data(), bytes.size())
                      : send(callerFd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(bytes.size()));
}

void WineCall::CallerHangsUp() {
  close(callerFd);
  callerFd = -1;
  // Keeps PumpOnce from polling the closed descriptor; WaitForEnd then goes straight to waiting
  // for the board.
  lineEnded = true;
}

long WineCall::DoorCpuTicks() const {
  std::string mark = runMark + run;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::string dir = entry.path().string();
    std::string command = ReadWholeFile(dir + "/cmdline");
    // The board's command line names kelvo.exe too, as an argument, so it is ruled out by its own
    // name.
    if (command.find("kelvo.exe") == std::string::npos ||
        command.find("kelvo-test-board") != std::string::npos) {
      continue;
    }
    std::string environment = ReadWholeFile(dir + "/environ");
    // Entries in environ end with a NUL; matching it too keeps run "/tmp/a1" from finding the door
    // of "/tmp/a12".
    if (environment.find(mark + '\0') == std::string::npos) continue;
    // Fields 14 and 15 of stat, after the command's parenthesis.
    std::string stat = ReadWholeFile(dir + "/stat");
    // The command name may itself hold spaces or parentheses, so counting starts after the last
    // one: the first field read is number 3, the state.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
      if (index == 14) user = std::stol(field);
      if (index == 15) system = std::stol(field);
    }
    return user + system;
  }
  return -1;
}

// A pty's master sees no end while the test holds the slave: it is read
// until the board has ended, and what is left after.
void WineCall::PumpUntilBoardEnds(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    struct pollfd ready[2] = {{callerFd, POLLIN, 0}, {board.pidFd, POLLIN, 0}};
    if (!PollBefore(ready, 2, deadline)) return;
    // A pidfd turns readable when its process ends.
    if (ready[1].revents != 0) break;
    if (!PumpOnce(deadline)) return;
  }
  // The board may have written just before it ended, so what is already waiting is taken, with a
  // zero timeout that never blocks.
  for (struct pollfd readable = {callerFd, POLLIN, 0}; poll(&readable, 1, 0) > 0;) {
    if (!PumpOnce(deadline)) return;
  }
}

ProcessEnd WineCall::WaitForEnd(std::chrono::seconds limit) {
  // One deadline covers both draining the line and waiting for the board, so the limit is not
  // spent twice.
  auto deadline = std::chrono::steady_clock::now() + limit;
  if (onComPort && callerFd >= 0) PumpUntilBoardEnds(deadline);
  while (!onComPort && std::chrono::steady_clock::now() < deadline && PumpOnce(deadline)) {
  }
  ProcessEnd end = e2e::WaitForEnd(board, deadline);
  // Tells the destructor that this board has been waited for already.
  board.pid = -1;
  console = ReadWholeFile(run + "/console");
  errors = ReadWholeFile(run + "/errors");
  boardErrors = ReadWholeFile(run + "/board-errors");
  return end;
}

}  // namespace e2e
