// The built kelvo's ends with a remote caller: the caller's side going away
// and the board's SIGHUP (the carrier drops), SIGTERM, the SysOp's F9 and
// F10 typed on the keyboard's own pty, and a line that cannot be opened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/console/plain/cp437.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

using e2e::RemoteSession;

constexpr char prompt[] = "Any key to continue. ";
using e2e::carrierDropped;

class RemoteEnds : public e2e::NodeTest {};

enum CarrierLoss { callerClosesTcp, callerClosesPty, boardSendsSighup };

TEST_F(RemoteEnds, CarrierLostWhileTheDoorWaits) {
  for (CarrierLoss loss : {callerClosesTcp, callerClosesPty, boardSendsSighup}) {
    SCOPED_TRACE(loss);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    RemoteSession session;
    uint16_t port = 0;
    int listener = -1;
    e2e::PtyPair pty;
    if (loss == callerClosesPty) {
      pty = e2e::OpenPty();
      ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", pty.slavePath}}));
      session.WatchCaller(pty.master);
    } else {
      listener = e2e::ListenTcp(port);
      ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)}}));
      session.WatchCaller(e2e::AcceptWithin(listener));
    }
    ASSERT_TRUE(session.WaitForPrompt());
    if (loss == boardSendsSighup) {
      session.Signal(SIGHUP);
    } else {
      close(session.ReleaseCaller());
    }
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    EXPECT_TRUE(session.console.ends_with(carrierDropped))
        << testing::PrintToString(session.console);
    if (listener >= 0) close(listener);
    if (pty.slave >= 0) close(pty.slave);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The board's SIGTERM ends the door at once, and the caller's pty gets its
// modes back.
TEST_F(RemoteEnds, SigtermEndsAtOnceAndPutsTheLineBack) {
  node = e2e::MakeRemoteNode(e2e::majorCount);
  e2e::PtyPair pty = e2e::OpenPty();
  struct termios before;
  ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
  RemoteSession session;
  ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", pty.slavePath}}));
  session.WatchCaller(pty.master);
  ASSERT_TRUE(session.WaitForPrompt());
  session.Signal(SIGTERM);
  EXPECT_EQ(session.WaitForEnd().exitCode, 128 + SIGTERM);
  struct termios after;
  ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
  EXPECT_TRUE(e2e::SameModes(after, before))
      << "now    " << e2e::DescribeModes(after) << "\nbefore " << e2e::DescribeModes(before);
  close(pty.slave);
}

// The PC characters that text shows in UTF-8; false where it is no valid
// UTF-8 or shows a character that the PC has not.
bool PcCharactersOfUtf8(const std::string& text, std::string& characters) {
  for (size_t at = 0; at < text.size();) {
    uint8_t lead = static_cast<uint8_t>(text[at]);
    int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || at + length > text.size()) return false;
    uint32_t codePoint = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (int i = 1; i < length; ++i) {
      uint8_t next = static_cast<uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    if (length > 1 && codePoint < (length == 2 ? 0x80u : 0x800u)) return false;  // overlong
    uint8_t character = 0;
    if (!UnicodeToCp437(codePoint, character)) return false;
    characters += static_cast<char>(character);
    at += length;
  }
  return true;
}

// F9's burst: 8 to 22 characters from 33 to 254, then a bell. On a utf8:
// line each character is the one the PC shows, in UTF-8.
void ExpectLineNoise(const std::string& caller, bool utf8 = false) {
  size_t start = caller.find(prompt);
  ASSERT_NE(start, std::string::npos);
  std::string sent = caller.substr(start + sizeof prompt - 1);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), '\x07') << testing::PrintToString(sent);
  sent.pop_back();
  std::string noise;
  if (utf8) {
    ASSERT_TRUE(PcCharactersOfUtf8(sent, noise)) << testing::PrintToString(sent);
  } else {
    noise = sent;
  }
  EXPECT_GE(noise.size(), 8u);
  EXPECT_LE(noise.size(), 22u);
  for (char c : noise) {
    EXPECT_GE(static_cast<uint8_t>(c), 33);
    EXPECT_LE(static_cast<uint8_t>(c), 254);
  }
}

constexpr char f9[] = "\x1B[20~";
constexpr char f10[] = "\x1B[21~";

// F9 on a connection the door opened: the noise, then the connection closes.
// On a utf8: line the noise comes as the PC's characters in UTF-8.
TEST_F(RemoteEnds, F9OnTheSysopsKeyboardClosesTheDoorsConnection) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  for (const char* option : {"", "utf8:"}) {
    SCOPED_TRACE(option);
    bool utf8 = *option != '\0';
    node = e2e::MakeRemoteNode(e2e::minorCount);
    e2e::PtyPair keyboard = e2e::OpenPty();
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    e2e::Environment environment = e2e::FastClock();
    environment.push_back(
        {"KELVO_COM1", option + std::string("tcp:127.0.0.1:") + std::to_string(port)});
    environment.push_back({"KELVO_KEYBOARD", keyboard.slavePath});
    RemoteSession session;
    if (utf8) session.screen.UseUtf8OnLightBackground();
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(e2e::AcceptWithin(listener));
    ASSERT_TRUE(session.WaitForPrompt());
    ASSERT_EQ(write(keyboard.master, f9, sizeof f9 - 1), static_cast<ssize_t>(sizeof f9 - 1));
    EXPECT_TRUE(session.WaitUntil([&] { return session.callerClosed; }));
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    ExpectLineNoise(session.caller, utf8);
    close(listener);
    close(keyboard.master);
    close(keyboard.slave);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// F9 on an inherited socket: the board is asked to hang up through the
// hang-up file; its own copy of the socket is left as it was. F10 shows the
// notice and leaves the line up, with no hang-up file.
TEST_F(RemoteEnds, F9AndF10OnAnInheritedSocket) {
  if (!e2e::HaveFaketime()) GTEST_SKIP() << e2e::faketimeMissing;
  struct Case {
    const char* key;
    bool hangUp;
  } cases[] = {{f9, true}, {f10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hangUp ? "F9" : "F10");
    node = e2e::MakeRemoteNode(e2e::minorCount);
    e2e::PtyPair keyboard = e2e::OpenPty();
    e2e::SocketPair pair = e2e::OpenSocketPair();
    e2e::Environment environment = e2e::FastClock();
    environment.push_back({"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)});
    environment.push_back({"KELVO_KEYBOARD", keyboard.slavePath});
    environment.push_back({"KELVO_HANGUP_FILE", "hangup.now"});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(pair.callerEnd);
    ASSERT_TRUE(session.WaitForPrompt());
    ASSERT_EQ(write(keyboard.master, c.key, 5), 5);
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    EXPECT_EQ(std::filesystem::exists(node + "/hangup.now"), c.hangUp);
    if (c.hangUp) {
      ExpectLineNoise(session.caller);
    } else {
      EXPECT_EQ(session.screen.RowText(1), "The SysOp has terminated this program.");
      EXPECT_EQ(session.screen.RowText(2), "Please standby as control returns to the BBS.");
      EXPECT_EQ(session.caller.find("Current Player"), std::string::npos);
    }
    EXPECT_FALSE(session.callerClosed);
    int caller = session.ReleaseCaller();
    ASSERT_EQ(send(pair.doorEnd, "board", 5, 0), 5);
    char got[8] = {};
    EXPECT_EQ(recv(caller, got, sizeof got, 0), 5) << "the board still has its caller";
    close(caller);
    close(pair.doorEnd);
    close(keyboard.master);
    close(keyboard.slave);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// KELVO_HANGUP_FILE naming what is no regular file: a FIFO, a directory or a
// link there when the line opens is refused before anything is drawn; a FIFO
// made there after that, which nobody reads, does not hold F9's end, and the
// SysOp is told.
TEST_F(RemoteEnds, HangupFileThatIsNoRegularFile) {
  enum What : uint8_t { fifo, directory, link };
  struct Case {
    What what;
    bool beforeTheLine;
    const char* reason;
  } cases[] = {
      {fifo, true, "not a regular file"},
      {directory, true, "not a regular file"},
      {link, true, "a symbolic link, not a regular file"},
      {fifo, false, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.what) + (c.beforeTheLine ? " before the line opens" : " at F9"));
    node = e2e::MakeRemoteNode(e2e::minorCount);
    std::string path = node + "/hangup.now";
    auto make = [&] {
      switch (c.what) {
        case fifo:
          ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
          break;
        case directory:
          ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
          break;
        case link:
          ASSERT_EQ(symlink((node + "/elsewhere").c_str(), path.c_str()), 0);
          break;
      }
    };
    if (c.beforeTheLine) make();
    e2e::PtyPair keyboard = e2e::OpenPty();
    e2e::SocketPair pair = e2e::OpenSocketPair();
    e2e::Environment environment = {{"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)},
                                    {"KELVO_KEYBOARD", keyboard.slavePath},
                                    {"KELVO_HANGUP_FILE", "hangup.now"}};
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(pair.callerEnd);
    std::string message = "KELVO_HANGUP_FILE=hangup.now: " + std::string(c.reason);
    if (c.beforeTheLine) {
      EXPECT_EQ(session.WaitForEnd().exitCode, 5);
      EXPECT_TRUE(session.console.starts_with(message + "\r\n"))
          << testing::PrintToString(session.console);
      EXPECT_EQ(session.caller, "");
    } else {
      ASSERT_TRUE(session.WaitForPrompt());
      make();
      ASSERT_EQ(write(keyboard.master, f9, 5), 5);
      e2e::ProcessEnd end = session.WaitForEnd();
      EXPECT_FALSE(end.killed);
      EXPECT_EQ(end.exitCode, 0);
      EXPECT_TRUE(session.errors.starts_with(message)) << testing::PrintToString(session.errors);
    }
    EXPECT_FALSE(std::filesystem::exists(node + "/elsewhere"));
    for (int fd : {pair.doorEnd, keyboard.master, keyboard.slave}) close(fd);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// A listener that takes the connection and resets it at once (a bridge whose
// caller left in that moment) is one event with one end, run after run: the
// line opened and the carrier was lost, as for a caller who leaves a moment
// later; never a line that could not be opened.
TEST_F(RemoteEnds, ListenerThatResetsAtOnceIsACarrierLost) {
  for (int run = 0; run < 30; ++run) {
    SCOPED_TRACE(run);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    uint16_t port = 0;
    int listener = e2e::ListenTcp(port);
    std::thread resetter([listener] {
      int taken = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (taken < 0) return;
      struct linger reset = {1, 0};
      setsockopt(taken, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      close(taken);
    });
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "tcp:127.0.0.1:" + std::to_string(port)}}));
    EXPECT_EQ(session.WaitForEnd().exitCode, 0);
    EXPECT_TRUE(session.console.ends_with(carrierDropped))
        << testing::PrintToString(session.console);
    shutdown(listener, SHUT_RDWR);  // wakes the accept if kelvo never came
    resetter.join();
    close(listener);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// A line that cannot be opened ends the door before anything is drawn, with
// the setting, the line and the reason on standard error, which boards log,
// and on the console (here and there a file named by KELVO_CONSOLE), and a
// DOS error code. DOOR32.SYS, where a case gives it, is in the node.
TEST_F(RemoteEnds, ALineThatCannotBeOpened) {
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  close(listener);  // nobody listens there now
  std::string refused = "tcp:127.0.0.1:" + std::to_string(port);
  struct Case {
    std::string setting, reason;
    int exitCode;
    bool consoleFile;
    std::string door32;  // DOOR32.SYS's text, "" for none
  } cases[] = {
      {"/dev/kelvo-no-such-tty", "No such file or directory", 2, false, ""},
      {"/dev/kelvo-no-such-tty", "No such file or directory", 2, true, ""},
      {"/etc/hostname/tty", "Not a directory", 3, false, ""},
      {refused, "Connection refused", 2, false, ""},
      {"fd:987", "Bad file descriptor", 6, true, ""},
      {"tcp:localhost", "tcp: needs HOST:PORT", 3, false, ""},
      // 2^32 + 3: no descriptor 3 where a long has 32 bits.
      {"fd:4294967299", "fd: needs a descriptor number", 3, false, ""},
      {"", "an empty setting; unset it for the default, or give it a value", 3, false, ""},
      {"door32", "no DOOR32.SYS in NODE", 2, false, ""},
      {"Door32", "NODE/door32.sys line 2: 77 is not an open descriptor", 6, true, "2\r\n77\r\n"},
      {"door32", "NODE/DOOR32.SYS line 2: -1 is no descriptor, and line 1 says 2 (a telnet socket)",
       6, false, "2\n-1\n"},
      {"door32",
       "NODE/DOOR32.SYS line 2: 4294967299 is no descriptor, and line 1 says 2 (a telnet socket)",
       6, false, "2\n4294967299\n"},
      {"door32", "NODE/DOOR32.SYS line 2: 2 is not a socket, and line 1 says 2 (a telnet socket)",
       6, false, "2\n2\n"},
      {"door32", "NODE/DOOR32.SYS line 1: 4 is no kind of line (0 local, 1 serial, 2 telnet)", 3,
       false, "4\n5\n"},
      // Only a regular file holds DOOR32.SYS, as any drop file.
      {"door32:/dev/null", "/dev/null: not a regular file", 5, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + (c.consoleFile ? " with a console file" : "") + " " + c.door32);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    if (!c.door32.empty()) {
      bool lower = c.reason.find("door32.sys") != std::string::npos;
      std::ofstream(node + (lower ? "/door32.sys" : "/DOOR32.SYS"), std::ios::binary) << c.door32;
    }
    std::string reason = c.reason;
    if (size_t at = reason.find("NODE"); at != std::string::npos) reason.replace(at, 4, node);
    e2e::Environment environment = {{"KELVO_COM1", c.setting}};
    if (c.consoleFile) environment.push_back({"KELVO_CONSOLE", "console.txt"});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    EXPECT_EQ(session.WaitForEnd().exitCode, c.exitCode);
    std::string message = "KELVO_COM1=" + c.setting + ": " + reason;
    std::string console =
        c.consoleFile ? e2e::ReadNodeDirectory(node)["console.txt"] : session.console;
    EXPECT_TRUE(console.starts_with(message + "\r\n")) << testing::PrintToString(console);
    EXPECT_EQ(console.find("\x1B["), std::string::npos) << "nothing is drawn";
    EXPECT_EQ(console.find("Current Player"), std::string::npos);
    EXPECT_EQ(session.errors, message + "\n");
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// A descriptor the board never passed, whose number the door's own console
// file, reopened standard output or SysOp's keyboard took, is no line: the
// door refuses it as it does any descriptor that is not open, before anything
// is drawn, and kelvo --check says the same.
TEST_F(RemoteEnds, ADescriptorTheBoardNeverPassedIsNoLine) {
  std::vector<int> own = e2e::NumbersKelvoOpensAs(2);
  std::string first = std::to_string(own[0]), second = std::to_string(own[1]);
  e2e::PtyPair keyboard = e2e::OpenPty();
  struct Case {
    std::string setting, door32, reason;
    e2e::Environment more;
    bool consoleFile;
  } cases[] = {
      {"fd:" + first, "", "Bad file descriptor", {}, true},
      {"door32",
       "1\r\n" + first + "\r\n",
       "NODE/door32.sys line 2: " + first + " is not an open descriptor",
       {},
       true},
      {"fd:" + first, "", "Bad file descriptor", {}, false},
      {"fd:" + second, "", "Bad file descriptor", {{"KELVO_KEYBOARD", keyboard.slavePath}}, false},
      {"door32",
       "2\r\n" + second + "\r\n",
       "NODE/door32.sys line 2: " + second + " is not an open descriptor",
       {{"KELVO_KEYBOARD", keyboard.slavePath}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + " " + c.door32 + (c.consoleFile ? " with a console file" : ""));
    node = e2e::MakeRemoteNode(e2e::minorCount);
    if (!c.door32.empty()) std::ofstream(node + "/door32.sys", std::ios::binary) << c.door32;
    std::string reason = c.reason;
    if (size_t at = reason.find("NODE"); at != std::string::npos) reason.replace(at, 4, node);
    std::string message = "KELVO_COM1=" + c.setting + ": " + reason;
    e2e::Environment environment = c.more;
    environment.push_back({"KELVO_COM1", c.setting});
    e2e::KelvoRun check = e2e::RunKelvo(node, environment, e2e::defaultRunLimit, {"--check"});
    EXPECT_NE(check.output.find("problem: " + message + "\n"), std::string::npos) << check.output;
    if (c.consoleFile) environment.push_back({"KELVO_CONSOLE", "console.txt"});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    EXPECT_EQ(session.WaitForEnd().exitCode, 6);
    EXPECT_EQ(session.errors, message + "\n");
    std::string console =
        c.consoleFile ? e2e::ReadNodeDirectory(node)["console.txt"] : session.console;
    EXPECT_TRUE(console.starts_with(message + "\r\n")) << testing::PrintToString(console);
    EXPECT_EQ(console.find("\x1B["), std::string::npos) << "nothing is drawn";
    e2e::RemoveNodeDirectory(node);
  }
  close(keyboard.master);
  close(keyboard.slave);
  node.clear();
}

// A COM port's or the keyboard's path that names no device (a regular file,
// a directory) is refused before it is opened, with what it is, by the door
// and by kelvo --check alike: the door, often root, neither appends the
// caller's screen to a file nor reads it back as keys.
TEST_F(RemoteEnds, ADevicePathThatNamesNoDevice) {
  const std::string lineReason =
      ", not a device: a line is a serial port or a terminal (/dev/ttyS0, /dev/pts/7)";
  struct Case {
    std::string setting, value, reason;
  } cases[] = {
      {"KELVO_COM1", "NODE/line.txt", "a regular file" + lineReason},
      {"KELVO_COM1", "NODE", "a directory" + lineReason},
      {"KELVO_KEYBOARD", "NODE/line.txt",
       "a regular file, not a terminal: the SysOp's keys come from a terminal; none for no "
       "keyboard"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting + "=" + c.value);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    const std::string fileText = "the board's own file\n";
    std::ofstream(node + "/line.txt", std::ios::binary) << fileText;
    std::string value = c.value;
    value.replace(value.find("NODE"), 4, node);
    std::string message = c.setting + "=" + value + ": " + c.reason;
    e2e::SocketPair pair = e2e::OpenSocketPair();
    e2e::Environment environment = {{c.setting, value}};
    if (c.setting != "KELVO_COM1")
      environment.push_back({"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)});
    e2e::KelvoRun check = e2e::RunKelvo(node, environment, e2e::defaultRunLimit, {"--check"});
    EXPECT_NE(check.output.find("problem: " + message + "\n"), std::string::npos) << check.output;
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(pair.callerEnd);
    EXPECT_EQ(session.WaitForEnd().exitCode, 5);
    EXPECT_EQ(session.errors, message + "\n");
    EXPECT_TRUE(session.console.starts_with(message + "\r\n"))
        << testing::PrintToString(session.console);
    EXPECT_EQ(session.caller, "");
    EXPECT_EQ(e2e::ReadNodeDirectory(node)["line.txt"], fileText) << "the file as it was";
    close(pair.doorEnd);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

// The console and the keyboard: a setting that cannot be used is reported on
// standard error with its name and value, and on the console where there is
// one, before anything is drawn; keywords match in any case.
TEST_F(RemoteEnds, AConsoleOrKeyboardThatCannotBeUsed) {
  struct Case {
    e2e::Environment environment;
    std::string message;  // on standard error; "" for a clean run
    int exitCode;
    bool onConsole;
  } cases[] = {
      {{{"KELVO_KEYBOARD", "/dev/null"}},
       "KELVO_KEYBOARD=/dev/null: not a terminal: the SysOp's keys come from a terminal; none for "
       "no keyboard",
       5,
       true},
      {{{"KELVO_KEYBOARD", ""}},
       "KELVO_KEYBOARD=: an empty setting; unset it for the default, or give it a value",
       3,
       true},
      {{{"KELVO_CONSOLE", ""}},
       "KELVO_CONSOLE=: an empty setting; unset it for the default, or give it a value",
       3,
       false},
      {{{"KELVO_CONSOLE", "/nonexistent/console"}},
       "KELVO_CONSOLE=/nonexistent/console: No such file or directory",
       2,
       false},
      {{{"KELVO_HANGUP_FILE", ""}},
       "KELVO_HANGUP_FILE=: an empty setting; unset it for the default, or give it a value",
       3,
       true},
      {{{"KELVO_CONSOLE", "NONE"}, {"KELVO_KEYBOARD", "None"}}, "", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    node = e2e::MakeRemoteNode(e2e::minorCount);
    e2e::SocketPair pair = e2e::OpenSocketPair();
    e2e::Environment environment = c.environment;
    environment.push_back({"KELVO_COM1", "FD:" + std::to_string(pair.doorEnd)});
    RemoteSession session;
    ASSERT_TRUE(session.Start(node, environment));
    session.WatchCaller(pair.callerEnd);
    if (c.message.empty()) {
      ASSERT_TRUE(session.WaitForPrompt()) << session.errors;
      session.CallerSends("x");
      EXPECT_EQ(session.WaitForEnd().exitCode, 0);
      EXPECT_EQ(session.console, "") << "none in any case";
      EXPECT_EQ(session.errors, "");
      EXPECT_FALSE(std::filesystem::exists(node + "/NONE"));
    } else {
      EXPECT_EQ(session.WaitForEnd().exitCode, c.exitCode);
      EXPECT_EQ(session.errors, c.message + "\n");
      EXPECT_EQ(session.console, c.onConsole ? c.message + "\r\n" : "");
      EXPECT_EQ(session.caller, "") << "nothing reaches the caller";
    }
    close(pair.doorEnd);
    e2e::RemoveNodeDirectory(node);
  }
  node.clear();
}

}  // namespace
