// The host's idle wait: where the emulated PC would spin, waiting for a key,
// the next timer tick or a loop's deadline, the host sleeps in poll() instead.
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
// was this same look, it is waiting for one: sleep as HostWaitForInput does,
// but with no tick to end the sleep, since nothing else can answer the look.
// A single look returns at once, as on a PC.
void HostIdleLook();

// The BIOS waits for a key (16h, 00h): sleep as HostIdleLook does.
void HostKeyWait();

// The tick count as the door reads it. A door that reads the tick it read
// last time, with nothing new since and no key waiting, is polling in a wait:
// the host sleeps in HostWaitForInput first, so a bell or a time-out still
// comes at the tick it is due and a byte or a key ends the sleep at once.
uint32_t HostWaitingTicks();

// A poll loop's deadline (IdleUntilTick): once the loop has made a whole pass
// since its last hint with nothing new, sleep as HostWaitForInput does but
// until the tick count reaches tick, so a waiting door wakes only when
// something can change.
void HostIdleUntil(uint32_t tick);
