// When the door is only waiting. Its waits are busy polls by design: it
// reads the tick count again and again (the key wait, the transmitter wait,
// the hang-up) or asks for a local key again and again. Once a poll finds
// nothing new, the host machine may sleep until the next tick or until
// something arrives, and the door cannot tell the difference.
#pragma once

#include <cstdint>

namespace host {

// Polls with nothing new and no look at the clock after which the door is
// taken to be waiting for a key alone. Far more than any stretch of real work
// makes without a byte, a key, a console write or a look at the clock.
constexpr uint32_t quietPollLimit = 1000;

struct IdleWatch {
  bool tickRead = false;    // the door has read the tick count at least once
  uint32_t lastTick = 0;    // the tick count it read last
  bool news = false;        // something arrived, left or changed since then
  uint32_t quietPolls = 0;  // polls since the last news or look at the clock
};

extern IdleWatch idleWatch;

// Something the door could see has happened: a byte or key arrived, bytes
// left, the carrier changed, the door wrote.
void IdleNews(IdleWatch& watch);

// The door reads the tick count and gets tick: true when it read this same
// tick last time and nothing is new since, so it is polling in a wait.
bool IdleTickRead(IdleWatch& watch, uint32_t tick);

// A platform operation without news: true when quietPollLimit of them have
// passed without a look at the clock (the count starts again).
bool IdleQuietPoll(IdleWatch& watch);

}  // namespace host
