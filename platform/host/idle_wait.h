// The host machine's one way to wait: sleep in poll() on the lines and the
// keyboard until the next tick or until something arrives. Whatever is
// queued for the caller leaves first.
#pragma once

#include <cstdint>

namespace host {

// keyboardFd is the SysOp's keyboard, -1 for none. A byte, a key, room for
// queued bytes, a caller leaving or a signal ends the sleep at once.
void IdleWait(int keyboardFd, uint64_t timeoutUs);

}  // namespace host
