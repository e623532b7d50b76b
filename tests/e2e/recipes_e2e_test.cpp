// The recipes of docs/bbs-integration.md, each started the way its board
// starts a door: the board's door entry with its macros filled in, the
// working directory, environment and descriptors it gives, and DOOR.SYS as
// that board writes it, where it writes it. The wrapper runs kelvo-sfdoors
// and kelvo; the caller's terminal shows the screen and one key ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/board_door.h"
#include "tests/e2e/pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using e2e::BoardDoor;
using e2e::BoardStart;
using e2e::DoorStdio;
using e2e::ReadWholeFile;

const std::string source = KELVO_SOURCE_DIR;
using e2e::closing;

// Replaces every "from" with "to", in the order given.
std::string Filled(std::string text,
                   const std::vector<std::pair<std::string, std::string>>& macros) {
  for (const auto& [from, to] : macros) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What a board's machine holds for these recipes: the wrapper where the
// recipes install it, Kelvo's node directory with the board's ZAKELVO.CFG
// linked in, and the board's own directories.
class Recipes : public ::testing::Test {
 protected:
  void SetUp() override {
    root = e2e::MakeNodeDirectory({});
    fs::create_directories(root + "/usr/local/bin");
    fs::copy_file(source + "/examples/boards/kelvo-node.sh", root + "/usr/local/bin/kelvo-node.sh");
    fs::create_directories(root + "/var/lib/kelvo/node1");
    fs::create_symlink(source + "/examples/ZAKELVO.CFG", root + "/var/lib/kelvo/node1/ZAKELVO.CFG");
  }
  void TearDown() override { e2e::RemoveNodeDirectory(root); }

  // The door entry as the recipe gives it, with the install paths under root.
  std::string Entry(const std::string& entry) {
    EXPECT_NE(ReadWholeFile(source + "/docs/bbs-integration.md").find(entry), std::string::npos)
        << "docs/bbs-integration.md does not give: " << entry;
    return Filled(entry, {{"/usr/local/bin/", root + "/usr/local/bin/"},
                          {"/var/lib/kelvo/", root + "/var/lib/kelvo/"}});
  }

  // The board writes the fixture's DOOR.SYS as name in dir.
  std::string BoardWrites(const std::string& fixture, const std::string& dir,
                          const std::string& name) {
    fs::create_directories(root + dir);
    std::string path = root + dir + "/" + name;
    fs::copy_file(source + "/tests/fixtures/sfdoors/" + fixture, path);
    return path;
  }

  // The screen for the caller named on DOOR.SYS line 10 and its count on
  // line 16, then one key and the end; the password stayed in DOOR.SYS.
  void ExpectScreenThenOneKeyEnds(BoardDoor& door, const std::string& name,
                                  const std::string& count, const std::string& password) {
    ASSERT_TRUE(door.WaitForPrompt());
    EXPECT_EQ(door.screen.RowText(1), "  " + std::string(75, '\xDB'));
    EXPECT_EQ(door.screen.RowText(8), "    " + name + ":");
    EXPECT_EQ(door.screen.RowText(9),
              "    You have logged on to the Cave of Echoes BBS " + count + " times.");
    EXPECT_EQ(door.caller.find("Current Player"), std::string::npos) << "the console's status line";
    door.CallerSends("x");
    e2e::ProcessEnd end = door.WaitForEnd();
    EXPECT_EQ(end.exitCode, 0) << door.errors;
    std::string node = root + "/var/lib/kelvo/node1/";
    EXPECT_TRUE(fs::is_symlink(node + "DOOR.SYS"));
    std::string sfDoors = ReadWholeFile(node + "SFDoors.Dat");
    EXPECT_NE(sfDoors.find("\r\n" + name + "\r\n"), std::string::npos) << sfDoors;
    EXPECT_EQ(sfDoors.find(password), std::string::npos);
    EXPECT_EQ(ReadWholeFile(node + "kelvo-node.log"), "");
    EXPECT_FALSE(fs::exists(node + "KELVOERR.LOG"));
  }

  std::string root;
};

// Native, Standard I/O: the node directory's DOOR.SYS with LF line ends; the
// command on a new pty in its cooked modes, stderr to the board's log.
TEST_F(Recipes, SynchronetStandardIo) {
  BoardWrites("synchronet/DOOR.SYS", "/sbbs/node1", "DOOR.SYS");
  std::string nodeDir = root + "/sbbs/node1/";
  BoardStart start;
  start.argv = Words(
      Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%# %n stdio %nhangup.now"),
             {{"%#", "1"}, {"%n", nodeDir}}));
  start.workDir = root + "/var/lib/kelvo";
  start.environment = {{"TERM", "ansi-bbs"}, {"SBBSNODE", nodeDir}, {"SBBSNNUM", "1"}};
  start.stdio = DoorStdio::pty;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Ada Lovelace", "1000", "hunter2");
  EXPECT_EQ(door.errors, "");
}

// Native, Socket I/O: a copy of the pass-through socket, telnet already
// decoded, by number (%H), standard input and output on /dev/null. The board
// still has its caller afterwards, and a 0xFF sent reaches it once.
TEST_F(Recipes, SynchronetSocketIo) {
  BoardWrites("synchronet/DOOR.SYS", "/sbbs/node1", "DOOR.SYS");
  std::string nodeDir = root + "/sbbs/node1/";
  e2e::SocketPair socket = e2e::OpenSocketPair();
  BoardStart start;
  start.argv = Words(
      Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%# %n fd:%H %nhangup.now"),
             {{"%#", "1"}, {"%n", nodeDir}, {"%H", std::to_string(socket.doorEnd)}}));
  start.workDir = root + "/var/lib/kelvo";
  start.environment = {{"SBBSNODE", nodeDir}, {"SBBSNNUM", "1"}};
  start.stdio = DoorStdio::nothing;
  start.inheritedFd = socket.doorEnd;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  door.WatchCaller(socket.callerEnd);
  ExpectScreenThenOneKeyEnds(door, "Ada Lovelace", "1000", "hunter2");
  ASSERT_EQ(send(socket.doorEnd, "board", 5, 0), 5);
  char got[8] = {};
  EXPECT_EQ(recv(socket.callerEnd, got, sizeof got, 0), 5) << "the board's copy still reaches";
  close(socket.callerEnd);
  close(socket.doorEnd);
}

// The boards that hand the line over in DOOR32.SYS, beside DOOR.SYS.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Mystic on Unix: DOOR32.SYS with the handle 1, standard output, beside
// DOOR.SYS in temp1/; the data line through /bin/sh on the caller's stdio.
TEST_F(Recipes, MysticDoor32) {
  BoardWrites("mystic/DOOR.SYS", "/mystic/temp1", "DOOR.SYS");
  WriteText(root + "/mystic/temp1/DOOR32.SYS", "2\n1\n38400\nMystic BBS\n12\n");
  BoardStart start;
  start.argv = {"/bin/sh", "-c",
                Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%3 %P door32"),
                       {{"%3", "1"}, {"%P", root + "/mystic/temp1/"}})};
  start.workDir = root + "/mystic";
  start.stdio = DoorStdio::pipes;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Grace Hopper", "100", "cobol59");
  EXPECT_TRUE(fs::is_symlink(root + "/var/lib/kelvo/node1/DOOR32.SYS"));
}

// WWIV on Unix: door32.sys, line 1 always 0, its path as %E; the command on a pty.
TEST_F(Recipes, WwivDoor32) {
  std::string doorSys = BoardWrites("wwiv/door.sys", "/wwiv/e/1/temp", "door.sys");
  std::string door32 = root + "/wwiv/e/1/temp/door32.sys";
  WriteText(door32, "0\n0\n38400\nWWIV\n42\n");
  BoardStart start;
  start.argv = {"/bin/sh", "-c",
                Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%N %R door32:%E"),
                       {{"%N", "1"}, {"%R", doorSys}, {"%E", door32}})};
  start.workDir = root + "/wwiv";
  start.stdio = DoorStdio::pty;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Alan Turing", "2000", "\r\nX\r\n");
}

// Magicka: doors.ini's Command, the script the recipe gives, run with the node
// and the socket; door.sys and door32.sys (CR LF) in node1/; the raw socket
// by number in door32.sys, standard input and output not the caller's.
TEST_F(Recipes, MagickaSocketInheritance) {
  Entry("Command = /usr/local/bin/kelvo-magicka.sh");
  std::string script = Entry(
      "#!/bin/sh\n"
      "    exec /usr/local/bin/kelvo-node.sh /var/lib/kelvo/node$1 /home/bbs/magicka/node$1 "
      "telnet:door32\n");
  script = Filled(script, {{"    ", ""}, {"/home/bbs/", root + "/home/bbs/"}});
  std::string scriptPath = root + "/usr/local/bin/kelvo-magicka.sh";
  WriteText(scriptPath, script);
  fs::permissions(scriptPath, fs::perms::owner_all);
  e2e::SocketPair socket = e2e::OpenSocketPair();
  BoardWrites("magicka/door.sys", "/home/bbs/magicka/node1", "door.sys");
  WriteText(root + "/home/bbs/magicka/node1/door32.sys",
            "2\r\n" + std::to_string(socket.doorEnd) + "\r\n38400\r\nMagicka BBS\r\n");
  BoardStart start;
  start.argv = {scriptPath, "1", std::to_string(socket.doorEnd)};
  start.workDir = root + "/home/bbs/magicka";
  start.stdio = DoorStdio::nothing;
  start.inheritedFd = socket.doorEnd;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ASSERT_EQ(write(socket.callerEnd, "\xFF\xFD\x01\xFF\xFB\x18", 6), 6);
  door.WatchCaller(socket.callerEnd);
  ExpectScreenThenOneKeyEnds(door, "Barbara Liskov", "600", "clu1974");
  EXPECT_EQ(door.caller.find("\xFF\xFD"), std::string::npos) << "the negotiation never shown";
  close(socket.callerEnd);
  close(socket.doorEnd);
}

// Maximus NG's xtern_door32: the arguments through /bin/sh -c, the session's
// socket kept open, Door.Sys (COM0: for every caller) and door32.sys in
// node01/, standard input and output left as the board's.
TEST_F(Recipes, MaximusDoor32) {
  std::string arguments = Entry(
      "arguments = \"/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node1 "
      "/opt/maximus/run/tmp/node01 telnet:door32\"");
  arguments = Filled(arguments.substr(13, arguments.size() - 14), {{"/opt/", root + "/opt/"}});
  e2e::SocketPair socket = e2e::OpenSocketPair();
  BoardWrites("maximus/Door.Sys", "/opt/maximus/run/tmp/node01", "Door.Sys");
  WriteText(root + "/opt/maximus/run/tmp/node01/door32.sys",
            "2\n" + std::to_string(socket.doorEnd) + "\n38400\nMaximus\n");
  BoardStart start;
  start.argv = {"/bin/sh", "-c", arguments};
  start.workDir = root + "/opt/maximus";
  start.stdio = DoorStdio::nothing;
  start.inheritedFd = socket.doorEnd;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ASSERT_EQ(write(socket.callerEnd, "\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0", 12), 12);
  door.WatchCaller(socket.callerEnd);
  ExpectScreenThenOneKeyEnds(door, "Edsger Dijkstra", "4000", "goto");
  close(socket.callerEnd);
  close(socket.doorEnd);
}

// ENiGMA½ before its fix: DOOR32.SYS with kind 2 and handle -1. The door ends
// before the caller sees anything, and the wrapper's log names the file, the
// line and the value.
TEST_F(Recipes, EnigmaOldDoor32WithNoHandle) {
  std::string dropFile = BoardWrites("enigma/DOOR.SYS", "/enigma-bbs/drop/node1", "DOOR.SYS");
  WriteText(root + "/enigma-bbs/drop/node1/DOOR32.SYS", "2\r\n-1\r\n57600\r\nENiGMA\r\n");
  std::string cmd = Entry("cmd: /usr/local/bin/kelvo-node.sh").substr(5);
  BoardStart start;
  start.argv = {cmd, root + "/var/lib/kelvo/node1", dropFile, "door32"};
  start.workDir = fs::path(cmd).parent_path().string();
  start.stdio = DoorStdio::pty;
  start.stderrOnStdio = true;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  e2e::ProcessEnd end = door.WaitForEnd();
  EXPECT_EQ(end.exitCode, 6);
  EXPECT_EQ(door.caller.find("\x1B["), std::string::npos) << "nothing drawn";
  std::string log = ReadWholeFile(root + "/var/lib/kelvo/node1/kelvo-node.log");
  EXPECT_NE(log.find(Entry("KELVO_COM1=door32: /var/lib/kelvo/node1/DOOR32.SYS line 2: -1 is no "
                           "descriptor, and line 1 says 2 (a telnet socket)")),
            std::string::npos)
      << log;
}

// LINE takes DOOR32.SYS after utf8: and telnet:, in any case, as the door's
// settings do, and the wrapper links the file the door would take: only a
// regular file, the name as written first. door32:PATH names the board's own
// file, so nothing is linked. Each run meets ENiGMA½'s old handle, so the log
// says which file the door read.
TEST_F(Recipes, TheWrapperLinksDoor32SysForEachFormOfLine) {
  struct Case {
    std::string line;
    std::vector<std::string> directories;  // entries of these names beside the board's file
    int exitCode;
    std::string logged;
  } cases[] = {
      {"door32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"DOOR32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"Telnet:Door32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"utf8:door32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"UTF8:door32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"utf8:telnet:door32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"Utf8:TELNET:DOOR32", {}, 6, "NODE/DOOR32.SYS line 2: -1"},
      {"utf8:door32:DROP/door32.sys", {}, 6, "DROP/door32.sys line 2: -1"},
      {"telnet:utf8:door32", {}, 3, "utf8: goes before telnet:"},
      {"door32", {"DOOR32.SYS", "Door32.Sys"}, 6, "NODE/DOOR32.SYS line 2: -1"},
  };
  std::string drop = root + "/enigma-bbs/drop/node1";
  std::string dropFile = BoardWrites("enigma/DOOR.SYS", "/enigma-bbs/drop/node1", "DOOR.SYS");
  std::string node = root + "/var/lib/kelvo/node1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    for (const char* name : {"DOOR32.SYS", "Door32.Sys", "door32.sys"}) {
      fs::remove_all(drop + "/" + name);
    }
    for (const std::string& name : c.directories) fs::create_directory(drop + "/" + name);
    WriteText(drop + "/door32.sys", "2\r\n-1\r\n57600\r\nENiGMA\r\n");
    fs::remove(node + "/kelvo-node.log");
    std::string line = Filled(c.line, {{"DROP", drop}});
    BoardStart start;
    start.argv = {root + "/usr/local/bin/kelvo-node.sh", node, dropFile, line};
    start.stdio = DoorStdio::pty;
    BoardDoor door;
    ASSERT_TRUE(door.Start(start));
    EXPECT_EQ(door.WaitForEnd().exitCode, c.exitCode);
    EXPECT_EQ(door.caller.find("\x1B["), std::string::npos) << "nothing drawn";
    std::string log = ReadWholeFile(node + "/kelvo-node.log");
    std::string logged =
        "KELVO_COM1=" + line + ": " + Filled(c.logged, {{"NODE", node}, {"DROP", drop}});
    EXPECT_NE(log.find(logged), std::string::npos) << log;
  }
}

// abracadabra: DOOR.SYS with CR LF in the drop-file directory's node1/; the
// command on a pty (node-pty), in the directory of the command.
struct Abracadabra {
  std::string cmd;
  std::vector<std::string> args;
};

TEST_F(Recipes, EnigmaStdio) {
  std::string dropFile = BoardWrites("enigma/DOOR.SYS", "/enigma-bbs/drop/node1", "DOOR.SYS");
  std::string cmd = Entry("cmd: /usr/local/bin/kelvo-node.sh").substr(5);
  Entry("args: [ \"/var/lib/kelvo/node{node}\", \"{dropFilePath}\", \"stdio\" ]");
  BoardStart start;
  start.argv = {cmd, root + "/var/lib/kelvo/node1", dropFile, "stdio"};
  start.workDir = fs::path(cmd).parent_path().string();
  start.stdio = DoorStdio::pty;
  start.stderrOnStdio = true;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Margaret Hamilton", "3000", "NOPE");
}

// abracadabra with io: socket: the board listens on loopback and the door
// connects to it; the door's pty is not the caller.
TEST_F(Recipes, EnigmaSocket) {
  std::string dropFile = BoardWrites("enigma/DOOR.SYS", "/enigma-bbs/drop/node1", "DOOR.SYS");
  std::string cmd = Entry("cmd: /usr/local/bin/kelvo-node.sh").substr(5);
  Entry("args: [ \"/var/lib/kelvo/node{node}\", \"{dropFilePath}\", \"tcp:127.0.0.1:{srvPort}\" ]");
  uint16_t port = 0;
  int listener = e2e::ListenTcp(port);
  BoardStart start;
  start.argv = {cmd, root + "/var/lib/kelvo/node1", dropFile,
                "tcp:127.0.0.1:" + std::to_string(port)};
  start.workDir = fs::path(cmd).parent_path().string();
  start.stdio = DoorStdio::pty;
  start.stderrOnStdio = true;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  int caller = e2e::AcceptWithin(listener);
  ASSERT_GE(caller, 0);
  door.WatchCaller(caller);
  ExpectScreenThenOneKeyEnds(door, "Margaret Hamilton", "3000", "NOPE");
  close(caller);
  close(listener);
}

// Menu command DD: DOOR.SYS with LF in temp1/; the data line through /bin/sh
// with standard input and output to the caller.
TEST_F(Recipes, Mystic) {
  BoardWrites("mystic/DOOR.SYS", "/mystic/temp1", "DOOR.SYS");
  BoardStart start;
  start.argv = {"/bin/sh", "-c",
                Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%3 %P stdio"),
                       {{"%3", "1"}, {"%P", root + "/mystic/temp1/"}})};
  start.workDir = root + "/mystic";
  start.stdio = DoorStdio::pipes;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Grace Hopper", "100", "cobol59");
}

// Chain with exec mode STDIO: door.sys, lower case with LF, in the
// instance's temp directory; the command on a pty.
TEST_F(Recipes, Wwiv) {
  std::string doorSys = BoardWrites("wwiv/door.sys", "/wwiv/e/1/temp", "door.sys");
  BoardStart start;
  start.argv = {"/bin/sh", "-c",
                Filled(Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%N %R stdio"),
                       {{"%N", "1"}, {"%R", doorSys}})};
  start.workDir = root + "/wwiv";
  start.stdio = DoorStdio::pty;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ExpectScreenThenOneKeyEnds(door, "Alan Turing", "2000", "\r\nX\r\n");
}

// DOSEMU opens the board's COM port device without blocking and sets the
// modes of its emulated UART: raw, 8 bits, no modem control, no hang-up on
// close. Returns them.
struct termios HoldAsDosemu(int device) {
  fcntl(device, F_SETFL, fcntl(device, F_GETFL) | O_NONBLOCK);
  struct termios modes = {};
  tcgetattr(device, &modes);
  modes.c_cflag =
      (modes.c_cflag & ~(CSIZE | PARENB | CSTOPB | HUPCL | CRTSCTS)) | CS8 | CLOCAL | CREAD;
  modes.c_iflag = IGNBRK | IGNPAR;
  modes.c_oflag = 0;
  modes.c_lflag = 0;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  tcsetattr(device, TCSANOW, &modes);
  tcgetattr(device, &modes);
  return modes;
}

// Up to count bytes from fd, waiting at most defaultRunLimit for them.
std::string ReadWithin(int fd, size_t count) {
  std::string got;
  auto deadline = std::chrono::steady_clock::now() + e2e::defaultRunLimit;
  while (got.size() < count) {
    struct pollfd ready = {fd, POLLIN, 0};
    if (!e2e::PollBefore(&ready, 1, deadline)) break;
    char buffer[64];
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

// A DOS board under DOSEMU: DOOR.SYS (CR LF, Ctrl-Z) in its node directory as
// Linux sees the DOSEMU drive; the board's COM1 a pty slave that DOSEMU holds
// open in its raw modes, the caller on the master; KELVO.BAT's UNIX line run
// as DOSEMU runs it, with DOSEMU's environment and working directory and its
// standard I/O, which is not the caller: dosemu2's pty in a session of its own
// (the door's console and keyboard), else pipes. The door.sys that DOSEMU
// created, or a DOOR.SYS that was there before beside the board's SFDOORS.DAT
// from an earlier caller, which the door must not show.
TEST_F(Recipes, DosBoardUnderDosemu) {
  struct Case {
    const char* what;
    const char* doorSysName;
    DoorStdio stdio;
    bool boardsOldSfDoors;
  } cases[] = {
      {"dosemu2", "door.sys", DoorStdio::pty, false},
      {"pipes", "DOOR.SYS", DoorStdio::pipes, true},
  };
  const std::string kelvoBat =
      "UNIX /usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%1 "
      "/home/bbs/.dosemu/drive_c/bbs/node%1 /var/lib/kelvo/node%1/line";
  EXPECT_LE(Filled(kelvoBat, {{"%1", "99"}}).size() - std::string("UNIX").size(), 126u)
      << "beyond DOS's command line";
  std::vector<std::string> unixLine =
      Words(Filled(Entry(kelvoBat), {{"%1", "1"}, {"/home/bbs/", root + "/home/bbs/"}}));
  ASSERT_EQ(unixLine.size(), 5u);
  std::string boardNode = "/home/bbs/.dosemu/drive_c/bbs/node1";
  std::string line = root + "/var/lib/kelvo/node1/line";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root + boardNode);
    BoardWrites("dosemu/door.sys", boardNode, c.doorSysName);
    if (c.boardsOldSfDoors) {
      std::ofstream(root + boardNode + "/sfdoors.dat", std::ios::binary)
          << "12\r\nGRACE HOPPER\r\n\r\nGRACE\r\n19200\r\n1\r\n30\r\n";
    }
    e2e::PtyPair com1 = e2e::OpenPty();
    struct termios dosemuModes = HoldAsDosemu(com1.slave);
    fs::remove(line);
    fs::create_symlink(com1.slavePath, line);

    BoardStart start;
    start.argv.assign(unixLine.begin() + 1, unixLine.end());
    start.workDir = root + "/home/bbs";
    start.environment = {{"HOME", root + "/home/bbs"}, {"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
    start.stdio = c.stdio;
    start.stderrOnStdio = c.stdio == DoorStdio::pty;
    BoardDoor door;
    ASSERT_TRUE(door.Start(start));
    door.WatchCaller(com1.master);
    ExpectScreenThenOneKeyEnds(door, "KATHERINE JOHNSON", "500", "REDSTONE");
    EXPECT_NE(door.stdoutBytes.find("Current Player : KATHERINE JOHNSON"), std::string::npos)
        << "the local console on DOSEMU's screen";

    struct termios after = {};
    tcgetattr(com1.slave, &after);
    EXPECT_TRUE(e2e::SameModes(after, dosemuModes))
        << "now    " << e2e::DescribeModes(after) << "\nDOSEMU " << e2e::DescribeModes(dosemuModes);
    if (c.stdio == DoorStdio::pty) {
      EXPECT_TRUE(e2e::SameModes(door.StdioModesNow(), door.StdioModesBefore()))
          << "DOSEMU's pty: " << e2e::DescribeModes(door.StdioModesNow());
    }
    // The door's last bytes can still be on their way through the pty when
    // its end is seen: read them off first, or they come before the board's.
    EXPECT_TRUE(door.WaitUntil([&] { return door.caller.ends_with(closing); }))
        << testing::PrintToString(door.caller);
    ASSERT_EQ(write(com1.slave, "board", 5), 5);
    std::string board = ReadWithin(com1.master, 5);
    EXPECT_EQ(board, "board") << "the board still reaches its caller";
    close(com1.master);
    close(com1.slave);
  }
}

// A board that wrote no DOOR.SYS: the caller goes back at once, having seen
// nothing, and the log says why.
TEST_F(Recipes, NoDropFileSendsTheCallerBack) {
  fs::create_directories(root + "/sbbs/node1");
  BoardStart start;
  start.argv = {root + "/usr/local/bin/kelvo-node.sh", root + "/var/lib/kelvo/node1",
                root + "/sbbs/node1/", "stdio"};
  start.stdio = DoorStdio::pty;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  e2e::ProcessEnd end = door.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(door.caller, "");
  EXPECT_NE(ReadWholeFile(root + "/var/lib/kelvo/node1/kelvo-node.log").find("DOOR.SYS"),
            std::string::npos);
}

// A node directory the wrapper cannot use leaves a trace where the board
// sees it: exit status 1, and the reason on standard error unless standard
// error is the caller's line. The caller sees nothing.
TEST_F(Recipes, ANodeDirectoryThatCannotBeUsedFailsWhereTheBoardSees) {
  BoardWrites("synchronet/DOOR.SYS", "/sbbs/node1", "DOOR.SYS");
  std::ofstream(root + "/var/lib/kelvo/file") << "not a directory";
  struct Case {
    std::string what, nodeDir;
    bool stderrOnStdio;
    std::string errors;
  } cases[] = {
      {"missing", "/var/lib/kelvo/node9", false, ": no such directory"},
      {"a file", "/var/lib/kelvo/file", false, ": not a directory"},
      {"missing, standard error the caller's line", "/var/lib/kelvo/node9", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoardStart start;
    start.argv = {root + "/usr/local/bin/kelvo-node.sh", root + c.nodeDir, root + "/sbbs/node1/",
                  "stdio"};
    start.stdio = DoorStdio::pty;
    start.stderrOnStdio = c.stderrOnStdio;
    BoardDoor door;
    ASSERT_TRUE(door.Start(start));
    e2e::ProcessEnd end = door.WaitForEnd();
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(door.caller, "");
    if (!c.errors.empty()) {
      EXPECT_EQ(door.errors, "kelvo-node.sh: NODE-DIR " + root + c.nodeDir + c.errors +
                                 ": make it a directory owned by the user the board runs as "
                                 "(docs/bbs-integration.md)\n");
    }
  }
}

// The wrapper's log keeps what the last megabyte or two said: past 1 MiB the
// next call moves it to kelvo-node.log.1 and starts a new one.
TEST_F(Recipes, TheWrappersLogIsRotated) {
  std::string node = root + "/var/lib/kelvo/node1/";
  std::string old(1048577, 'x');
  std::ofstream(node + "kelvo-node.log") << old;
  fs::create_directories(root + "/sbbs/node1");
  for (int call = 0; call < 2; ++call) {
    BoardStart start;
    start.argv = {root + "/usr/local/bin/kelvo-node.sh", root + "/var/lib/kelvo/node1",
                  root + "/sbbs/node1/", "stdio"};
    BoardDoor door;
    ASSERT_TRUE(door.Start(start));
    EXPECT_EQ(door.WaitForEnd().exitCode, 0);
  }
  EXPECT_EQ(ReadWholeFile(node + "kelvo-node.log.1"), old);
  std::string log = ReadWholeFile(node + "kelvo-node.log");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;  // one line a call
}

// NODE-DIR given as the board's own drop-file directory, however spelled:
// the wrapper refuses it with a message and an exit status that is not 0, and
// touches nothing, where it used to turn DOOR.SYS into a link to itself and
// delete the board's door32.sys. A drop file named through a link elsewhere
// (or in a directory of links) that leads into NODE-DIR is that case too.
TEST_F(Recipes, NodeDirectoryThatIsTheDropFilesOwnIsRefused) {
  std::string drop = root + "/sbbs/node1";
  fs::create_directories(root + "/sbbs/links");
  fs::create_directory_symlink(drop, root + "/sbbs/links/node1");
  fs::create_symlink(drop + "/DOOR.SYS", root + "/sbbs/links/DOOR.SYS");
  struct Case {
    std::string nodeDir, dropArgument;
  } cases[] = {
      {drop, drop},
      {drop, drop + "/DOOR.SYS"},
      {root + "/sbbs/links/node1/", root + "/sbbs/node1/./"},
      {drop, root + "/sbbs/links/DOOR.SYS"},
      {drop, root + "/sbbs/links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodeDir + " " + c.dropArgument);
    std::string doorSys = BoardWrites("synchronet/DOOR.SYS", "/sbbs/node1", "DOOR.SYS");
    std::string door32 = "2\r\n5\r\n";
    std::ofstream(drop + "/door32.sys", std::ios::binary) << door32;
    e2e::NodeFiles before = e2e::ReadNodeDirectory(drop);
    BoardStart start;
    start.argv = {root + "/usr/local/bin/kelvo-node.sh", c.nodeDir, c.dropArgument, "door32"};
    start.stdio = DoorStdio::pty;
    BoardDoor door;
    ASSERT_TRUE(door.Start(start));
    EXPECT_EQ(door.WaitForEnd().exitCode, 2);
    EXPECT_NE(door.errors.find("kelvo-node.sh: " + c.nodeDir + " is the directory of "),
              std::string::npos)
        << door.errors;
    EXPECT_EQ(door.caller, "");
    EXPECT_EQ(e2e::ReadNodeDirectory(drop), before) << "nothing touched";
    fs::remove_all(drop);
  }
}

}  // namespace

namespace {

// The local "caller": this terminal (here a pty the test holds) is the
// caller's, script(1) holds the pty between it and the door.
TEST(LocalCaller, TerminalIsTheRemoteCaller) {
  BoardStart start;
  start.argv = {source + "/examples/local-caller.sh", source + "/examples/remote-major"};
  start.stdio = DoorStdio::pty;
  start.stderrOnStdio = true;
  BoardDoor door;
  ASSERT_TRUE(door.Start(start));
  ASSERT_TRUE(door.WaitForPrompt());
  EXPECT_EQ(door.screen.RowText(8), "    Marco Major:");
  EXPECT_EQ(door.screen.RowText(9), "    You have logged on to the Cave of Echoes BBS 2000 times.");
  EXPECT_TRUE(door.screen.BlinksAt(1, 40));
  EXPECT_EQ(door.caller.find("Current Player"), std::string::npos);
  door.CallerSends("x");
  EXPECT_EQ(door.WaitForEnd().exitCode, 0);
  EXPECT_NE(door.caller.find("kelvo ended with exit code 0"), std::string::npos)
      << testing::PrintToString(door.caller);
}

}  // namespace
