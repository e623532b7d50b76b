// The signals whose handlers ask for the end (SIGTERM, SIGHUP, ...), held
// off from a wait's look at whether one came until the sleep that lets them
// in: one that arrives between the look and the sleep then wakes the sleep
// instead of being taken by its handler while nobody is looking, and missed.
// The idle wait, the BIOS pause, the console's wait for a stalled reader and
// the connect to a line's listener all sleep through it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <time.h>

// number is held off from now on: called as its handler is put in place.
void SignalGateAdd(int number);

// From the handler of an ending signal or SIGHUP, which machine/ acts on at
// its next look: noted here too for a wait below it (the connect to a line's
// listener), which then gives up at once and leaves the end to that look.
// Async-signal-safe.
void SignalGateNoteEnd();
bool SignalGateEndNoted();

// Holds them off before the look; previous receives the mask as it was.
void SignalGateClose(sigset_t& previous);

// Sleeps in ppoll() on fds with the mask as it was before the gate closed,
// which lets a held-off signal in and wakes the sleep (-1, EINTR), then puts
// that mask back: the gate is open again. timeout nullptr: until something
// comes; a zero timeout opens the gate without sleeping. Returns ppoll()'s
// result, with its errno.
int SignalGateSleep(const sigset_t& previous, struct pollfd* fds, int count,
                    const struct timespec* timeout);
