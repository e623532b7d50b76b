// Faults of the error log, with the built kelvo: a log that cannot be created
// or written ends the report with its DOS error as the exit code and leaves
// every record already in the log as it was; many nodes failing at once each
// add one whole record.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/fault_runs.h"

namespace {

using e2e::NodeFiles;

// A small tmpfs of its own, when this process may mount one (root).
class SmallDisk {
 public:
  SmallDisk() {
    char pattern[] = "/tmp/kelvo-disk-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    path_ = pattern;
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) rmdir(path_.c_str());
  }
  bool Mounted() const { return mounted_; }
  const std::string& Path() const { return path_; }

  // Takes every free block: a file that grows until the disk says no more.
  void Fill() {
    int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << strerror(errno);
    char block[4096] = {};
    while (write(fd, block, sizeof block) > 0) {
    }
    while (write(fd, block, 1) > 0) {
    }
    close(fd);
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Whole blocks of older records: on a full disk, no byte more fits in the log.
std::string OldRecords() {
  std::string records;
  while (records.size() < 4092) records += "old record\r\n";
  return records.substr(0, 4092) + "..\r\n";
}

enum LogFault : uint8_t { logInMissingDirectory, logReadOnly, logOnFullDisk, logAtFileSizeLimit };

// The board's "ulimit -f": set in this process for one run, which kelvo
// inherits; the test writes no file meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    struct rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

 private:
  struct rlimit before_ = {};
};

struct LogFaultCase {
  const char* what;
  LogFault fault;
  int exitCode;
};

TEST(ErrorLogFaults, EndWithTheDosErrorAndKeepTheOlderRecords) {
  const LogFaultCase cases[] = {
      {"log a link into a missing directory", logInMissingDirectory, 3},
      {"read-only log, also for root", logReadOnly, 5},
      {"log on a full disk", logOnFullDisk, 101},
      {"log at the board's file size limit", logAtFileSizeLimit, 101},
  };
  for (const LogFaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk;
    NodeFiles files = e2e::Without(e2e::SampleNode(), "SFDoors.Dat");
    if (c.fault != logInMissingDirectory) files["KELVOERR.LOG"] = OldRecords();
    std::string node;
    if (c.fault == logOnFullDisk && disk.Mounted()) {
      node = disk.Path() + "/node";
      ASSERT_EQ(mkdir(node.c_str(), 0755), 0);
      e2e::WriteNodeFiles(node, files);
      disk.Fill();
    } else {
      node = e2e::MakeNodeDirectory(files);
    }
    std::string log = node + "/KELVOERR.LOG";
    switch (c.fault) {
      case logInMissingDirectory:
        ASSERT_EQ(symlink((node + "/gone/KELVOERR.LOG").c_str(), log.c_str()), 0);
        break;
      case logReadOnly:
        ASSERT_EQ(chmod(log.c_str(), 0444), 0);
        break;
      case logOnFullDisk:
        if (!disk.Mounted()) {
          // No tmpfs for this user: a disk that takes no byte at all.
          ASSERT_EQ(unlink(log.c_str()), 0);
          ASSERT_EQ(symlink("/dev/full", log.c_str()), 0);
        }
        break;
      case logAtFileSizeLimit:
        break;
    }

    e2e::KelvoRun run;
    if (c.fault == logAtFileSizeLimit) {
      {
        FileSizeLimit limit(OldRecords().size());
        run = e2e::RunKelvo(node);
      }
    } else {
      run = e2e::RunKelvo(node);
    }

    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_TRUE(run.output.starts_with("\x1b[2J")) << testing::PrintToString(run.output);
    std::vector<std::string> lines = e2e::SplitLines(run.output.substr(4));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Runtime error " + std::to_string(c.exitCode) + ": " +
                                (c.exitCode == 3   ? "path not found."
                                 : c.exitCode == 5 ? "file access denied."
                                                   : "disk write error."));
    switch (c.fault) {
      case logInMissingDirectory:
        EXPECT_EQ(run.files["KELVOERR.LOG"], "-> " + node + "/gone/KELVOERR.LOG");
        EXPECT_FALSE(std::filesystem::exists(node + "/gone"));
        break;
      case logReadOnly:
      case logOnFullDisk:
      case logAtFileSizeLimit:
        if (disk.Mounted() || c.fault != logOnFullDisk) {
          EXPECT_EQ(run.files["KELVOERR.LOG"], OldRecords());
        }
        break;
    }
    e2e::RemoveNodeDirectory(node);
  }
}

// Each node's KELVOERR.LOG links to one log, as on a board whose nodes share
// theirs; every node fails at the same moment for want of its SFDoors.Dat.
TEST(ErrorLogFaults, NodesFailingAtOnceEachAddOneWholeRecord) {
  constexpr size_t nodeCount = 24;
  struct Case {
    const char* what;
    bool logThere;
  } cases[] = {{"no log yet", false}, {"a log with older records", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeFiles logFiles;
    if (c.logThere) logFiles["KELVOERR.LOG"] = OldRecords();
    std::string logDirectory = e2e::MakeNodeDirectory(logFiles);
    std::string log = logDirectory + "/KELVOERR.LOG";
    std::vector<std::string> nodes;
    for (size_t i = 0; i < nodeCount; ++i) {
      nodes.push_back(e2e::MakeNodeDirectory(e2e::Without(e2e::SampleNode(), "SFDoors.Dat")));
      ASSERT_EQ(symlink(log.c_str(), (nodes.back() + "/KELVOERR.LOG").c_str()), 0);
    }

    std::vector<e2e::KelvoRun> runs = e2e::RunKelvoInEach(nodes);

    for (const e2e::KelvoRun& run : runs) {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(e2e::FatalCodeIn(run.output), 4);
    }
    std::string text = e2e::ReadNodeDirectory(logDirectory)["KELVOERR.LOG"];
    std::string older = c.logThere ? OldRecords() : "";
    ASSERT_TRUE(text.starts_with(older));
    std::vector<std::string> records;
    ASSERT_TRUE(e2e::SplitRecords(text.substr(older.size()), records))
        << testing::PrintToString(text.substr(older.size()));
    EXPECT_EQ(records.size(), nodeCount);
    for (const std::string& record : records) {
      EXPECT_NE(record.find("\r\nERROR 4\r\nUnable to find SFDoors.Dat."), std::string::npos)
          << record;
    }
    for (const std::string& node : nodes) e2e::RemoveNodeDirectory(node);
    e2e::RemoveNodeDirectory(logDirectory);
  }
}

}  // namespace
