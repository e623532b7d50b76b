// DOOR.SYS and ZAKELVO.CFG through the announcer's whole flow, the milestone
// decision included. The input is a flags byte, then DOOR.SYS, the separator
// FF FF, then ZAKELVO.CFG. Flag 1: no DOOR.SYS; 2: no ZAKELVO.CFG; 4: no
// SFDoors.Dat, so that a milestone ends in the fatal report.
#include <cstdint>
#include <string>

#include "announcer/announcer.h"
#include "announcer/announcer_flow.h"
#include "doorkit/convert.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr uint8_t noDoorSys = 1;
constexpr uint8_t noConfig = 2;
constexpr uint8_t noSfDoors = 4;

// A local caller: the screen, once it is drawn, waits for a local key only.
constexpr const char* sfDoorsText = "1\r\nFuzz Caller\r\nCaller\r\n0\r\n0\r\n0\r\n45\r\n";

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() < '0' || text.back() > '9')) text.pop_back();
  return text;
}

bool Hits(int32_t count, int32_t interval) {
  return count > 0 && interval != 0 && count % interval == 0;
}

void CheckCount(std::string_view doorSys) {
  std::string expected = Trimmed(LineOf(DosTextLines(doorSys, 255), 16));
  FUZZ_CHECK(announcer.countText == expected);
  int32_t count = 0;
  if (!TextToInteger(expected, count)) count = unreadableCount;
  FUZZ_CHECK(announcer.logOnCount == count);
}

void CheckConfiguration(std::string_view config) {
  std::vector<std::string> lines = DosTextLines(config, 79);
  size_t held = std::min<size_t>(lines.size(), 8);
  FUZZ_CHECK(announcer.configLineCount == std::max<size_t>(held, 5));
  for (size_t n = 1; n <= 8; ++n) {
    std::string expected = n <= held ? lines[n - 1] : n <= 5 ? configDefaultTable[n - 1] : "";
    if (n <= 2) expected = Trimmed(expected);
    FUZZ_CHECK(announcer.configLines[n] == expected);
  }
}

void CheckDecision() {
  const AnnouncerState& a = announcer;
  FUZZ_CHECK(a.minorInterval <= a.majorInterval);
  FUZZ_CHECK(!(a.minorHit && a.majorHit));
  FUZZ_CHECK(a.majorHit == Hits(a.logOnCount, a.majorInterval));
  FUZZ_CHECK(a.minorHit == (!a.majorHit && Hits(a.logOnCount, a.minorInterval)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint8_t flags = data[0];
  std::vector<std::string_view> parts = SplitInput(AsText(data + 1, size - 1), "\xFF\xFF", 2);
  StartRun();
  if (!(flags & noDoorSys)) scripted::WriteFile("DOOR.SYS", parts[0]);
  if (!(flags & noConfig)) scripted::WriteFile("ZAKELVO.CFG", parts[1]);
  if (!(flags & noSfDoors)) scripted::WriteFile("SFDoors.Dat", sfDoorsText);
  scripted::KeyAt(0, ' ', 0x39);  // for the screen's wait

  int exitCode = scripted::Run(RunAnnouncer);

  if (flags & noDoorSys) {
    FUZZ_CHECK(exitCode == 1 && scripted::Console() == "Can not find DOOR.SYS.\r\n");
    return 0;
  }
  CheckCount(parts[0]);
  if (flags & noConfig) {
    FUZZ_CHECK(exitCode == 1 && scripted::Console() == "Can not find ZAKELVO.CFG.\r\n");
    return 0;
  }
  CheckConfiguration(parts[1]);
  CheckDecision();
  bool milestone = announcer.minorHit || announcer.majorHit;
  FUZZ_CHECK(exitCode == (milestone ? 0 : -1));
  if (!milestone) FUZZ_CHECK(scripted::Console().empty());
  FUZZ_CHECK(FatalCodeOnConsole() == (milestone && (flags & noSfDoors) ? 4 : -1));
  return 0;
}
