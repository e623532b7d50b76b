// The scripted machine's cheap restart: the power-on state again, in the same
// directory, with whatever the last run left there gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/scripted/scripted.h"

namespace {

TEST(ScriptedRestart, EmptiesTheSameDirectoryAndPowersOn) {
  scripted::Reset();
  const std::string directory = scripted::Directory();
  scripted::WriteFile("KELVOERR.LOG", "old record\r\n");
  ASSERT_EQ(chmod("KELVOERR.LOG", 0444), 0);
  std::filesystem::create_directories("BBS/NODE1");
  scripted::WriteFile("BBS/NODE1/SFDoors.Dat", "1\r\n");
  ASSERT_EQ(chmod("BBS", 0555), 0);
  scripted::AdvanceTicks(500);
  ConsoleWrite("seen");

  scripted::Restart();

  EXPECT_EQ(scripted::Directory(), directory);
  EXPECT_EQ(std::filesystem::current_path(), directory);
  EXPECT_TRUE(std::filesystem::is_empty(directory));
  EXPECT_EQ(scripted::Ticks(), 0u);
  EXPECT_EQ(scripted::Console(), "");
}

}  // namespace
