// The DOS file services' error codes on Linux files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

// DOS's create fails with 3, never 2: the file it makes need not be there.
TEST(DosFiles, CreateInAMissingDirectoryIsPathNotFound) {
  scripted::Reset();
  ASSERT_EQ(symlink("gone/KELVOERR.LOG", "LINKED.LOG"), 0);
  std::filesystem::create_directory("removed");
  DosHandle handle = -1;
  EXPECT_EQ(DosCreate("NOSUCH\\KELVOERR.LOG", handle), dosPathNotFound);
  EXPECT_EQ(DosCreate("LINKED.LOG", handle), dosPathNotFound);
  EXPECT_FALSE(std::filesystem::exists("gone"));

  ASSERT_EQ(chdir("removed"), 0);
  ASSERT_EQ(rmdir((scripted::Directory() + "/removed").c_str()), 0);
  EXPECT_EQ(DosCreate("KELVOERR.LOG", handle), dosPathNotFound);
  ASSERT_EQ(chdir(scripted::Directory().c_str()), 0);
}

// A named pipe or a device under a file's name: an open that would wait for
// a writer or a reader, or bytes without end, are refused. The test keeps the
// other end of the pipe open, so that no open waits either way.
TEST(DosFiles, PipesAndDevicesAreNoFiles) {
  scripted::Reset();
  ASSERT_EQ(mkfifo("DOOR.SYS", 0644), 0);
  int otherEnd = open("DOOR.SYS", O_RDWR | O_NONBLOCK);
  ASSERT_GE(otherEnd, 0);
  ASSERT_EQ(symlink("/dev/zero", "SFDoors.Dat"), 0);
  DosHandle handle = -1;
  for (DosAccess access : {dosReadOnly, dosReadWrite}) {
    EXPECT_EQ(DosOpen("DOOR.SYS", access, handle), dosAccessDenied);
    EXPECT_EQ(DosOpen("SFDoors.Dat", access, handle), dosAccessDenied);
  }
  EXPECT_EQ(DosOpenAppend("DOOR.SYS", handle), dosAccessDenied);
  EXPECT_EQ(DosCreate("DOOR.SYS", handle), dosAccessDenied);
  close(otherEnd);

  // A device still takes a log's writes.
  ASSERT_EQ(symlink("/dev/null", "KELVOERR.LOG"), 0);
  ASSERT_EQ(DosOpenAppend("KELVOERR.LOG", handle), dosOk);
  EXPECT_EQ(DosWrite(handle, "record", 6), dosOk);
  EXPECT_EQ(DosClose(handle), dosOk);
}

// The error log's create: a file that another node made since it was looked
// for is never emptied, and a link that names no file yet gets its file.
TEST(DosFiles, CreateNewKeepsAFileThatIsThere) {
  scripted::Reset();
  scripted::WriteFile("KELVOERR.LOG", "older record");
  DosHandle handle = -1;
  EXPECT_EQ(DosCreateNew("kelvoerr.log", handle), dosFileExists);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), "older record");

  ASSERT_EQ(symlink("shared.log", "LINKED.LOG"), 0);
  ASSERT_EQ(DosCreateNew("LINKED.LOG", handle), dosOk);
  EXPECT_EQ(DosClose(handle), dosOk);
  EXPECT_TRUE(std::filesystem::exists("shared.log"));
  EXPECT_EQ(DosCreateNew("NOSUCH\\KELVOERR.LOG", handle), dosPathNotFound);
}

}  // namespace
