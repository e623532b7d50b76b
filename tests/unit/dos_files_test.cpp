// The DOS file services' error codes on Linux files.
#include <gtest/gtest.h>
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

}  // namespace
