// The end of a session whose caller went quiet or whose line was lost.
#include "doorkit/terminal/terminal.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

void Report(std::string_view text, bool lineEnd) {
  ConsoleWrite(text);
  if (lineEnd) ConsoleWrite("\r\n");
  ConsoleFlush();
}

}  // namespace

// The reason shown depends only on the carrier now, so a stalled transmitter
// with the carrier up also reads as "No input for 2 minutes.".
void TimeoutExit(bool withBell) {
  if (withBell) DoorWrite("\x07", true);
  Report("\x1b[2J", false);
  Report("Program timeout.  ", false);
  Report(CarrierDetected() ? "No input for 2 minutes." : "Carrier Dropped.", true);
  Report("Returning control to BBS.", true);
  ComClose();
  DosExit(0);
}
