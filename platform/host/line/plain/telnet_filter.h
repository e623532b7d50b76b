// A raw telnet connection as a serial line: what arrives is filtered to the
// caller's data bytes, what is sent has its 0xFF bytes doubled. The board
// negotiated the session's options before it handed the connection over, so
// the door answers no negotiation; it only keeps commands out of the keys.
#pragma once

#include <cstdint>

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
};

// Takes one received byte; returns the data byte it yields, or -1 for none.
// A sequence may be split anywhere between calls.
int TelnetFilterByte(TelnetFilter& filter, uint8_t byte);

// The bytes that carry one data byte on the connection: out[0..result).
int TelnetEncode(uint8_t byte, uint8_t out[2]);
