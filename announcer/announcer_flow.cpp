// The announcer's flow: the log-on count, the configuration, the milestone
// decision, and on a milestone the screen.
#include "announcer/announcer_flow.h"

#include <string>
#include <utility>

#include "announcer/announcer.h"
#include "announcer/milestone_screen.h"
#include "doorkit/convert.h"
#include "platform/platform.h"

AnnouncerState announcer;

namespace {

constexpr int32_t defaultMinorInterval = 100;
constexpr int32_t defaultMajorInterval = 1000;

// The line keeps its trimmed text.
int32_t IntervalFromLine(std::string& line, int32_t fallback) {
  TrimToLastDigit(line);
  int32_t interval;
  return TextToInteger(line, interval) ? interval : fallback;
}

// The remainder takes the dividend's sign, so for a positive count only the
// interval's magnitude matters. An interval of 0 has no multiples to hit.
bool IsMilestone(int32_t count, int32_t interval) {
  return count > 0 && interval != 0 && count % interval == 0;
}

}  // namespace

void DecideMilestone() {
  announcer.minorInterval = IntervalFromLine(announcer.configLines[1], defaultMinorInterval);
  announcer.majorInterval = IntervalFromLine(announcer.configLines[2], defaultMajorInterval);
  announcer.intervalsSwapped = announcer.majorInterval < announcer.minorInterval;
  if (announcer.intervalsSwapped) std::swap(announcer.minorInterval, announcer.majorInterval);
  announcer.minorHit = IsMilestone(announcer.logOnCount, announcer.minorInterval);
  announcer.majorHit = IsMilestone(announcer.logOnCount, announcer.majorInterval);
  if (announcer.majorHit) announcer.minorHit = false;
}

void RunAnnouncer() {
  // A missing drop file is the BBS's set-up fault: counting on with 100000
  // would greet every caller with a false major milestone.
  if (!ReadLogOnCount()) {
    ConsoleWriteLine("Can not find DOOR.SYS.");
    DosExit(1);
  }
  if (!ReadConfiguration()) {
    ConsoleWriteLine("Can not find ZAKELVO.CFG.");
    DosExit(1);
  }
  DecideMilestone();
  if (!announcer.minorHit && !announcer.majorHit) return;
  ShowMilestoneScreen();
}
