// The scripted machine's cheap restart: the power-on state again, in the same
// directory, with whatever the last run left there gone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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

// The files the last script wrote are kept over a restart only for the next
// script to write again: what it does not write, the program never finds.
TEST(ScriptedRestart, AFileOfTheLastScriptIsGoneUnlessWrittenAgain) {
  scripted::Reset();
  scripted::WriteFile("DOOR.SYS", "the last caller's longer text\r\n");
  scripted::WriteFile("ZAKELVO.CFG", "7\r\n");
  scripted::Restart();
  scripted::WriteFile("DOOR.SYS", "new\r\n");

  std::string read;
  int missing = dosOk;
  scripted::Run([&] {
    DosHandle handle;
    missing = DosOpen("ZAKELVO.CFG", dosReadOnly, handle);
    ASSERT_EQ(DosOpen("DOOR.SYS", dosReadOnly, handle), dosOk);
    char buffer[64];
    size_t got = 0;
    DosRead(handle, buffer, sizeof buffer, got);
    DosClose(handle);
    read.assign(buffer, got);
  });
  EXPECT_EQ(missing, dosFileNotFound);
  EXPECT_EQ(read, "new\r\n");
  EXPECT_FALSE(scripted::FileIsThere("ZAKELVO.CFG"));

  // A script that writes nothing finds nothing either.
  scripted::Restart();
  EXPECT_FALSE(scripted::FileIsThere("DOOR.SYS"));
  EXPECT_TRUE(std::filesystem::is_empty(scripted::Directory()));
}

}  // namespace
