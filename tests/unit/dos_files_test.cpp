// The DOS file services on Linux files: names matched as written or
// regardless of case, error codes, directories, pipes, devices and the
// read-only attribute.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_errors.h"
#include "platform/dos/dos_names.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "support/file_kinds.h"

namespace {

namespace fs = std::filesystem;

// DOS's create fails with 3, never 2: the file it makes need not be there.
TEST(DosFiles, CreateInAMissingDirectoryIsPathNotFound) {
  scripted::Reset();
  if (std::string why = MakeSymbolicLink("gone/KELVOERR.LOG", "LINKED.LOG"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  std::filesystem::create_directory("removed");
  DosHandle handle = -1;
  EXPECT_EQ(DosCreate("NOSUCH\\KELVOERR.LOG", handle), dosPathNotFound);
  EXPECT_EQ(DosCreate("LINKED.LOG", handle), dosPathNotFound);
  EXPECT_FALSE(std::filesystem::exists("gone"));

  if (std::string why = CurrentDirectoryRemovable(); !why.empty()) GTEST_SKIP() << why;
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
  if (std::string why = MakeNamedPipe("DOOR.SYS"); !why.empty()) GTEST_SKIP() << why;
  int otherEnd = OpenBothEnds("DOOR.SYS");
  ASSERT_GE(otherEnd, 0);
  ASSERT_EQ(MakeSymbolicLink("/dev/zero", "SFDoors.Dat"), "");
  DosHandle handle = -1;
  for (DosAccess access : {dosReadOnly, dosReadWrite}) {
    EXPECT_EQ(DosOpen("DOOR.SYS", access, handle), dosAccessDenied);
    EXPECT_EQ(DosOpen("SFDoors.Dat", access, handle), dosAccessDenied);
  }
  EXPECT_EQ(DosOpenAppend("DOOR.SYS", handle), dosAccessDenied);
  EXPECT_EQ(DosCreate("DOOR.SYS", handle), dosAccessDenied);
  CloseDescriptor(otherEnd);

  // A device still takes a log's writes.
  ASSERT_EQ(MakeSymbolicLink("/dev/null", "KELVOERR.LOG"), "");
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

  if (std::string why = MakeSymbolicLink("shared.log", "LINKED.LOG"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  ASSERT_EQ(DosCreateNew("LINKED.LOG", handle), dosOk);
  EXPECT_EQ(DosClose(handle), dosOk);
  EXPECT_TRUE(std::filesystem::exists("shared.log"));
  EXPECT_EQ(DosCreateNew("NOSUCH\\KELVOERR.LOG", handle), dosPathNotFound);
}

// Two nodes at once: one creates the log, the other finds it there and
// appends its record before the creator writes. Neither record is lost.
TEST(DosFiles, CreateNewWritesAfterWhatAnotherNodeAppended) {
  scripted::Reset();
  DosHandle creator = -1, other = -1;
  ASSERT_EQ(DosCreateNew("KELVOERR.LOG", creator), dosOk);
  ASSERT_EQ(DosOpenAppend("KELVOERR.LOG", other), dosOk);
  EXPECT_EQ(DosWrite(other, "second node\r\n", 13), dosOk);
  EXPECT_EQ(DosWrite(creator, "first node\r\n", 12), dosOk);
  EXPECT_EQ(DosClose(other), dosOk);
  EXPECT_EQ(DosClose(creator), dosOk);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), "second node\r\nfirst node\r\n");
}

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

// A name opens as written or regardless of case in each of its components;
// what DOS refuses, the open refuses with DOS's code.
TEST(DosFiles, OpenFindsNamesAndRefusesWhatDosRefuses) {
  scripted::Reset();
  scripted::WriteFile("SFDoors.Dat", "node");
  fs::create_directory(fs::path(scripted::Directory()) / "Node1");
  scripted::WriteFile("Node1/DOOR.SYS", "drop");
  scripted::WriteFile("LOCKED.LOG", "kept");
  fs::permissions(fs::path(scripted::Directory()) / "LOCKED.LOG", fs::perms::owner_read,
                  fs::perm_options::replace);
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
      {"Node1\\DOOR.SYS\\", dosReadOnly, "error 3"},  // the name of a directory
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

// Each way of looking for a name not there as written, for the length of a
// test: the way by the directory's size is the run's own.
class LookupWayFor {
 public:
  explicit LookupWayFor(LookupWay way) { HostSetLookupWay(way); }
  ~LookupWayFor() { HostSetLookupWay(lookupBySize); }
  LookupWayFor(const LookupWayFor&) = delete;
  LookupWayFor& operator=(const LookupWayFor&) = delete;
};

const char* NameOf(LookupWay way) {
  return way == lookupByPass ? "by a pass" : "spelling by spelling";
}

// Which of the names that differ only in case a DOS name opens: only a
// regular file (or a link to one) counts, the name as written first, then the
// first in byte order, whatever order the directory lists them in. Each node
// is made in both orders of creation, and looked in both ways, a pass over
// the directory and each spelling of the name.
TEST(DosFiles, CaseVariantsThatAreNoFilesHideNothing) {
  if (std::string why = CaseSensitiveHere(); !why.empty()) GTEST_SKIP() << why;
  struct Entry {
    const char* name;
    const char* content;  // nullptr: a directory; "": a named pipe; "->": a link to nothing
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    const char* opened;  // what DosOpen("DOOR.SYS") reads, or its error
  } cases[] = {
      {"a directory beside the file", {{"Door.Sys", nullptr}, {"door.sys", "file"}}, "file"},
      {"a directory as written", {{"DOOR.SYS", nullptr}, {"door.sys", "file"}}, "file"},
      {"a pipe beside the file", {{"Door.Sys", ""}, {"door.sys", "file"}}, "file"},
      {"two files", {{"door.sys", "lowr"}, {"Door.Sys", "mixd"}}, "mixd"},
      {"the name as written", {{"door.sys", "lowr"}, {"DOOR.SYS", "exct"}}, "exct"},
      {"a directory alone", {{"Door.Sys", nullptr}}, "error 5"},
      {"a link to nothing beside the file", {{"DOOR.Sys", "->"}, {"door.SYS", "file"}}, "file"},
      {"a link to nothing alone", {{"dOOR.SYS", "->"}}, "error 2"},
      {"the last spelling", {{"door.sys", "lowr"}}, "lowr"},
      {"the first letter decides", {{"dOOR.SYS", "late"}, {"DOOR.sys", "firs"}}, "firs"},
      {"none", {{"DOOR.SY", "shrt"}, {"DOOR.SYS.OLD", "long"}}, "error 2"},
  };
  for (LookupWay way : {lookupByPass, lookupBySpellings}) {
    LookupWayFor lookup(way);
    for (const Case& c : cases) {
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (reversed ? ", made the other way round" : "") + ", " +
                     NameOf(way));
        scripted::Reset();
        std::vector<Entry> entries = c.entries;
        if (reversed) std::reverse(entries.begin(), entries.end());
        for (const Entry& entry : entries) {
          if (entry.content == nullptr) {
            fs::create_directory(entry.name);
          } else if (*entry.content == '\0') {
            if (std::string why = MakeNamedPipe(entry.name); !why.empty()) GTEST_SKIP() << why;
          } else if (std::string(entry.content) == "->") {
            if (std::string why = MakeSymbolicLink("nowhere", entry.name); !why.empty()) {
              GTEST_SKIP() << why;
            }
          } else {
            scripted::WriteFile(entry.name, entry.content);
          }
        }
        EXPECT_EQ(Opened("DOOR.SYS", dosReadOnly), c.opened);
      }
    }
  }
  // A directory on the way counts only as a directory.
  scripted::Reset();
  scripted::WriteFile("NODE1", "a file");
  fs::create_directory("node1");
  scripted::WriteFile("node1/DOOR.SYS", "drop");
  EXPECT_EQ(Opened("Node1\\DOOR.SYS", dosReadOnly), "drop");
}

// One table, read two ways: an errno a file and a line share means the same
// for both, and the rows where nobody is at the other end, or the disk is
// full, mean what they mean for each.
TEST(DosErrors, AFileAndALineTakeOneTableEachItsWay) {
  struct Case {
    int err, file, line;
  } cases[] = {
      {ENOENT, 2, 2},   {ELOOP, 3, 3},   {ENFILE, 4, 4},    {EBADF, 6, 6},
      {EACCES, 5, 5},   {ENXIO, 5, 2},   {ENODEV, 5, 2},    {ECONNREFUSED, 5, 2},
      {ENOSPC, 101, 5}, {EFBIG, 101, 5}, {ETIMEDOUT, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(DosErrorForFile(c.err), c.file);
    EXPECT_EQ(DosErrorForLine(c.err), c.line);
  }
}

// A folder that a board shares between nodes holds thousands of files: one
// pass over it serves every name the door looks up there (or none, when each
// name is looked for spelling by spelling), the first variant in byte order
// still wins, and a change to the folder (another node's file) is seen at
// the next lookup. The folder's time is set back an hour, as an unchanged
// folder's is.
TEST(DosFiles, OnePassOverASharedFolderServesEveryName) {
  for (LookupWay way : {lookupByPass, lookupBySpellings}) {
    SCOPED_TRACE(NameOf(way));
    LookupWayFor lookup(way);
    int passesEach = way == lookupByPass ? 1 : 0;
    scripted::Reset();
    if (std::string why = CaseSensitiveHere(); !why.empty()) GTEST_SKIP() << why;
    for (int i = 0; i < 2000; ++i) {
      char name[16];
      snprintf(name, sizeof name, "NODE%04d.TXT", i);
      scripted::WriteFile(name, "");
    }
    scripted::WriteFile("door.sys", "lowr");
    scripted::WriteFile("zakelvo.cfg", "conf");
    scripted::WriteFile("Sfdoors.dat", "late");
    scripted::WriteFile("SFDoors.Dat", "firs");
    fs::create_directory("SFDOORS.DAT");  // the name as written, but no file
    ASSERT_TRUE(SetModifiedAnHourAgo("."));
    int passes = HostDirectoryPasses();
    EXPECT_EQ(Opened("DOOR.SYS", dosReadOnly), "lowr");
    EXPECT_EQ(Opened("ZAKELVO.CFG", dosReadOnly), "conf");
    EXPECT_EQ(Opened("SFDOORS.DAT", dosReadOnly), "firs");
    EXPECT_EQ(Opened("node1999.txt", dosReadOnly), "");
    EXPECT_EQ(Opened("MISSING.DAT", dosReadOnly), "error 2");
    EXPECT_EQ(HostDirectoryPasses(), passes + passesEach);

    scripted::WriteFile("Door.Sys", "mixd");
    EXPECT_EQ(Opened("DOOR.SYS", dosReadOnly), "mixd");
    EXPECT_EQ(HostDirectoryPasses(), passes + 2 * passesEach);
  }
}

// By the directory's size: a node's own small directory is read in one pass,
// a folder of 10,000 files is not read at all for a name of seven letters
// (128 spellings).
TEST(DosFiles, ALargeFolderIsLookedInSpellingBySpelling) {
  scripted::Reset();
  if (std::string why = CaseSensitiveHere(); !why.empty()) GTEST_SKIP() << why;
  scripted::WriteFile("door.sys", "lowr");
  int passes = HostDirectoryPasses();
  EXPECT_EQ(Opened("DOOR.SYS", dosReadOnly), "lowr");
  EXPECT_EQ(HostDirectoryPasses(), passes + 1);

  scripted::Reset();
  for (int i = 0; i < 10000; ++i) {
    char name[16];
    snprintf(name, sizeof name, "N%05d.TXT", i);
    scripted::WriteFile(name, "");
  }
  scripted::WriteFile("door.sys", "lowr");
  passes = HostDirectoryPasses();
  EXPECT_EQ(Opened("DOOR.SYS", dosReadOnly), "lowr");
  EXPECT_EQ(Opened("n09999.txt", dosReadOnly), "");
  EXPECT_EQ(HostDirectoryPasses(), passes);
}

}  // namespace
