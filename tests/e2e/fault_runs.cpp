// What the fault-injection tests share.
#include "tests/e2e/fault_runs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace e2e {

NodeFiles SampleNode() {
  return {{"DOOR.SYS", SampleNodeFile("DOOR.SYS")},
          {"ZAKELVO.CFG", SampleNodeFile("ZAKELVO.CFG")},
          {"SFDoors.Dat", SampleNodeFile("SFDoors.Dat")}};
}

NodeFiles Without(NodeFiles files, const std::string& name) {
  files.erase(name);
  return files;
}

void WriteNodeFiles(const std::string& directory, const NodeFiles& files) {
  for (const auto& [name, bytes] : files) {
    std::ofstream out(directory + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << directory << "/" << name;
  }
}

std::vector<KelvoRun> RunKelvoInEach(const std::vector<std::string>& directories) {
  std::vector<KelvoRun> runs(directories.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < directories.size(); ++i) {
    threads.emplace_back([&, i] { runs[i] = RunKelvo(directories[i]); });
  }
  for (std::thread& thread : threads) thread.join();
  return runs;
}

std::vector<std::string> SplitLines(const std::string& text, const std::string& lineEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(lineEnd, start)) != std::string::npos;) {
    lines.push_back(text.substr(start, end - start));
    start = end + lineEnd.size();
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool SplitRecords(const std::string& log, std::vector<std::string>& records) {
  if (!log.empty() && !log.ends_with("\r\n")) return false;
  std::vector<std::string> lines = SplitLines(log);
  if (lines.size() % 4 != 0) return false;
  for (size_t i = 0; i < lines.size(); i += 4) {
    if (!lines[i].starts_with("Abnormal termination of program at") || !lines[i].ends_with(".") ||
        !lines[i + 1].starts_with("ERROR ") || lines[i + 2].empty() || !lines[i + 3].empty()) {
      return false;
    }
    records.push_back(lines[i] + "\r\n" + lines[i + 1] + "\r\n" + lines[i + 2] + "\r\n\r\n");
  }
  return true;
}

int FatalCodeIn(const std::string& output) {
  size_t at = output.find("\r\nERROR ");
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 8);
}

Environment SignalBeforeSleep(const std::string& variable, int signalNumber) {
  return {{"LD_PRELOAD", KELVO_SIGNAL_BEFORE_SLEEP},
          {variable, std::to_string(signalNumber)},
          {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
}

bool PreloadReachesSleeps() {
  return std::string(KELVO_EMULATOR).empty();
}

}  // namespace e2e
