// The modem control register's DTR and RTS bits against what the line was
// last told, as a pure function, so the modem's lines are tested without one.
#include "platform/host/line/plain/modem_control.h"

#include "platform/chips/uart_8250.h"

ModemControlChange ModemControlWritten(ModemControl& control, uint8_t mcr) {
  ModemControlChange change;
  change.dtr = (mcr & UART_MCR_DTR) != 0;
  change.rts = (mcr & UART_MCR_RTS) != 0;
  change.setLines = !control.written || change.dtr != control.dtr || change.rts != control.rts;
  change.dtrDropped = control.dtr && !change.dtr;
  control.written = true;
  control.dtr = change.dtr;
  control.rts = change.rts;
  return change;
}
