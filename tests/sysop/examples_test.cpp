// The examples a sysop copies: the board's ZAKELVO.CFG agrees with the README
// that explains it, and the sample nodes' files agree with each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "companions/sfdoors/door_sys.h"
#include "sysop/run_program.h"

namespace {

namespace fs = std::filesystem;

const std::string examples = KELVO_SOURCE_DIR "/examples/";

TEST(Examples, BoardConfigurationIsTheOneTheReadmeExplains) {
  std::string config = ReadFileBytes(examples + "ZAKELVO.CFG");
  std::string readme = ReadFileBytes(examples + "README.md");
  std::vector<std::string> lines = SplitDosLines(config);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_TRUE(config.ends_with("\r\n"));
  for (size_t n = 1; n <= lines.size(); ++n) {
    const std::string& line = lines[n - 1];
    // Drawn four columns in on an 80-column screen, it stays on one row.
    EXPECT_LE(line.size(), 70u) << "line " << n;
    EXPECT_NE(readme.find("| " + std::to_string(n) + " | `" + line + "` |"), std::string::npos)
        << "README does not show line " << n << ": " << line;
  }
}

TEST(Examples, EveryNodeIsInTheReadmeAndItsSfDoorsIsWhatTheCompanionWrites) {
  std::string readme = ReadFileBytes(examples + "README.md");
  int nodes = 0;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (!fs::exists(entry.path() / "DOOR.SYS")) continue;
    std::string name = entry.path().filename().string();
    ++nodes;
    EXPECT_NE(readme.find("| `" + name + "/` |"), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(entry.path() / "ZAKELVO.CFG")) << name;

    std::string sfDoors = ReadFileBytes((entry.path() / "SFDoors.Dat").string());
    if (name == "node") continue;  // the local node's file is written by hand
    TempDir node;
    fs::copy_file(entry.path() / "DOOR.SYS", node / "DOOR.SYS");
    ProgramRun run;
    run.args = {KELVO_SFDOORS_BINARY, node.path()};
    ProgramResult made = RunProgram(run);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"), sfDoors) << name;
  }
  EXPECT_EQ(nodes, 3);
}

}  // namespace
