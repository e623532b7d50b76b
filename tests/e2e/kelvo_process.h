// Runs of the built kelvo binary in temporary node directories, as a BBS
// starts it: the node directory as the current directory, its own standard
// input and output, and an exit code at the end.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// File name to content.
using NodeFiles = std::map<std::string, std::string>;
// Variables set for kelvo on top of the test's environment, whose own KELVO_
// settings are left out.
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr std::chrono::seconds defaultRunLimit{30};

// What is left until deadline, in milliseconds for poll(); 0 once it has passed.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline);
// poll() on fds for what is left until deadline: true when one is ready;
// false on a timeout or an error, and at once when the deadline has passed.
bool PollBefore(struct pollfd* fds, nfds_t count, std::chrono::steady_clock::time_point deadline);

// A fresh temporary node directory holding files.
std::string MakeNodeDirectory(const NodeFiles& files);
void RemoveNodeDirectory(const std::string& directory);

// A test whose node directory, made into node, is removed at its end.
class NodeTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveNodeDirectory(node); }

  std::string node;
};
// The regular files of a directory; a symbolic link is listed with the text
// "-> " and its target and not followed.
NodeFiles ReadNodeDirectory(const std::string& directory);
// A file of the bundled sample node, examples/node/.
std::string SampleNodeFile(const std::string& name);
// Every byte of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// The test's environment without its KELVO_ settings, then environment's
// entries: what a started program gets, as NAME=value.
std::vector<std::string> KelvoEnvironment(const Environment& environment);

// The kelvo binary to run with environment: the one linked against the
// dynamic C library when environment preloads a library (libfaketime), which
// a static release binary would ignore; otherwise the built kelvo itself.
std::string KelvoProgram(const Environment& environment);

// What a standard descriptor of kelvo's may be instead of one of the test's:
// left closed (a board's ">&-"), or a pipe whose bytes the run captures.
constexpr int closedFd = -1;
constexpr int capturedFd = -2;

// kelvo started, in a session of its own, in directory with the given
// descriptors (or closedFd) as its standard input, output and error. Fails
// the test and gives pid -1 when it cannot start.
struct StartedKelvo {
  pid_t pid = -1;
  int pidFd = -1;  // readable once kelvo has ended
};
// arguments follow the program's name on its command line. With
// inputIsControllingTerminal the terminal on inputFd becomes kelvo's
// controlling terminal, as a login's is: its hang-up sends kelvo SIGHUP.
StartedKelvo StartKelvo(const std::string& directory, const Environment& environment, int inputFd,
                        int outputFd, int errorFd, const std::vector<std::string>& arguments = {},
                        bool inputIsControllingTerminal = false);

// The same for any program, its environment entries (NAME=value) given whole.
StartedKelvo StartProgram(std::string program, const std::vector<std::string>& arguments,
                          const std::string& directory, std::vector<std::string> entries,
                          int inputFd, int outputFd, int errorFd,
                          bool inputIsControllingTerminal = false);

// The descriptor numbers kelvo's own opens take, lowest first: those the
// test passes it none of (only a descriptor without close-on-exec is passed).
std::vector<int> NumbersKelvoOpensAs(int count);

struct ProcessEnd {
  int exitCode = -1;    // the exit code, or 128 + the signal that ended it
  bool killed = false;  // it outran its limit and was killed
  long wakeUps = -1;    // its voluntary context switches: how often it slept
};
// Waits for kelvo's end, at most until deadline, after which it is killed.
ProcessEnd WaitForEnd(StartedKelvo& kelvo, std::chrono::steady_clock::time_point deadline);

struct KelvoRun {
  int exitCode = -1;
  bool killed = false;
  std::string output;  // every byte of standard output
  std::string errors;  // standard error
  NodeFiles files;     // the node directory after the run
};

// kelvo in directory with standard input from /dev/null and both outputs
// captured through pipes.
KelvoRun RunKelvo(const std::string& directory, const Environment& environment = {},
                  std::chrono::seconds limit = defaultRunLimit,
                  const std::vector<std::string>& arguments = {});
// The same with each standard descriptor given: one of the test's, closedFd
// or capturedFd.
KelvoRun RunKelvoOn(const std::string& directory, const Environment& environment, int inputFd,
                    int outputFd, int errorFd, std::chrono::seconds limit = defaultRunLimit,
                    const std::vector<std::string>& arguments = {});

}  // namespace e2e
