// What a write of the UART's modem control register asks of the line's
// modem. The line's DTR and RTS are not known until the driver first writes
// the register: that write sets both as it says (the board may have left them
// down), and each later write changes the lines only where it differs.
#pragma once

#include <cstdint>

struct ModemControl {
  bool written = false;  // the driver has written the register since the line opened
  bool dtr = true;       // what a line without a modem is taken to have: up
  bool rts = true;
};

struct ModemControlChange {
  bool setLines = false;    // set DTR and RTS to dtr and rts
  bool dtrDropped = false;  // DTR goes down: a hang-up where there is no modem
  bool dtr = true;
  bool rts = true;
};

// The change for a write of mcr (bit 0 DTR, bit 1 RTS); control follows it.
ModemControlChange ModemControlWritten(ModemControl& control, uint8_t mcr);
