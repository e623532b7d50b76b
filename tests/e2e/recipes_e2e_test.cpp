// The recipes of docs/bbs-integration.md, each started the way its board
// starts a door: the board's door entry with its macros filled in, the
// working directory, environment and descriptors it gives, and DOOR.SYS as
// that board writes it, where it writes it. The wrapper runs kelvo-sfdoors
// and kelvo; the caller's terminal shows the screen and one key ends it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/board_door.h"

namespace {

namespace fs = std::filesystem;
using e2e::BoardDoor;
using e2e::BoardStart;
using e2e::DoorStdio;

const std::string source = KELVO_SOURCE_DIR;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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
    EXPECT_NE(Read(source + "/docs/bbs-integration.md").find(entry), std::string::npos)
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
    std::string sfDoors = Read(node + "SFDoors.Dat");
    EXPECT_NE(sfDoors.find("\r\n" + name + "\r\n"), std::string::npos) << sfDoors;
    EXPECT_EQ(sfDoors.find(password), std::string::npos);
    EXPECT_EQ(Read(node + "kelvo-node.log"), "");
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

// Native, Socket I/O: a copy of the telnet caller's socket by number (%H),
// standard input and output on /dev/null. The board still has its caller
// afterwards.
TEST_F(Recipes, SynchronetSocketIo) {
  BoardWrites("synchronet/DOOR.SYS", "/sbbs/node1", "DOOR.SYS");
  std::string nodeDir = root + "/sbbs/node1/";
  e2e::SocketPair socket = e2e::OpenSocketPair();
  BoardStart start;
  start.argv = Words(Filled(
      Entry("/usr/local/bin/kelvo-node.sh /var/lib/kelvo/node%# %n telnet:fd:%H %nhangup.now"),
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
  EXPECT_NE(Read(root + "/var/lib/kelvo/node1/kelvo-node.log").find("DOOR.SYS"), std::string::npos);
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
