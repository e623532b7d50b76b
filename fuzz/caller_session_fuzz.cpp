// The milestone screen and DoorReadKey against a caller and a SysOp that do
// anything: bytes from the line, carrier, CTS and transmitter changes and
// local keys (F9 and F10 among them) at any tick while the screen is drawn
// and while it waits. The input is a flags byte, the caller's screen length,
// then events of three bytes: ticks since the last event (in units of 16),
// the event's kind, and its value.
#include <cstdint>
#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "announcer/kit_identity.h"
#include "announcer/milestone_screen.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr uint8_t flagLocal = 1;      // the caller sits at the console
constexpr uint8_t flagMajor = 2;      // else a minor milestone
constexpr uint8_t flagNoCarrier = 4;  // /K: a lost carrier ends nothing
constexpr uint8_t flagCtsFlow = 8;    // /B: each byte waits for CTS
constexpr uint8_t flagStripBells = 16;

enum EventKind : uint8_t {
  eventCallerByte,
  eventCallerBurst,  // the value's count of bytes
  eventCarrier,
  eventClearToSend,
  eventStall,
  eventLocalKey,
  eventExtendedKey,  // a key without a character: its value is the scan code
  eventKindCount,
};

constexpr uint8_t comVector = 0x0B;  // COM2's IRQ 3

// The second Door.Sys layout: the port on line 1 (its 4th character), the
// name on line 10, the minutes on line 19, the screen length on line 21.
std::string DoorSys(bool local, uint8_t screenLines) {
  std::string text = local ? "COM0:\r\n" : "COM2:\r\n";
  for (int line = 2; line <= 21; ++line) {
    text += line == 10   ? "Fuzz Caller"
            : line == 19 ? "45"
            : line == 21 ? std::to_string(screenLines)
                         : "";
    text += "\r\n";
  }
  return text;
}

std::vector<std::string_view> SwitchList(uint8_t flags) {
  std::vector<std::string_view> list = {"/S"};
  if (flags & flagNoCarrier) list.push_back("/K");
  if (flags & flagCtsFlow) list.push_back("/B");
  if (flags & flagStripBells) list.push_back("/Q");
  return list;
}

void Decide(bool major) {
  announcer.countText = major ? "1000" : "500";
  const char* lines[] = {"", "100", "1000", "Fuzz Board", "Minor message", "Major one", "Two"};
  for (int n = 1; n <= 6; ++n) announcer.configLines[n] = lines[n];
  announcer.configLineCount = 6;
  announcer.majorHit = major;
  announcer.minorHit = !major;
}

// The last tick an event is scripted at. A local session reads no clock
// while it waits for a key, so that the scripted clock stands: its events
// all come at once, in their order.
uint32_t Script(const uint8_t* data, size_t size, bool local) {
  uint32_t tick = 0;
  for (size_t i = 0; i + 3 <= size; i += 3) {
    if (!local) tick += data[i] * 16u;
    uint8_t value = data[i + 2];
    switch (static_cast<EventKind>(data[i + 1] % eventKindCount)) {
      case eventCallerByte:
        scripted::CallerSendsAt(tick, std::string(1, static_cast<char>(value)));
        break;
      case eventCallerBurst:
        scripted::CallerSendsAt(tick, std::string(value, static_cast<char>(value)));
        break;
      case eventCarrier:
        scripted::SetCarrierAt(tick, value & 1);
        break;
      case eventClearToSend:
        scripted::SetClearToSendAt(tick, value & 1);
        break;
      case eventStall:
        scripted::StallTransmitterAt(tick, value & 1);
        break;
      case eventLocalKey:
        scripted::KeyAt(tick, value == 0 ? ' ' : value, 0x39);
        break;
      case eventExtendedKey:
        scripted::KeyAt(tick, 0, value);
        break;
      case eventKindCount:
        break;
    }
  }
  return tick;
}

// How the local screen ends on each way out: a key, the time-out's report,
// F10's notice, or F9's noise and bell (the noise alone when bells are
// stripped).
bool EndsAsAnEnd(const std::string& console, bool stripBells) {
  if (console.ends_with("\r\n\x1b[00;36m") || console.ends_with("Returning control to BBS.\r\n") ||
      console.ends_with("Please standby as control returns to the BBS.") ||
      console.ends_with("\x07")) {
    return true;
  }
  uint8_t last = console.empty() ? 0 : static_cast<uint8_t>(console.back());
  return stripBells && last >= 33 && last <= 254;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  uint8_t flags = data[0];
  bool local = flags & flagLocal;
  StartRun();
  // The clock moves on at every read of it, by enough that a transmitter
  // stalled for 60 s (the clock is read at every 1000th poll) ends quickly.
  // A waiting loop that names its deadline sleeps to it, as the host does:
  // its clock jumps to the deadline or the script's next event, where the
  // loop decides just as a busy one would.
  scripted::SetTicksPerPoll(32);
  scripted::SetIdleSleeps(true);
  scripted::WriteFile("Door.Sys", DoorSys(local, data[1]));
  uint32_t lastTick = Script(data + 2, size - 2, local);
  // The local wait has no end of its own: a last key ends it.
  if (local) scripted::KeyAt(lastTick, '\r', 0x1C);
  InterruptHandler powerOn = DosGetVector(comVector);
  std::vector<std::string_view> list = SwitchList(flags);

  int exitCode = scripted::Run([&] {
    InitDoorWithSwitches(list, kelvoIdentity.docFileName, "", kelvoIdentity.errorLogName,
                         kelvoIdentity.programTitle, kelvoIdentity.programVersion, {});
    Decide(flags & flagMajor);
    AnnounceMilestone();
  });

  FUZZ_CHECK(exitCode == 0);
  FUZZ_CHECK(FatalCodeOnConsole() == -1);
  FUZZ_CHECK(doorSession.localOnly == local);
  // Every way out closes the port: the vector is the power-on one again.
  FUZZ_CHECK(DosGetVector(comVector) == powerOn);
  const std::string& line = scripted::LineOutput();
  if (local) FUZZ_CHECK(line.empty());
  // The time-out's report is for the SysOp only.
  FUZZ_CHECK(line.find("Program timeout") == std::string::npos);
  FUZZ_CHECK(EndsAsAnEnd(scripted::Console(), flags & flagStripBells));
  return 0;
}
