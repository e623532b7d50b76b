// The milestone screen: starts the door kit, draws the announcement for the
// caller and the local screen, waits for a key and ends the program.
#include "announcer/milestone_screen.h"

#include <algorithm>
#include <string>

#include "announcer/announcer.h"
#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "doorkit/setup/init_door.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

constexpr size_t barBlanks = 2;
constexpr size_t barBlocks = 75;
constexpr char fullBlock = '\xDB';

constexpr uint8_t red = 31;
constexpr uint8_t brightWhite = 87;
constexpr uint8_t blue = 34;
constexpr uint8_t cyan = 36;
constexpr uint8_t blinking = 100;

constexpr size_t configLineMax = 8;

// On a major milestone the bars blink.
uint8_t BarBlinkOffset() {
  return announcer.majorHit ? blinking : 0;
}

// A screen shorter than 7 lines puts the lower rows at 0 or above the screen;
// they are drawn on the first row instead, where later steps overwrite
// earlier ones.
uint8_t ScreenRow(int row) {
  return static_cast<uint8_t>(std::max(row, 1));
}

void Color(uint8_t code) {
  DoorColor(code, code);
}

void WriteBar() {
  DoorWrite(std::string(barBlanks, ' ') + std::string(barBlocks, fullBlock), false);
}

void BarAt(int row, uint8_t code) {
  DoorGotoXY(1, ScreenRow(row));
  Color(code);
  WriteBar();
}

void WriteLine(const std::string& text) {
  DoorWrite(Cut(text, doorTextMax), true);
}

void WriteMessage() {
  const std::string* lines = announcer.configLines;
  if (announcer.minorHit) {
    WriteLine("    " + lines[4]);
  } else if (announcer.majorHit) {
    size_t last = std::min<size_t>(announcer.configLineCount, configLineMax);
    for (size_t n = 5; n <= last; ++n) WriteLine("    " + lines[n]);
  }
}

void DrawScreen() {
  int screenLines = doorSession.screenLines;
  uint8_t b = BarBlinkOffset();
  DoorWindow(1, 1, 80, doorSession.screenLines);
  DoorClrScr();
  Color(red + b);
  WriteBar();
  BarAt(3, brightWhite + b);
  BarAt(5, blue + b);
  DoorGotoXY(1, ScreenRow(screenLines / 3));
  Color(brightWhite);
  WriteLine("    " + doorSession.userName + ":");
  WriteLine("    You have logged on to " + announcer.configLines[3] + " " + announcer.countText +
            " times.");
  WriteMessage();
  BarAt(screenLines - 6, blue + b);
  BarAt(screenLines - 4, brightWhite + b);
  BarAt(screenLines - 2, red + b);
  DoorGotoXY(1, ScreenRow(screenLines - 1));
  Color(brightWhite);
  DoorWrite("Any key to continue. ", false);
}

}  // namespace

void ShowMilestoneScreen() {
  InitKelvoDoor();
  AnnounceMilestone();
}

// Every end from here on closes the port: this one, and those inside
// DoorReadKey and the sends.
void AnnounceMilestone() {
  ComOpen();
  DrawScreen();
  (void)DoorReadKey();
  DoorWrite("", true);
  Color(cyan);
  ComClose();
  DosExit(0);
}
