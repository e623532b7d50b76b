// KELVO_COM1=door32: the built kelvo takes its caller's line from the
// DOOR32.SYS that the board wrote, for each way the boards hand it over: a
// socket by descriptor, a serial line or pty by descriptor, standard input
// and output (kind 0, and Mystic's handle on Unix), and a raw telnet socket.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

using e2e::closing;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Left open across exec, as a board leaves the caller's descriptor.
void Inherit(int fd) {
  fcntl(fd, F_SETFD, 0);
}

class Door32Lines : public ::testing::Test {
 protected:
  void SetUp() override { node = e2e::MakeRemoteNode(e2e::minorCount); }
  void TearDown() override {
    e2e::RemoveNodeDirectory(node);
    e2e::RemoveNodeDirectory(elsewhere);
  }

  void ExpectScreenThenOneKeyEnds(RemoteSession& session, const std::string& key = "x") {
    ASSERT_TRUE(session.WaitForPrompt()) << session.errors;
    e2e::ExpectMilestoneScreen(session.screen, e2e::minorCount);
    EXPECT_EQ(session.caller.find("Current Player"), std::string::npos);
    session.CallerSends(key);
    e2e::ProcessEnd end = session.WaitForEnd();
    EXPECT_EQ(end.exitCode, 0) << session.errors;
    EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(session.caller);
    EXPECT_EQ(session.errors, "");
  }

  // KELVO_COM1=door32 with the caller's pty as the door's standard input and
  // output, where a kind 0 DOOR32.SYS puts the caller.
  void ExpectTheCallerOnStandardInputAndOutput() {
    e2e::PtyPair pty = e2e::OpenPty();
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "door32"}}, pty.slave, pty.slave));
    session.WatchCaller(pty.master);
    ExpectScreenThenOneKeyEnds(session);
    close(pty.slave);
  }

  std::string node;
  std::string elsewhere;
};

// Synchronet's socket I/O: kind 2 and the descriptor of a socket that it
// has already decoded; door32.sys in lower case with LF line ends. The board
// still has its caller afterwards.
TEST_F(Door32Lines, SocketByDescriptor) {
  e2e::SocketPair pair = e2e::OpenSocketPair();
  WriteFile(node + "/door32.sys", "2\n" + std::to_string(pair.doorEnd) + "\n38400\nSynchronet\n");
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "door32"}}));
  session.WatchCaller(pair.callerEnd);
  ExpectScreenThenOneKeyEnds(session);
  int caller = session.ReleaseCaller();
  ASSERT_EQ(send(pair.doorEnd, "board", 5, 0), 5);
  char got[8] = {};
  EXPECT_EQ(recv(caller, got, sizeof got, 0), 5) << "the board's copy still reaches the caller";
  close(caller);
  close(pair.doorEnd);
}

// Kind 1, a serial line (here a pty) by descriptor, with DOOR32.SYS where
// door32:PATH says, CR LF line ends.
TEST_F(Door32Lines, SerialLineByDescriptorInAnotherDirectory) {
  elsewhere = e2e::MakeNodeDirectory({});
  e2e::PtyPair pty = e2e::OpenPty();
  Inherit(pty.slave);
  WriteFile(elsewhere + "/DOOR32.SYS", "1\r\n" + std::to_string(pty.slave) + "\r\n19200\r\n");
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "door32:" + elsewhere}}));
  session.WatchCaller(pty.master);
  ExpectScreenThenOneKeyEnds(session);
  close(pty.slave);
}

// Kind 0 (Synchronet's and WWIV's standard I/O) and Mystic's handle on Unix
// (1: standard output) both put the caller on standard input and output; the
// console then goes nowhere.
TEST_F(Door32Lines, StandardInputAndOutput) {
  for (const char* text : {"0\n-1\n", "2\r\n1\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(text));
    WriteFile(node + "/DOOR32.SYS", text);
    ExpectTheCallerOnStandardInputAndOutput();
  }
}

// DOOR32.SYS is found as every drop file is: only a regular file counts, the
// name as written first, then the first other case in byte order. The file
// the door must take says kind 0 (standard I/O); every other names no line.
TEST_F(Door32Lines, FoundAsTheOtherDropFilesAre) {
  struct Case {
    const char* what;
    std::vector<std::string> others;  // "/" at the end: a directory, "|": a named pipe
    std::string taken;
  } cases[] = {
      {"a directory of the name as written", {"DOOR32.SYS/"}, "door32.sys"},
      {"a named pipe of the name as written", {"DOOR32.SYS|"}, "door32.sys"},
      {"other cases, in byte order", {"door32.sys", "dOOR32.sys"}, "Door32.Sys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::RemoveNodeDirectory(node);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    for (std::string name : c.others) {
      char kind = name.back();
      if (kind == '/' || kind == '|') name.pop_back();
      std::string path = node + "/" + name;
      if (kind == '/') {
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
      } else if (kind == '|') {
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      } else {
        WriteFile(path, "2\r\n-1\r\n");
      }
    }
    WriteFile(node + "/" + c.taken, "0\r\n0\r\n");
    ExpectTheCallerOnStandardInputAndOutput();
  }
}

// Magicka and Maximus hand over the raw client socket. With telnet:door32
// the line is telnet from the start; with a plain door32 it is recognised by
// the client's negotiation, and the console says so at the end. Either way
// the negotiation is taken out, the FFh in the board's name is sent twice and
// the telnet Enter (CR NUL) is the key.
TEST_F(Door32Lines, RawTelnetSocket) {
  for (std::string setting : {"telnet:door32", "door32"}) {
    SCOPED_TRACE(setting);
    e2e::RemoveNodeDirectory(node);
    node = e2e::MakeRemoteNode(e2e::minorCount, "the Sample Board\xFF");
    e2e::SocketPair pair = e2e::OpenSocketPair();
    WriteFile(node + "/door32.sys", "2\r\n" + std::to_string(pair.doorEnd) + "\r\n");
    ASSERT_EQ(send(pair.callerEnd, "\xFF\xFD\x01\xFF\xFB\x18", 6, 0), 6);
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", setting}}));
    close(pair.doorEnd);
    session.WatchCaller(pair.callerEnd);
    ASSERT_TRUE(session.WaitForPrompt()) << session.errors;
    EXPECT_NE(session.caller.find("the Sample Board\xFF\xFF 500 times."), std::string::npos)
        << testing::PrintToString(session.caller);
    session.CallerSends(std::string("\r\0", 2));
    EXPECT_EQ(session.WaitForEnd().exitCode, 0) << session.errors;
    EXPECT_TRUE(session.caller.ends_with(closing)) << testing::PrintToString(session.caller);
    std::string note =
        "KELVO_COM1=door32: the caller's line is a telnet connection; "
        "KELVO_COM1=telnet:door32 says so from the start\r\n";
    EXPECT_EQ(session.console.ends_with(note), setting == "door32")
        << testing::PrintToString(session.console);
  }
}

}  // namespace
