// The milestone screen: starts the door kit, draws the announcement, waits
// for a key and ends the program.
#pragma once

[[noreturn]] void ShowMilestoneScreen();
