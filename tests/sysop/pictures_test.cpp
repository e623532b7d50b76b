// The pictures in docs/ are the door's current screens: the script that made
// them, run again, makes the same files.
#include <gtest/gtest.h>

#include <string>

#include "sysop/run_program.h"

namespace {

TEST(Pictures, DocsShowTheDoorsCurrentScreens) {
  if (std::string(KELVO_ANSILOVE).empty()) {
    GTEST_SKIP() << "no ansilove on this machine: scripts/install-deps.sh installs it";
  }
  TempDir out;
  ProgramRun run;
  run.args = {KELVO_SOURCE_DIR "/scripts/make-pictures.sh", "--preview", KELVO_PREVIEW_BINARY,
              out.path()};
  ProgramResult made = RunProgram(run);
  ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
  for (const char* name : {"minor-milestone.png", "major-milestone.png"}) {
    std::string fresh = ReadFileBytes(out / name);
    EXPECT_FALSE(fresh.empty()) << name;
    EXPECT_TRUE(fresh == ReadFileBytes(KELVO_SOURCE_DIR "/docs/" + std::string(name)))
        << "docs/" << name << " is not the door's screen any more: run scripts/make-pictures.sh";
  }
}

}  // namespace
