// The door's waits on a machine that sleeps through them: every wait, run
// once as a PC runs it (polling, the clock a tick per reading) and once on a
// scripted machine that jumps its clock to the wait's deadline or the
// script's next event as a sleeping host does, must make the same decisions
// at the same ticks: the same port writes at the same ticks, the same bytes
// to the caller and the console, the same end. Both runs draw the same
// noise for F9: each Reset starts the random sequence again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "platform/scripted/scripted.h"
#include "serial/uart_driver.h"

namespace {

constexpr uint32_t ticksPerDay = 1573040;
constexpr uint32_t start = 1000;  // the tick at which each wait begins
constexpr uint8_t scanF9 = 0x43;

struct Recording {
  int exitCode = -1;
  std::string keys;  // what DoorReadKey returned
  std::vector<scripted::PortWrite> writes;
  std::string line;
  std::string console;
  uint32_t endTick = 0;
  uint64_t sleeps = 0;
};

struct Scenario {
  const char* name;
  std::function<void()> script;  // the session and the caller's script
  std::function<void(Recording&)> program;
  uint32_t startTick = start;
};

void RemoteSession() {
  doorSession.localOnly = 0;
  doorSession.echoLocal = 1;
  doorSession.screenLines = 24;
}

void ReadKeys(Recording& recording, int count) {
  ComOpen();
  for (int i = 0; i < count; ++i) recording.keys.push_back(DoorReadKey());
}

// HangUp writes MCR on every pass of its pause, and a machine that sleeps
// makes fewer passes: a run of the same write keeps its first and its last.
std::vector<scripted::PortWrite> Collapsed(const std::vector<scripted::PortWrite>& writes) {
  std::vector<scripted::PortWrite> kept;
  for (size_t i = 0; i < writes.size(); ++i) {
    bool sameAsBefore = i > 0 && writes[i] == writes[i - 1];
    bool sameAsAfter = i + 1 < writes.size() && writes[i] == writes[i + 1];
    if (!sameAsBefore || !sameAsAfter) kept.push_back(writes[i]);
  }
  return kept;
}

Recording Record(const Scenario& scenario, bool sleeps) {
  scripted::Reset();
  doorSession = DoorSession{};
  SetRunErrorHook(nullptr);
  scripted::SetTicks(scenario.startTick);
  scripted::SetTicksPerPoll(1);
  scripted::SetIdleSleeps(sleeps);
  scenario.script();
  Recording recording;
  recording.exitCode = scripted::Run([&] { scenario.program(recording); });
  recording.writes = Collapsed(scripted::PortWrites());
  recording.line = scripted::LineOutput();
  recording.console = scripted::Console();
  recording.endTick = scripted::Ticks();
  recording.sleeps = scripted::IdleSleeps();
  SetRunErrorHook(nullptr);
  return recording;
}

// The first difference, for the failure message.
std::string FirstDifference(const std::vector<scripted::PortWrite>& polled,
                            const std::vector<scripted::PortWrite>& slept) {
  for (size_t i = 0; i < polled.size() && i < slept.size(); ++i) {
    const scripted::PortWrite& p = polled[i];
    const scripted::PortWrite& s = slept[i];
    if (p.port != s.port || p.value != s.value || p.tick != s.tick) {
      return "write " + std::to_string(i) + ": polled " + std::to_string(p.port) + "=" +
             std::to_string(p.value) + " at " + std::to_string(p.tick) + ", slept " +
             std::to_string(s.port) + "=" + std::to_string(s.value) + " at " +
             std::to_string(s.tick);
    }
  }
  return "polled " + std::to_string(polled.size()) + " writes, slept " +
         std::to_string(slept.size());
}

bool SameWrites(const std::vector<scripted::PortWrite>& a,
                const std::vector<scripted::PortWrite>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i]) || a[i].tick != b[i].tick) return false;
  }
  return true;
}

TEST(IdleWait, EveryDecisionAtTheSameTickWhenTheMachineSleeps) {
  uint32_t bell = SecondsDeadline(start, 60);
  uint32_t end = SecondsDeadline(start, 120);
  const Scenario scenarios[] = {
      {"a quiet caller: the bell, then the end", RemoteSession,
       [](Recording& r) { ReadKeys(r, 1); }},
      {"a byte a tick before the bell",
       [=] {
         RemoteSession();
         scripted::CallerSendsAt(bell - 1, "a");
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"a byte at the bell's tick",
       [=] {
         RemoteSession();
         scripted::CallerSendsAt(bell, "a");
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"a local key a tick after the bell",
       [=] {
         RemoteSession();
         scripted::KeyAt(bell + 1, 'k', 0x25);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"a key at the end's tick",
       [=] {
         RemoteSession();
         scripted::KeyAt(end, 'k', 0x25);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"a key, then a quiet caller on the next call",
       [] {
         RemoteSession();
         scripted::CallerSendsAt(start + 700, "x");
       },
       [](Recording& r) { ReadKeys(r, 2); }},
      {"the carrier lost before the bell",
       [] {
         RemoteSession();
         scripted::SetCarrierAt(start + 500, false);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"the carrier lost after the bell",
       [=] {
         RemoteSession();
         scripted::SetCarrierAt(bell + 300, false);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"the carrier lost, not watched",
       [] {
         RemoteSession();
         doorSession.carrierCheck = 0;
         scripted::SetCarrierAt(start + 500, false);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"F9: the noise and the hang-up's pause",
       [] {
         RemoteSession();
         scripted::KeyAt(start + 40, 0, scanF9);
       },
       [](Recording& r) { ReadKeys(r, 1); }},
      {"F9 in a local session", [] { scripted::KeyAt(start, 0, scanF9); },
       [](Recording& r) { r.keys.push_back(DoorReadKey()); }},
      {"a wait across midnight", RemoteSession, [](Recording& r) { ReadKeys(r, 1); },
       ticksPerDay - 1500},
      {"a stalled transmitter: the end after a minute",
       [] {
         RemoteSession();
         scripted::StallTransmitterAt(0, true);
       },
       [](Recording&) {
         ComOpen();
         ComSendByte('s');
       }},
      {"a stall that ends before the minute",
       [] {
         RemoteSession();
         scripted::StallTransmitterAt(0, true);
         scripted::StallTransmitterAt(start + 600, false);
       },
       [](Recording&) {
         ComOpen();
         ComSendByte('s');
         ComSendByte('t');
       }},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    Recording polled = Record(scenario, false);
    Recording slept = Record(scenario, true);
    EXPECT_EQ(slept.exitCode, polled.exitCode);
    EXPECT_EQ(slept.keys, polled.keys);
    EXPECT_TRUE(SameWrites(slept.writes, polled.writes))
        << FirstDifference(polled.writes, slept.writes);
    EXPECT_EQ(slept.line, polled.line);
    EXPECT_EQ(slept.console, polled.console);
    EXPECT_EQ(slept.endTick, polled.endTick);
    // Each wait slept through to its next decision in one go or two.
    EXPECT_GE(slept.sleeps, 1u);
    EXPECT_LE(slept.sleeps, 4u);
  }
}

// The waits' deadlines are where SecondsSince turns: so a machine that sleeps
// to them never decides a tick early or late.
TEST(IdleWait, DeadlineIsWhereSecondsSinceTurns) {
  struct Case {
    uint32_t mark;
    uint16_t limitSeconds;
    uint32_t ticks;  // from the mark to the deadline
  } cases[] = {
      {1000, 0, 19},
      {1000, 2, 55},
      {1000, 60, 1111},
      {1000, 120, 2203},
      {0, 65535, 1192756},
      {ticksPerDay - 10, 120, 2203},
      {ticksPerDay - 1, 0, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mark) + " + " + std::to_string(c.limitSeconds) + " s");
    scripted::Reset();
    uint32_t deadline = SecondsDeadline(c.mark, c.limitSeconds);
    EXPECT_EQ(deadline, (c.mark + c.ticks) % ticksPerDay);
    scripted::SetTicks(deadline - 1 + (deadline == 0 ? ticksPerDay : 0));
    EXPECT_FALSE(SecondsSince(c.mark, c.limitSeconds));
    scripted::SetTicks(deadline);
    EXPECT_TRUE(SecondsSince(c.mark, c.limitSeconds));
  }
}

}  // namespace
