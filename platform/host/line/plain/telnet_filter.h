// A raw telnet connection as a serial line: what arrives is filtered to the
// caller's data bytes, what is sent has its 0xFF bytes doubled. Commands are
// kept out of the keys; an option's command is reported, for the door's own
// two options (telnet_options.h), and otherwise left unanswered: the board
// negotiated the rest before it handed the connection over.
// A line not marked as telnet turns into one when the caller sends a telnet
// command: a board that negotiated and then handed over a plain-looking
// socket, pty or descriptor.
#pragma once

#include <cstdint>

// The command bytes of the telnet stream (RFC 854).
enum TelnetCommand : uint8_t {
  commandSe = 0xF0,
  commandSb = 0xFA,
  commandWill = 0xFB,
  commandWont = 0xFC,
  commandDo = 0xFD,
  commandDont = 0xFE,
  commandIac = 0xFF,
};

enum TelnetState : uint8_t {
  telnetData,    // plain data
  telnetCr,      // data, just after a CR: a NUL here is dropped
  telnetIac,     // after IAC: a command byte
  telnetOption,  // after WILL, WONT, DO or DONT: the option byte
  telnetSub,     // inside a subnegotiation, up to IAC SE
  telnetSubIac,  // IAC inside a subnegotiation
};

struct TelnetFilter {
  TelnetState state = telnetData;
  bool telnet = false;   // for TelnetReceiveByte: the line is a telnet connection
  bool heldIac = false;  // not telnet yet: an FFh waits to see what follows it
  uint8_t command = 0;   // WILL, WONT, DO or DONT, in telnetOption
  // The byte just taken ended an option's command: command and option.
  bool optionHeard = false;
  uint8_t option = 0;
};

// Takes one received byte; returns the data byte it yields, or -1 for none.
// A sequence may be split anywhere between calls.
int TelnetFilterByte(TelnetFilter& filter, uint8_t byte);

// One byte received on a line, telnet or not yet: the data bytes it yields go
// to out[0..result). On a line that is not telnet (yet) an FFh followed by
// a command byte (F0h-FEh: SE, NOP ... GA, SB, WILL, WONT, DO, DONT) sets
// filter.telnet, and the command and everything after it are filtered as on
// a telnet line; an FFh followed by anything else is data, both bytes.
int TelnetReceiveByte(TelnetFilter& filter, uint8_t byte, uint8_t out[2]);

// The bytes that carry one data byte on the connection: out[0..result).
int TelnetEncode(uint8_t byte, uint8_t out[2]);
