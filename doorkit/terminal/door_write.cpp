// DoorWrite: the one path of text to the caller, mirrored locally.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"
#include "doorkit/util.h"
#include "platform/platform.h"
#include "serial/uart_driver.h"

namespace {

constexpr char bell = '\x07';

void SendToCaller(std::string_view text, bool newline) {
  for (char c : text) ComSendByte(static_cast<uint8_t>(c));
  if (newline) {
    ComSendByte('\r');
    ComSendByte('\n');
  }
}

// The bells are taken out of the local copy only: the caller always hears them.
void ShowLocally(std::string_view text, bool newline) {
  std::string shown(text);
  if (doorSession.stripBells) std::erase(shown, bell);
  ConsoleWrite(shown);
  ConsoleFlush();
  if (newline) {
    ConsoleWrite("\r\n");
    ConsoleFlush();
  }
}

}  // namespace

void DoorWrite(std::string_view text, bool newline) {
  std::string counted = Cut(text, doorTextMax);
  if (!doorSession.localOnly) SendToCaller(counted, newline);
  if (doorSession.localOnly || doorSession.echoLocal) ShowLocally(counted, newline);
}
