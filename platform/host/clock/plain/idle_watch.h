// When the door is only waiting. Its waits are busy polls by design, and
// most of them read the tick count again and again (the key wait, the
// transmitter wait, the hang-up). Once the door reads the tick it read last
// time and nothing is new since, the host may sleep until the next tick or
// until something arrives, and the door cannot tell the difference.
#pragma once

#include <cstdint>

struct IdleWatch {
  bool tickRead = false;  // the door has read the tick count at least once
  uint32_t lastTick = 0;  // the tick count it read last
  bool news = false;      // something arrived, left or changed since then
};

// The one watch of the run.
extern IdleWatch idleWatch;

// Something the door could see has happened: a byte arrived or left, the
// carrier changed, the door wrote to the line or the console.
void IdleNews(IdleWatch& watch);

// The door reads the tick count and gets tick: true when it read this same
// tick last time and nothing is new since, so it is polling in a wait.
bool IdleTickRead(IdleWatch& watch, uint32_t tick);
