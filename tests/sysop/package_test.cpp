// The Debian package that CPack builds: the same files as `cmake --install`,
// a manual page for every program, and the installed programs at work on a
// sample node.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "support/ansi_screen.h"
#include "sysop/run_program.h"

namespace {

namespace fs = std::filesystem;

// Relative path to "x" for an executable file, "-" for any other file.
using FileTree = std::map<std::string, std::string>;

FileTree FilesUnder(const std::string& root) {
  FileTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    bool executable = (entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none;
    tree[fs::relative(entry.path(), root).string()] = executable ? "x" : "-";
  }
  return tree;
}

ProgramResult Tool(std::vector<std::string> args, const std::string& workDir = "") {
  ProgramRun run;
  run.args = std::move(args);
  run.workDir = workDir;
  run.limitSeconds = 120;
  return RunProgram(run);
}

// An installed program's command line: through the emulator when the
// package is for another machine.
std::vector<std::string> Installed(const std::string& program, std::vector<std::string> args = {}) {
  std::vector<std::string> command;
  std::istringstream emulator(KELVO_EMULATOR);
  for (std::string word; emulator >> word;) command.push_back(word);
  command.push_back(program);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::string DebIn(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".deb") return entry.path().string();
  }
  return "";
}

// One package per test program: cpack is the slow part.
class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work = new TempDir;
    if (std::string(KELVO_DPKG_DEB).empty()) return;
    ProgramResult packed = Tool({KELVO_CPACK, "-G", "DEB", "-B", *work / "pkg", "--config",
                                 KELVO_BUILD_DIR "/CPackConfig.cmake"});
    ASSERT_EQ(packed.exitCode, 0) << packed.out << packed.err;
    deb = DebIn(*work / "pkg");
    ASSERT_NE(deb, "") << packed.out;
    ProgramResult unpacked = Tool({KELVO_DPKG_DEB, "-x", deb, *work / "root"});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err;
  }
  static void TearDownTestSuite() { delete work; }
  void SetUp() override {
    if (std::string(KELVO_DPKG_DEB).empty())
      GTEST_SKIP() << "no dpkg-deb on this machine (not Debian?)";
    ASSERT_NE(deb, "");
  }

  static TempDir* work;
  static std::string deb;
};
TempDir* Package::work;
std::string Package::deb;

TEST_F(Package, HoldsWhatCmakeInstallPuts) {
  ProgramResult installed =
      Tool({KELVO_CMAKE, "--install", KELVO_BUILD_DIR, "--prefix", *work / "install"});
  ASSERT_EQ(installed.exitCode, 0) << installed.err;
  FileTree tree = FilesUnder(*work / "install");
  EXPECT_EQ(FilesUnder(*work / "root/usr"), tree);
  EXPECT_EQ(tree["bin/kelvo"], "x");
  EXPECT_EQ(tree["bin/kelvo-sfdoors"], "x");

  // As Debian ships them: every program's manual page compressed, the
  // copyright and changelog files, and the notes the fatal report names.
  for (const auto& [path, kind] : tree) {
    if (!path.starts_with("bin/")) continue;
    EXPECT_TRUE(tree.contains("share/man/man1/" + path.substr(4) + ".1.gz")) << path;
  }
  for (const char* doc : {"copyright", "changelog.gz", "BBSNOTES.DOC"}) {
    EXPECT_TRUE(tree.contains(std::string("share/doc/kelvo/") + doc)) << doc;
  }

  ProgramResult fields = Tool({KELVO_DPKG_DEB, "-f", deb, "Package", "Depends"});
  EXPECT_EQ(fields.out.find("Package: kelvo\n"), 0u) << fields.out;
  if (KELVO_PACKAGE_STATIC) {
    EXPECT_EQ(fields.out.find("Depends"), std::string::npos) << fields.out;
  } else {
    EXPECT_NE(fields.out.find("libc6"), std::string::npos) << fields.out;
  }
}

TEST_F(Package, InstalledKelvoRunsOnTheSampleNode) {
  const std::string bin = *work / "root/usr/bin/";
  const std::string sample = *work / "root/usr/share/doc/kelvo/examples/node/";
  TempDir node;
  for (const char* name : {"ZAKELVO.CFG", "DOOR.SYS"}) fs::copy_file(sample + name, node / name);
  // No milestone on the 999th log-on: exit 0, nothing drawn, nothing written.
  std::string doorSys = ReadFileBytes(node / "DOOR.SYS");
  size_t count = doorSys.find("\r\n1000\r\n01/01/99");
  ASSERT_NE(count, std::string::npos);
  doorSys.replace(count, 8, "\r\n999\r\n");
  WriteFileBytes(node / "DOOR.SYS", doorSys);

  ProgramResult sfDoors = Tool(Installed(bin + "kelvo-sfdoors", {node.path()}));
  EXPECT_EQ(sfDoors.exitCode, 0) << sfDoors.err;
  EXPECT_EQ(ReadFileBytes(node / "SFDoors.Dat"),
            "1\r\nSample Caller\r\n\r\nSample\r\n0\r\n0\r\n60\r\nkelvo-sfdoors\r\n");

  ProgramResult door = Tool(Installed(bin + "kelvo"), node.path());
  EXPECT_EQ(door.exitCode, 0);
  EXPECT_EQ(door.out, "");
  EXPECT_EQ(door.err, "");
  EXPECT_EQ(FilesUnder(node.path()),
            (FileTree{{"DOOR.SYS", "-"}, {"SFDoors.Dat", "-"}, {"ZAKELVO.CFG", "-"}}));

  // The sample's own node: a local session on its 1000th log-on. With no
  // keyboard (standard input is /dev/null) the prompt is answered at once.
  for (const char* name : {"DOOR.SYS", "SFDoors.Dat"}) {
    fs::copy_file(sample + name, node / name, fs::copy_options::overwrite_existing);
  }
  door = Tool(Installed(bin + "kelvo"), node.path());
  EXPECT_EQ(door.exitCode, 0);
  AnsiScreen console;
  console.Feed(door.out);
  EXPECT_EQ(console.RowText(8), "    Sample Caller:");
  EXPECT_EQ(console.RowText(9), "    You have logged on to the Sample Board 1000 times.");
  EXPECT_EQ(console.RowText(10), "    You are one of the major users.");
  EXPECT_FALSE(fs::exists(node / "KELVOERR.LOG"));
}

TEST(ManPages, RenderWithoutWarnings) {
  if (std::string(KELVO_GROFF).empty())
    GTEST_SKIP() << "no groff on this machine: scripts/install-deps.sh installs it";
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(KELVO_SOURCE_DIR "/man")) {
    ProgramResult shown = Tool({KELVO_GROFF, "-man", "-ww", "-z", "-Tutf8", entry.path().string()});
    EXPECT_EQ(shown.exitCode, 0) << entry.path();
    EXPECT_EQ(shown.err, "") << entry.path();
    ++pages;
  }
  EXPECT_GE(pages, 2);
}

}  // namespace
