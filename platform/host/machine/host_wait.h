// The host's idle wait: where the emulated PC would spin, waiting for a key
// or the next timer tick, the host sleeps in poll() instead.
#pragma once

#include <cstdint>

// Writes the console's and the lines' queues, then sleeps until input
// arrives (a key, a caller's byte, room for what a line still holds, a caller
// leaving), the BIOS tick count changes, a held ESC is due for its decision
// or a signal comes, whichever is first; then takes what arrived.
void HostWaitForInput();

// Counts the platform's operations, so that a wait can be told from a look.
void HostCountOperation();

// The program looked for a key and found none. When the operation before
// was this same look, it is waiting for one: sleep as HostWaitForInput does.
// A single look returns at once, as on a PC.
void HostIdleLook();

// The tick count as the door reads it. A door that reads the tick it read
// last time, with nothing new since and no key waiting, is polling in a wait:
// the host sleeps in HostWaitForInput first, so a bell or a time-out still
// comes at the tick it is due and a byte or a key ends the sleep at once.
uint32_t HostWaitingTicks();
