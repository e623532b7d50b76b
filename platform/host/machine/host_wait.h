// The host's idle wait: where the emulated PC would spin, waiting for a key
// or for a loop's deadline, the host sleeps in poll() instead. Each sleep
// first writes the console's and the lines' queues, and ends when input
// arrives (a key, a caller's byte, room for what a line still holds, a
// caller leaving), a held ESC is due for its decision, a signal comes, or,
// while a serial port is open, at the next tick, to look at its modem lines;
// then it takes in what arrived. The BIOS's pause of a fixed time sleeps in
// the same way, with no descriptors.
#pragma once

#include <cstdint>

// Counts the platform's operations, so that a wait can be told from a look.
extern uint64_t hostOperationCount;
inline void HostCountOperation() {
  ++hostOperationCount;
}

// The program looked for a key and found none. When the operation before
// was this same look, it is waiting for one: sleep until something comes,
// since nothing else can answer the look. A single look returns at once, as
// on a PC.
void HostIdleLook();

// The BIOS waits for a key (16h, 00h): sleep as HostIdleLook does.
void HostKeyWait();

// A poll loop's deadline (IdleUntilTick): once the loop has made a whole pass
// since its last hint with nothing new, sleep until the tick count reaches
// tick or something comes, so a waiting door wakes only when something can
// change.
void HostIdleUntil(uint32_t tick);

// The BIOS waits a number of microseconds (15h, 86h): write the console's and
// the lines' queues, then sleep until the time has passed. A signal that ends
// the program ends the pause at once, whenever it comes, as it ends a wait.
void HostPause(uint64_t microseconds);
