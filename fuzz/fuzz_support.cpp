// What the fuzz targets share.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "announcer/announcer.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

void FuzzRuleBroken(const char* rule, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
  std::abort();
}

void StartRun() {
  scripted::Restart();
  doorSession = DoorSession{};
  announcer = AnnouncerState{};
  fatalErrorTexts = FatalErrorTexts{};
  initDoorArgs = InitDoorArgs{};
  SetRunErrorHook(nullptr);
}

std::string_view AsText(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

std::vector<std::string_view> SplitInput(std::string_view input, std::string_view separator,
                                         size_t parts) {
  std::vector<std::string_view> result;
  while (result.size() + 1 < parts) {
    size_t at = input.find(separator);
    if (at == std::string_view::npos) break;
    result.push_back(input.substr(0, at));
    input.remove_prefix(at + separator.size());
  }
  result.push_back(input);
  result.resize(parts);
  return result;
}

std::vector<std::string> DosTextLines(std::string_view bytes, size_t maxChars) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    lines.emplace_back(bytes.substr(start, std::min(end - start, maxChars)));
    start = end + 1;
    if (end < bytes.size() && bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
      ++start;
    }
  }
  return lines;
}

std::string LineOf(const std::vector<std::string>& lines, size_t n) {
  return n >= 1 && n <= lines.size() ? lines[n - 1] : "";
}

int FatalCodeOnConsole() {
  const std::string& console = scripted::Console();
  size_t at = console.find("\r\nERROR ");
  if (at == std::string::npos) return -1;
  FUZZ_CHECK(console.starts_with("\x1B[2J"));
  return std::atoi(console.c_str() + at + 8);
}

void CheckSettledSession() {
  const DoorSession& s = doorSession;
  FUZZ_CHECK(s.echoLocal == (s.localOnly ? 0 : 1));
  FUZZ_CHECK(s.localOnly || (!s.localGiven && !s.localDetected));
  FUZZ_CHECK(s.comIndex <= 3);
  FUZZ_CHECK(s.irqNumber <= 15);
  if (!s.localOnly && !s.irqGiven) {
    FUZZ_CHECK(s.portBase == portBaseTable[s.comIndex]);
    FUZZ_CHECK(s.irqVector == irqVectorTable[s.irqNumber]);
    FUZZ_CHECK(s.picMask == picMaskTable[s.irqNumber]);
  }
  if (s.timeLimitActive) FUZZ_CHECK(s.minutesLeft >= 0 && s.minutesLeft <= 50);
  FUZZ_CHECK(s.hofLimit >= 1 && s.hofLimit <= 20);
  FUZZ_CHECK(s.timeArg >= 5);
  FUZZ_CHECK(s.userName.size() <= 39);
  FUZZ_CHECK(s.userDetail.size() <= 39);
  FUZZ_CHECK(s.homeDir.size() <= 79);
  FUZZ_CHECK(s.hofPath.size() <= 79);
  FUZZ_CHECK(s.winRight <= 80 && s.winBottom <= 24);
}
