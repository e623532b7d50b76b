// The Windows zip as a sysop unpacks it: its files, and a call through its
// kelvo-node.cmd as a board's door entry starts it, under wine, with the
// caller's socket named in DOOR32.SYS (door32) or passed on the command line
// (fd:%H). The wrapper links DOOR.SYS in for the call and leaves no link to
// it after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    e2e::RemoveNodeDirectory(unpacked);
    e2e::RemoveNodeDirectory(node);
    e2e::RemoveNodeDirectory(drop);
  }

  std::string unpacked, package, node, drop;
};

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
    std::string entry = "cmd /c " + e2e::WindowsPath(package + "/kelvo-node.cmd") + " " +
                        e2e::WindowsPath(node) + " " + e2e::WindowsPath(drop) + " " + line;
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

}  // namespace
