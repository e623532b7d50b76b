// Internal to the scripted machine: the power-on of its caller, keyboard and
// recordings, run by scripted::Reset after the board's.
#pragma once

namespace scripted {

void ResetScriptedDevices();

}  // namespace scripted
