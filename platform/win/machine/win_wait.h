// The Windows machine's idle wait: where the emulated PC would spin, waiting
// for a key or for a loop's deadline, the door sleeps in one
// WaitForMultipleObjects over the stop event, the console's input and each
// line's network event, with the deadline as its time-out; no polling loop,
// no thread. Each sleep first writes the console's and the lines' queues;
// then it takes in what arrived. The rules of when a look is a wait are the
// Linux host's.
#pragma once

#include <cstdint>

// Counts the platform's operations, so that a wait can be told from a look.
void WinCountOperation();

// The program looked for a key and found none. When the operation before was
// this same look, it is waiting for one: sleep until something comes.
void WinIdleLook();

// The BIOS waits for a key (16h, 00h): sleep as WinIdleLook does.
void WinKeyWait();

// A poll loop's deadline (IdleUntilTick): once the loop has made a whole pass
// since its last hint with nothing new, sleep until the tick count reaches
// tick or something comes.
void WinIdleUntil(uint32_t tick);

// The BIOS waits a number of microseconds (15h, 86h): write the queues, then
// sleep until the time has passed or a control event ends the program.
void WinPause(uint64_t microseconds);
