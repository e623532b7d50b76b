// Every sample node under examples/ run as a board would run it: a copy of
// the node (its links followed) as the door's directory, a local node on the
// SysOp's terminal and a remote one with its caller on COM1; each shows its
// milestone screen and ends on one key. The byte-for-byte record
// (tests/record-bytes.sh) takes the nodes' runs from here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/remote_caller.h"

namespace {

namespace fs = std::filesystem;

const std::string examples = KELVO_SOURCE_DIR "/examples";

// Line number (1-based) of a CR LF text.
std::string LineOf(const std::string& text, int number) {
  std::istringstream lines(text);
  std::string line;
  for (int i = 0; i < number && std::getline(lines, line); ++i) {
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::vector<fs::path> SampleNodeDirectories() {
  std::vector<fs::path> nodes;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (fs::exists(entry.path() / "DOOR.SYS")) nodes.push_back(entry.path());
  }
  std::sort(nodes.begin(), nodes.end());
  return nodes;
}

class SampleNodes : public e2e::NodeTest {};

TEST_F(SampleNodes, EachShowsItsScreenAndEndsOnOneKey) {
  std::vector<fs::path> nodes = SampleNodeDirectories();
  ASSERT_GE(nodes.size(), 3u) << "examples/ lost its sample nodes";
  for (const fs::path& sample : nodes) {
    SCOPED_TRACE(sample.filename().string());
    e2e::NodeFiles files;
    for (const auto& entry : fs::directory_iterator(sample)) {
      files[entry.path().filename().string()] = e2e::ReadWholeFile(entry.path());
    }
    std::string count = LineOf(files["DOOR.SYS"], 16);
    bool local = LineOf(files["SFDoors.Dat"], 6) == "0";
    e2e::RemoveNodeDirectory(node);
    node = e2e::MakeNodeDirectory(files);
    if (local) {
      e2e::PtyTerminal terminal;
      ASSERT_TRUE(terminal.Start(node, {{"LANG", "C.UTF-8"}}));
      EXPECT_TRUE(terminal.WaitUntil([](const e2e::PtyTerminal& shown) {
        return shown.RowText(23) == "Any key to continue.";
      })) << terminal.ScreenText();
      terminal.Type("x");
      EXPECT_EQ(terminal.WaitForEnd().exitCode, 0);
    } else {
      e2e::SocketPair pair = e2e::OpenSocketPair();
      e2e::RemoteSession session;
      ASSERT_TRUE(session.Start(node, {{"KELVO_COM1", "fd:" + std::to_string(pair.doorEnd)}}));
      close(pair.doorEnd);
      session.WatchCaller(pair.callerEnd);
      ASSERT_TRUE(session.WaitForPrompt());
      EXPECT_TRUE(session.screen.RowText(9).ends_with(" " + count + " times."))
          << session.screen.ScreenText();
      session.CallerSends("x");
      EXPECT_EQ(session.WaitForEnd().exitCode, 0) << session.errors;
    }
  }
}

}  // namespace
