// DOS file opening on Linux files: names matched as written or regardless of
// case, DOS error codes, directories and the read-only attribute.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "platform/scripted/scripted.h"

namespace {

namespace fs = std::filesystem;

class DosFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    scripted::WriteFile("SFDoors.Dat", "node");
    fs::create_directory(fs::path(scripted::Directory()) / "Node1");
    scripted::WriteFile("Node1/DOOR.SYS", "drop");
    scripted::WriteFile("LOCKED.LOG", "kept");
    fs::permissions(fs::path(scripted::Directory()) / "LOCKED.LOG", fs::perms::owner_read,
                    fs::perm_options::replace);
  }
};

// The first bytes of the file a name opens, or its DOS error as "error N".
std::string Opened(const std::string& name, DosAccess access) {
  DosHandle handle = -1;
  int status = DosOpen(name, access, handle);
  if (status != dosOk) return "error " + std::to_string(status);
  char bytes[8] = {};
  size_t got = 0;
  DosRead(handle, bytes, 4, got);
  EXPECT_EQ(DosClose(handle), dosOk);
  return std::string(bytes, got);
}

TEST_F(DosFilesTest, OpenFindsNamesAndRefusesWhatDosRefuses) {
  struct Case {
    const char* name;
    DosAccess access;
    const char* result;
  } cases[] = {
      {"SFDoors.Dat", dosReadOnly, "node"},
      {"SFDOORS.DAT", dosReadOnly, "node"},
      {"sfdoors.dat", dosReadWrite, "node"},
      {"Node1\\DOOR.SYS", dosReadOnly, "drop"},
      {"NODE1\\door.sys", dosReadOnly, "drop"},
      {"node1/Door.Sys", dosReadOnly, "drop"},
      {"Node1\\DOOR.SYS\\", dosReadOnly, "drop"},
      {"MISSING.DAT", dosReadOnly, "error 2"},
      {"Node1\\MISSING.DAT", dosReadOnly, "error 2"},
      {"NoDir\\DOOR.SYS", dosReadOnly, "error 3"},
      {"Node1", dosReadOnly, "error 5"},
      {"node1", dosWriteOnly, "error 5"},
      {"", dosReadOnly, "error 5"},
      {"LOCKED.LOG", dosReadOnly, "kept"},
      {"LOCKED.LOG", dosWriteOnly, "error 5"},
      {"locked.log", dosReadWrite, "error 5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Opened(c.name, c.access), c.result) << c.name << " access " << int(c.access);
  }
  EXPECT_EQ(scripted::ReadFile("LOCKED.LOG"), "kept");
}

}  // namespace
