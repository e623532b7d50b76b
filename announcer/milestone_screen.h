// The milestone screen: starts the door kit, draws the announcement, waits
// for a key and ends the program.
#pragma once

[[noreturn]] void ShowMilestoneScreen();

// The screen for the session InitDoor has set up: opens the port, draws,
// waits for a key, closes the port and ends the program.
[[noreturn]] void AnnounceMilestone();
