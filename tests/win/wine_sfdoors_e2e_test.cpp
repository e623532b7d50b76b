// The Windows kelvo-sfdoors.exe under wine: for a board's DOOR.SYS it writes
// the same SFDoors.Dat as the Linux program does, byte for byte (binary
// files, no CR LF translation either way), and a second run replaces the
// file it wrote before (Windows' rename replaces nothing).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/kelvo_process.h"
#include "tests/win/wine_board.h"

namespace {

std::string LinuxSfdoors(const e2e::NodeFiles& files) {
  std::string node = e2e::MakeNodeDirectory(files);
  std::string command = std::string(KELVO_SFDOORS) + " '" + node + "' 2>/dev/null";
  int status = std::system(command.c_str());
  std::string made = e2e::ReadNodeDirectory(node)["SFDoors.Dat"];
  e2e::RemoveNodeDirectory(node);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return made;
}

TEST(WineSfdoors, TheLinuxProgramsFileAndAgain) {
  std::string doorSys = e2e::SampleNodeFile("DOOR.SYS");
  std::string lfOnly;
  for (char c : doorSys) {
    if (c != '\r') lfOnly += c;
  }
  for (const std::string& text : {doorSys, lfOnly}) {
    SCOPED_TRACE(text.find('\r') == std::string::npos ? "LF" : "CR LF");
    e2e::NodeFiles files = {{"door.sys", text}};
    std::string node = e2e::MakeNodeDirectory(files);
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE("run " + std::to_string(run));
      e2e::WineRun wine = e2e::RunUnderWine(KELVO_WIN_SFDOORS, {e2e::WindowsPath(node)}, node);
      EXPECT_EQ(wine.end.exitCode, 0) << wine.errors;
      e2e::NodeFiles made = e2e::ReadNodeDirectory(node);
      EXPECT_EQ(made.size(), 2u) << "no file left beside SFDoors.Dat";
      EXPECT_EQ(made["SFDoors.Dat"], LinuxSfdoors(files));
    }
    e2e::RemoveNodeDirectory(node);
  }
}

}  // namespace
