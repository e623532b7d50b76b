// When the door is only waiting. Its waits are busy polls by design, and
// each of them (the key wait, the transmitter wait, the hang-up) tells the
// host on every pass the tick at which it next decides something by the
// clock (IdleUntilTick). The host may sleep through to that tick once the
// loop has made a whole pass since its last hint with nothing new, so that
// every test of that pass saw what is there now; after a sleep the loop
// looks once more before the next one, and the door cannot tell the
// difference from polling.
#pragma once

#include <cstdint>

struct IdleWatch {
  bool armed = false;     // a hint came, and nothing new since
  uint64_t newsSeen = 0;  // how often news came: a sleep about to begin looks at it last
};

// The one watch of the run.
extern IdleWatch idleWatch;

// Something the door could see has happened: a byte arrived, entered the
// UART or left, a key came, the carrier changed, the door wrote to the line
// or the console. Inline: the door's every byte is news.
inline void NoteSomethingNew(IdleWatch& watch) {
  watch.armed = false;
  ++watch.newsSeen;
}

// The door's loop gives its deadline: true when the host may sleep until it,
// the hint before having come with nothing new since.
bool IdleHint(IdleWatch& watch);
