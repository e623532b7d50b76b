// What the door's fuzz targets share: the scripted machine and the door's
// records fresh for each input, and the rules its reports and records keep.
#include <cstdlib>
#include <string>

#include "announcer/announcer.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "fuzz/fuzz_support.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"

void StartRun() {
  scripted::Restart();
  doorSession = DoorSession{};
  announcer = AnnouncerState{};
  fatalErrorTexts = FatalErrorTexts{};
  initDoorArgs = InitDoorArgs{};
  SetRunErrorHook(nullptr);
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
