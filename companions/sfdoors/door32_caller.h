// A node whose board hands the line over in DOOR32.SYS: the caller is remote
// when DOOR32.SYS names a line, whatever DOOR.SYS's port says, since that is
// the line the door takes (KELVO_COMn=door32).
#pragma once

#include <string_view>

#include "companions/sfdoors/door_sys.h"

// Applies DOOR32.SYS's text to the caller read from DOOR.SYS: kind 1 or 2 (a
// serial or telnet line) makes a caller whom DOOR.SYS calls local a caller on
// COM1, at DOOR32.SYS's baud (line 3), else 38400; kind 0 leaves DOOR.SYS's
// word. False, with the line and why, when line 1 is no kind of line.
bool ApplyDoor32Sys(std::string_view text, DoorSysCaller& caller, DoorSysProblem& problem);
