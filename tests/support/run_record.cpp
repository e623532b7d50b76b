// Writing a run's record under KELVO_TEST_RECORD: a directory per test, in it
// one per run ("1-remote", "2-run", ...) holding "exit", a file per stream and
// "files/" with the run's directory as the run left it.
#include "tests/support/run_record.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace fs = std::filesystem;

namespace run_record {

namespace {

// A file larger than this is recorded by its size alone: the runs' own files
// are a few kilobytes, and a larger one is a program copied in by a fixture.
constexpr std::uintmax_t largestRecordedFile = 1 << 20;

void WriteBytes(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Each digit after every occurrence of prefix becomes mark.
std::string MaskNumberAfter(std::string bytes, std::string_view prefix, std::string_view mark) {
  for (size_t at = bytes.find(prefix); at != std::string::npos; at = bytes.find(prefix, at)) {
    at += prefix.size();
    size_t end = at;
    while (end < bytes.size() && isdigit(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end > at) bytes.replace(at, end - at, mark);
  }
  return bytes;
}

// "/kelvo-WORD-abc123" (mkdtemp's pattern kelvo-WORD-XXXXXX) keeps its word
// and loses its six letters.
std::string MaskTemporaryNames(std::string bytes) {
  const std::string_view prefix = "/kelvo-";
  for (size_t at = bytes.find(prefix); at != std::string::npos; at = bytes.find(prefix, at + 1)) {
    size_t word = at + prefix.size();
    while (word < bytes.size() && islower(static_cast<unsigned char>(bytes[word]))) ++word;
    if (word == at + prefix.size() || word + 7 > bytes.size() || bytes[word] != '-') continue;
    bool six = true;
    for (size_t i = word + 1; i < word + 7; ++i)
      six = six && isalnum(static_cast<unsigned char>(bytes[i]));
    if (six) bytes.replace(word + 1, 6, "XXXXXX");
  }
  return bytes;
}

// The wall clock in the error log's record, "at 7:59:12  12/26/2026.", on
// the runs that leave it real.
std::string MaskRecordTime(std::string bytes) {
  const std::string_view prefix = "Abnormal termination of program at";
  for (size_t at = bytes.find(prefix); at != std::string::npos; at = bytes.find(prefix, at)) {
    at += prefix.size();
    size_t end = at;
    while (end < bytes.size() && (isdigit(static_cast<unsigned char>(bytes[end])) ||
                                  bytes[end] == ':' || bytes[end] == ' ' || bytes[end] == '/')) {
      ++end;
    }
    bytes.replace(at, end - at, "H:M:S  M/D/Y");
  }
  return bytes;
}

std::string TestName() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return "outside-a-test";
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name;
}

void RecordFiles(const fs::path& from, const fs::path& to) {
  std::error_code error;
  for (fs::recursive_directory_iterator entry(from, error), end; !error && entry != end;
       entry.increment(error)) {
    // Lexically: a link to a pty or a directory is recorded where it lies.
    fs::path name = to / entry->path().lexically_relative(from);
    if (entry->is_symlink()) {
      WriteBytes(name, Masked("-> " + fs::read_symlink(entry->path(), error).string()));
    } else if (entry->is_regular_file()) {
      std::uintmax_t size = entry->file_size(error);
      WriteBytes(name, size > largestRecordedFile ? "size " + std::to_string(size)
                                                  : Masked(ReadBytes(entry->path())));
    }
  }
}

}  // namespace

std::string Masked(std::string bytes) {
  bytes = MaskTemporaryNames(std::move(bytes));
  bytes = MaskNumberAfter(std::move(bytes), "/dev/pts/", "N");
  bytes = MaskNumberAfter(std::move(bytes), "127.0.0.1:", "PORT");
  bytes = MaskRecordTime(std::move(bytes));
  return bytes;
}

void Record(const std::string& kind, int exitCode, const Streams& streams,
            const std::string& directory) {
  const char* root = getenv("KELVO_TEST_RECORD");
  if (root == nullptr || *root == '\0') return;
  // Some tests wait out several runs at once, each on a thread of its own.
  static std::mutex numbering;
  static std::map<std::string, int> runsOfTest;
  std::string test = TestName();
  int number;
  {
    std::lock_guard<std::mutex> hold(numbering);
    number = ++runsOfTest[test];
  }
  fs::path run = fs::path(root) / test / (std::to_string(number) + "-" + kind);
  WriteBytes(run / "exit", std::to_string(exitCode) + "\n");
  for (const auto& [name, bytes] : streams) WriteBytes(run / name, Masked(std::string(bytes)));
  if (!directory.empty()) RecordFiles(directory, run / "files");
}

}  // namespace run_record
