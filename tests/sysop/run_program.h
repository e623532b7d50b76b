// Runs a built program as a board would start it, and collects what it did.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
  std::vector<std::string> args;  // args[0] is the program's path
  std::string workDir;            // empty: the test's own
  std::vector<std::string> env;   // "NAME=value" set on top of the test's environment,
                                  // from which every KELVO_ setting is taken out
  std::string stdinPath = "/dev/null";
  bool noFileGrowth = false;  // every write that makes a file longer fails (EFBIG)
  int limitSeconds = 60;      // then the program is killed
};

struct ProgramResult {
  int exitCode = -1;  // -1: killed, or ended by a signal
  std::string out, err;
};

ProgramResult RunProgram(const ProgramRun& run);

// A fresh directory under the system's temporary directory, removed by the
// destructor with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);  // empty when missing
void WriteFileBytes(const std::string& path, const std::string& bytes);
