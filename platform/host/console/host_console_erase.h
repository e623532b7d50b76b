// How the console's terminal erases, as the terminfo entry for TERM says. A
// terminal with background-colour erase (bce) clears to the colour in force,
// as a PC does; one without, such as GNU screen's own, clears to its own
// background, so a clear under the PC's black leaves the terminal's (white
// on a light terminal) wherever the door writes nothing.
#pragma once

#include "platform/host/console/plain/console_translate.h"

// Sets translation to paint every clear of fd's terminal over in the colour
// in force, at the terminal's size, where TERM's entry lacks bce; leaves it
// as it is for a terminal with bce, and where TERM is unset or unknown.
void TakeConsoleErase(int fd, ConsoleTranslation& translation);
