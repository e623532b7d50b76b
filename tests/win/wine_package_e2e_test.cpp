// The Windows zip as a sysop unpacks it: its files, and a call through its
// kelvo-node.cmd as a board's door entry starts it, under wine, with the
// caller's socket named in DOOR32.SYS (door32) or passed on the command line
// (fd:%H). The wrapper links DOOR.SYS in for the call and leaves no link to
// it after; from another drive, where no hard link reaches, it links it
// symbolically or, where that is not allowed, sends the caller back,
// never copying it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/remote_caller.h"
#include "tests/win/wine_board.h"

namespace {

class WinePackage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(KELVO_WIN64_ZIP).empty()) {
      GTEST_SKIP() << "no zip to test: configure with KELVO_WIN64_ZIP (scripts/release.sh win64)";
    }
    unpacked = e2e::MakeNodeDirectory({});
    std::string command = "unzip -q '" + std::string(KELVO_WIN64_ZIP) + "' -d '" + unpacked + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& entry : std::filesystem::directory_iterator(unpacked)) {
      package = entry.path().string();
    }
  }
  void TearDown() override {
    if (!driveLink.empty()) unlink(driveLink.c_str());
    e2e::RemoveNodeDirectory(driveRoot);
    e2e::RemoveNodeDirectory(unpacked);
    e2e::RemoveNodeDirectory(node);
    e2e::RemoveNodeDirectory(drop);
  }

  std::string unpacked, package, node, drop, driveRoot, driveLink;
};

// The door entry's command line: the zip's wrapper for node, with the
// board's DROP (as Windows names it) and LINE.
std::string WrapperEntry(const std::string& package, const std::string& node,
                         const std::string& drop, const std::string& line) {
  return "cmd /c " + e2e::WindowsPath(package + "/kelvo-node.cmd") + " " + e2e::WindowsPath(node) +
         " " + drop + " " + line;
}

dev_t DeviceOf(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 ? status.st_dev : 0;
}

TEST_F(WinePackage, HoldsTheProgramsTheWrapperAndTheExampleAsFiles) {
  EXPECT_TRUE(package.ends_with("-win64")) << package;
  for (const char* name :
       {"kelvo.exe", "kelvo-sfdoors.exe", "kelvo-node.cmd", "README.txt", "BBSNOTES.DOC",
        "example/DOOR.SYS", "example/SFDoors.Dat", "example/ZAKELVO.CFG"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::symlink_status(package + "/" + name)));
  }
  e2e::NodeFiles files = e2e::ReadNodeDirectory(package);
  for (const char* text : {"kelvo-node.cmd", "README.txt", "BBSNOTES.DOC"}) {
    SCOPED_TRACE(text);
    const std::string& bytes = files[text];
    size_t lineFeeds = 0, crLfs = 0;
    for (size_t at = 0; at < bytes.size(); ++at) {
      if (bytes[at] != '\n') continue;
      ++lineFeeds;
      if (at > 0 && bytes[at - 1] == '\r') ++crLfs;
    }
    EXPECT_GT(lineFeeds, 0u);
    EXPECT_EQ(crLfs, lineFeeds) << "CR LF line ends, for Notepad and cmd.exe";
  }
}

TEST_F(WinePackage, ACallThroughTheNodeWrapper) {
  // A caller on COM1 at 38400 bps, on his 500th log-on.
  std::string doorSys =
      e2e::ReadNodeDirectory(KELVO_SOURCE_DIR "/examples/remote-minor")["DOOR.SYS"];
  std::string config = e2e::ReadNodeDirectory(package + "/example")["ZAKELVO.CFG"];
  for (const char* line : {"door32", "fd:%H"}) {
    SCOPED_TRACE(line);
    node = e2e::MakeNodeDirectory({{"ZAKELVO.CFG", config}});
    drop = e2e::MakeNodeDirectory({{"DOOR.SYS", doorSys}});
    std::string entry = WrapperEntry(package, node, e2e::WindowsPath(drop), line);
    e2e::WineCall call;
    ASSERT_TRUE(call.Start(drop, {}, e2e::passHandle, entry));
    bool prompted = call.WaitForPrompt();
    if (prompted) call.CallerSends("x");
    e2e::ProcessEnd end = call.WaitForEnd();
    e2e::NodeFiles left = e2e::ReadNodeDirectory(node);
    ASSERT_TRUE(prompted) << call.screen.ScreenText() << left["kelvo-node.log"];
    EXPECT_EQ(end.exitCode, 0) << call.boardErrors;
    EXPECT_TRUE(call.caller.ends_with(e2e::boardAfterDoor));
    EXPECT_EQ(left.count("DOOR.SYS"), 0u) << "the link to the board's DOOR.SYS is gone";
    EXPECT_EQ(left.count("SFDoors.Dat"), 1u);
    EXPECT_EQ(left["kelvo-node.log"], "");
    EXPECT_EQ(e2e::ReadNodeDirectory(drop)["DOOR.SYS"], doorSys) << "the board's file as it was";
    e2e::RemoveNodeDirectory(node);
    e2e::RemoveNodeDirectory(drop);
    node.clear();
    drop.clear();
  }
}

// The board's drop files on another drive, another file system under wine,
// where a hard link cannot be made: the wrapper links DOOR.SYS symbolically
// when this wine can make such a link, and the call goes on; wine 8 cannot,
// and the wrapper logs why and sends the caller back. Either way no copy of
// DOOR.SYS stays in NODE-DIR and the board's file is as it was.
TEST_F(WinePackage, DropFilesOnAnotherDrive) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (prefix == nullptr) GTEST_SKIP() << "no WINEPREFIX to give a drive letter in";
  char pattern[] = "/dev/shm/kelvo-drive-XXXXXX";
  if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm to stand for another drive";
  driveRoot = pattern;
  std::string config = e2e::ReadNodeDirectory(package + "/example")["ZAKELVO.CFG"];
  node = e2e::MakeNodeDirectory({{"ZAKELVO.CFG", config}});
  if (DeviceOf(driveRoot) == DeviceOf(node)) {
    GTEST_SKIP() << "/dev/shm and /tmp are one file system here: a hard link would reach";
  }
  std::string doorSys =
      e2e::ReadNodeDirectory(KELVO_SOURCE_DIR "/examples/remote-minor")["DOOR.SYS"];
  drop = driveRoot + "/node1";
  ASSERT_EQ(mkdir(drop.c_str(), 0755), 0) << drop;
  std::ofstream(drop + "/DOOR.SYS", std::ios::binary) << doorSys;
  // K: as another volume; the wine prefix is the tests' own.
  driveLink = std::string(prefix) + "/dosdevices/k:";
  unlink(driveLink.c_str());
  ASSERT_EQ(symlink(driveRoot.c_str(), driveLink.c_str()), 0) << driveLink;

  // Whether this wine makes symbolic links at all, tried beside the node.
  e2e::RunUnderWine(
      "cmd", {"/c", "mklink", e2e::WindowsPath(node + "/probe"), "K:\\node1\\DOOR.SYS"}, node);
  bool symbolic = unlink((node + "/probe").c_str()) == 0;

  e2e::WineCall call;
  ASSERT_TRUE(
      call.Start(drop, {}, e2e::passHandle, WrapperEntry(package, node, "K:\\node1", "door32")));
  bool prompted = call.WaitForPrompt();
  if (prompted) call.CallerSends("x");
  e2e::ProcessEnd end = call.WaitForEnd();
  e2e::NodeFiles left = e2e::ReadNodeDirectory(node);
  EXPECT_EQ(end.exitCode, 0) << call.boardErrors;
  if (symbolic) {
    EXPECT_TRUE(prompted) << call.screen.ScreenText() << left["kelvo-node.log"];
    EXPECT_EQ(left["kelvo-node.log"], "");
  } else {
    EXPECT_FALSE(prompted);
    EXPECT_EQ(call.caller, e2e::boardAfterDoor) << "the caller sent back at once";
    EXPECT_NE(left["kelvo-node.log"].find("K:\\node1\\DOOR.SYS cannot be linked into " +
                                          e2e::WindowsPath(node) + ": no hard link reaches"),
              std::string::npos)
        << left["kelvo-node.log"];
  }
  EXPECT_EQ(left.count("DOOR.SYS"), 0u) << "no copy of the caller's password";
  EXPECT_EQ(e2e::ReadNodeDirectory(drop)["DOOR.SYS"], doorSys) << "the board's file as it was";
}

// A node directory whose path holds what cmd reads as its own (an ampersand,
// parentheses, as under Program Files (x86)): the wrapper's message about a
// missing drop file names the paths whole in its log, and nothing of it
// reaches the board's console.
TEST_F(WinePackage, MessagesNamePathsWithCmdsOwnCharactersWhole) {
  std::string config = e2e::ReadNodeDirectory(package + "/example")["ZAKELVO.CFG"];
  drop = e2e::MakeNodeDirectory({});
  node = e2e::MakeNodeDirectory({});
  std::string nodeDir = node + "/Sys & Ops (x86)";
  ASSERT_EQ(mkdir(nodeDir.c_str(), 0755), 0) << nodeDir;
  std::ofstream(nodeDir + "/ZAKELVO.CFG", std::ios::binary) << config;
  std::string missing = e2e::WindowsPath(node) + "\\Sys & Ops (x86)\\DOOR.SYS";
  std::string entry = "cmd /c " + e2e::WindowsPath(package + "/kelvo-node.cmd") + " \"" +
                      e2e::WindowsPath(nodeDir) + "\" \"" + missing + "\" door32";
  e2e::WineCall call;
  ASSERT_TRUE(call.Start(drop, {}, e2e::passHandle, entry));
  EXPECT_FALSE(call.WaitForPrompt());
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.boardErrors;
  EXPECT_EQ(call.caller, e2e::boardAfterDoor) << "the caller sent back at once";
  EXPECT_EQ(e2e::ReadNodeDirectory(nodeDir)["kelvo-node.log"],
            "kelvo-node.cmd: no " + missing + "\r\n");
  EXPECT_EQ(call.console, "");
  EXPECT_EQ(call.errors, "");
}

// A DOOR.SYS left in NODE-DIR that the wrapper cannot remove, as when
// another program has it open: it is no link to the board's file, maybe an
// earlier caller's, and the wrapper logs that and sends the caller back
// rather than run the door on it.
TEST_F(WinePackage, ADoorSysLeftThatCannotBeRemovedIsNotTaken) {
  std::string doorSys =
      e2e::ReadNodeDirectory(KELVO_SOURCE_DIR "/examples/remote-minor")["DOOR.SYS"];
  std::string config = e2e::ReadNodeDirectory(package + "/example")["ZAKELVO.CFG"];
  node = e2e::MakeNodeDirectory({{"ZAKELVO.CFG", config}, {"DOOR.SYS", doorSys}});
  drop = e2e::MakeNodeDirectory({{"DOOR.SYS", doorSys}});
  std::string entry = e2e::WindowsPath(KELVO_WIN_HOLD_FILE) + " " +
                      e2e::WindowsPath(node + "/DOOR.SYS") + " " +
                      WrapperEntry(package, node, e2e::WindowsPath(drop), "door32");
  e2e::WineCall call;
  ASSERT_TRUE(call.Start(drop, {}, e2e::passHandle, entry));
  EXPECT_FALSE(call.WaitForPrompt()) << "the door ran on the DOOR.SYS left";
  e2e::ProcessEnd end = call.WaitForEnd();
  EXPECT_EQ(end.exitCode, 0) << call.errors << call.boardErrors;
  EXPECT_EQ(call.caller, e2e::boardAfterDoor) << "the caller sent back at once";
  e2e::NodeFiles left = e2e::ReadNodeDirectory(node);
  EXPECT_EQ(left["kelvo-node.log"], "kelvo-node.cmd: " + e2e::WindowsPath(node) +
                                        "\\DOOR.SYS cannot be removed: another program may "
                                        "have it open; the caller is sent back\r\n");
  EXPECT_EQ(left.count("SFDoors.Dat"), 0u) << "kelvo-sfdoors.exe not run";
}

}  // namespace
