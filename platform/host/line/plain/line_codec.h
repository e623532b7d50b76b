// What a caller's line does to the bytes each way, as its setting says. A
// telnet line doubles the FFh the door sends and takes the caller's telnet
// commands out of what arrives. A utf8: line sends the PC's characters as
// UTF-8 under the PC's colours, for a terminal that shows UTF-8 whatever its
// own background. What the caller types reaches the door as the terminal
// sent it on every line, utf8: or not: a door reads its keys as the bytes
// that came down the wire, and a UTF-8 terminal's key is its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/host/console/plain/console_translate.h"
#include "platform/host/line/plain/telnet_filter.h"
#include "platform/host/line/plain/telnet_options.h"
#include "platform/host/settings/plain/line_wiring.h"

// The most bytes one byte from the door becomes: on a utf8: line up to three
// for a character, and the PC's colours before its first ESC and in a colour
// sequence's "m" (UTF-8 holds no FFh to double); on a telnet line two.
constexpr size_t lineSentBytesMax = 12;

struct LineCodec {
  bool utf8 = false;
  TelnetFilter filter;      // filter.telnet: the line is a telnet connection
  bool negotiates = false;  // marked telnet: the door asks for its own options
  TelnetOptions options;
  std::string answers;  // negotiation for the caller, sent as it stands
  ConsoleTranslation translation;
  std::string translated;  // one byte's translation
};

// The line as its wiring marks it, before its first byte.
void StartLineCodec(LineCodec& codec, const LineWiring& wiring);

// The room the next byte from the door may need.
inline size_t LineSendRoom(const LineCodec& codec) {
  return codec.utf8 ? lineSentBytesMax : codec.filter.telnet ? 2 : 1;
}

// One byte from the door: the bytes that carry it, out[0..result).
size_t LineSendByte(LineCodec& codec, uint8_t byte, uint8_t out[lineSentBytesMax]);

// One byte from the caller: the bytes it yields for the door, out[0..result);
// on a line that negotiates, what it answers is appended to codec.answers.
int LineReceiveByte(LineCodec& codec, uint8_t byte, uint8_t out[2]);

// The line has opened, and what had already arrived was taken: a line
// marked telnet asks the client to send each key as typed (codec.answers).
void LineStartNegotiation(LineCodec& codec);

// The door ends on a line that still reaches the caller: what the door's own
// requests turned on is turned off again (codec.answers).
void LineEndNegotiation(LineCodec& codec);
