// The built kelvo-preview: what it writes for the sysop's terminal, for a
// file, and as a picture, and what it says when there is nothing to show.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "companions/preview/preview_run.h"
#include "sysop/run_program.h"

namespace {

namespace fs = std::filesystem;

ProgramResult Preview(std::vector<std::string> args, const TempDir& dir,
                      std::vector<std::string> env = {}) {
  ProgramRun run;
  run.args = std::move(args);
  run.args.insert(run.args.begin(), KELVO_PREVIEW_BINARY);
  run.workDir = dir.path();
  run.env = std::move(env);
  return RunProgram(run);
}

// A directory holding the board's ZAKELVO.CFG, as the sysop's would.
struct BoardDir : TempDir {
  BoardDir() { fs::copy_file(KELVO_SOURCE_DIR "/examples/ZAKELVO.CFG", *this / "ZAKELVO.CFG"); }
};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

TEST(PreviewProgram, WritesTheCallersBytesOrTheirUtf8Form) {
  BoardDir dir;
  ProgramResult raw = Preview({"-n", "500", "--cp437"}, dir);
  EXPECT_EQ(raw.exitCode, 0) << raw.err;
  EXPECT_EQ(raw.err, "");
  PreviewOptions options;
  options.count = "500";
  EXPECT_EQ(raw.out, RunPreview(options, ReadFileBytes(dir / "ZAKELVO.CFG")).callerStream);

  ProgramResult shown = Preview({"-n", "500"}, dir);
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(Occurrences(shown.out, "\u2588"), 6u * 75);  // the six bars' full blocks
  EXPECT_EQ(shown.out.find('\xDB'), std::string::npos);
  EXPECT_NE(shown.out.find("\x1b[2J\x1b[H"), std::string::npos);  // homed, as ANSI.SYS does
  EXPECT_TRUE(shown.out.ends_with("\x1b[0m"));
}

TEST(PreviewProgram, SaysWhatItCannotShow) {
  BoardDir dir;
  ProgramResult none = Preview({"--count", "150"}, dir);
  EXPECT_EQ(none.exitCode, 3);
  EXPECT_EQ(none.out,
            "150 is no milestone with a minor interval of 100 and a major one of 1000: the door "
            "ends at once and shows nothing.\n");
  EXPECT_EQ(none.err, "");

  ProgramResult missing = Preview({"-c", "/nonexistent/ZAKELVO.CFG"}, dir);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, "kelvo-preview: /nonexistent/ZAKELVO.CFG: No such file or directory\n");

  ProgramResult odd = Preview({"-c", "/nonexistent/\x1B]2;x\a\n/ZAKELVO.CFG"}, dir);
  EXPECT_EQ(odd.err,
            "kelvo-preview: /nonexistent/\\x1B]2;x\\x07\\x0A/ZAKELVO.CFG: No such file or "
            "directory\n")
      << "a path shown safely";

  TempDir empty;  // no ./ZAKELVO.CFG
  EXPECT_EQ(Preview({}, empty).err, "kelvo-preview: ZAKELVO.CFG: No such file or directory\n");

  ProgramResult wrong = Preview({"-l", "300"}, dir);
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.err.find("kelvo-preview: --lines takes a number from 0 to 255, not \"300\"\n"
                           "Usage: kelvo-preview"),
            0u);
  ProgramResult help = Preview({"--help"}, dir);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.find("Usage: kelvo-preview"), 0u);
}

TEST(PreviewProgram, PictureThroughAnsilove) {
  if (std::string(KELVO_ANSILOVE).empty()) {
    GTEST_SKIP() << "no ansilove on this machine: scripts/install-deps.sh installs it";
  }
  BoardDir dir;
  ProgramResult made = Preview({"-n", "2000", "--png", "major.png"}, dir);
  EXPECT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.out, "");
  std::string png = ReadFileBytes(dir / "major.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(BigEndian(png, 16), 640u);      // 80 columns of 8 pixels
  EXPECT_EQ(BigEndian(png, 20), 23u * 16);  // down to the prompt's row, 16 pixels each

  ProgramResult without = Preview({"--png", "x.png"}, dir, {"PATH=/nonexistent"});
  EXPECT_EQ(without.exitCode, 2);
  EXPECT_NE(without.err.find("ansilove"), std::string::npos) << without.err;
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

// Whatever -c names, the program ends at once: only a regular file is read.
TEST(PreviewProgram, ReadsTheConfigurationOnlyFromAFile) {
  BoardDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  fs::create_directory(dir / "dir");
  struct Case {
    std::string path, err;
  } cases[] = {
      {dir / "dir", dir / "dir: a directory, not a file"},
      {dir / "fifo", dir / "fifo: a named pipe, not a file"},
      {"/dev/zero", "/dev/zero: a device, not a file"},
  };
  for (const Case& c : cases) {
    ProgramResult result = Preview({"-c", c.path}, dir);
    EXPECT_EQ(result.exitCode, 2) << c.path;
    EXPECT_EQ(result.out, "") << c.path;
    EXPECT_EQ(result.err, "kelvo-preview: " + c.err + "\n");
  }
}

// The picture's files stay in a directory of the run's own, gone at its
// end, and every way the picture cannot be written is said.
TEST(PreviewProgram, PictureFailuresAreSaid) {
  if (std::string(KELVO_ANSILOVE).empty()) {
    GTEST_SKIP() << "no ansilove on this machine: scripts/install-deps.sh installs it";
  }
  BoardDir dir;
  TempDir tmp;
  ProgramResult made = Preview({"--png", "major.png"}, dir, {"TMPDIR=" + tmp.path()});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  EXPECT_TRUE(fs::exists(dir / "major.png"));
  EXPECT_TRUE(fs::is_empty(tmp.path()));

  struct Case {
    std::string png, tmpdir, err;
  } cases[] = {
      {"/dev/full", tmp.path(), "/dev/full: No space left on device"},
      {dir / "none/x.png", tmp.path(), dir / "none/x.png: No such file or directory"},
      {dir / "dir", tmp.path(), dir / "dir: Is a directory"},
      {"x.png", "/nonexistent", "the temporary directory /nonexistent: No such file or directory"},
  };
  fs::create_directory(dir / "dir");
  for (const Case& c : cases) {
    ProgramResult result = Preview({"--png", c.png}, dir, {"TMPDIR=" + c.tmpdir});
    EXPECT_EQ(result.exitCode, 2) << c.png;
    EXPECT_EQ(result.err, "kelvo-preview: " + c.err + "\n");
    EXPECT_TRUE(fs::is_empty(tmp.path())) << c.png;
  }
  EXPECT_FALSE(fs::exists(dir / "x.png"));
}

}  // namespace
