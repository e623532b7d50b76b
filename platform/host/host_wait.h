// The host's idle wait: where the emulated PC would spin, waiting for a key
// or the next timer tick, the host sleeps in poll() instead.
#pragma once

// Writes the console's queue, then sleeps until input arrives, the BIOS tick
// count changes, a held ESC is due for its decision or a signal comes,
// whichever is first; then takes what arrived.
void HostWaitForInput();

// Counts the platform's operations, so that a wait can be told from a look.
void HostCountOperation();

// The program looked for a key and found none. When the operation before
// was this same look, it is waiting for one: sleep as HostWaitForInput does.
// A single look returns at once, as on a PC.
void HostIdleLook();
