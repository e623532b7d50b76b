// Internal to the scripted machine: the power-on of its caller, keyboard and
// recordings, run by scripted::Reset after the board's.
#pragma once

namespace scripted {

void ResetScriptedDevices();

// Whether an event was played since the last call.
bool EventsPlayedSinceIdle();
// Ticks from now to the script's next event; false when none is to come.
bool TicksToNextEvent(uint32_t now, uint32_t& ticks);

}  // namespace scripted
