#include "platform/host/plain/modem_control.h"

namespace {

enum McrBit : uint8_t { mcrDtr = 0x01, mcrRts = 0x02 };

}  // namespace

ModemControlChange ModemControlWritten(ModemControl& control, uint8_t mcr) {
  ModemControlChange change;
  change.dtr = (mcr & mcrDtr) != 0;
  change.rts = (mcr & mcrRts) != 0;
  change.setLines = !control.written || change.dtr != control.dtr || change.rts != control.rts;
  change.dtrDropped = control.dtr && !change.dtr;
  control.written = true;
  control.dtr = change.dtr;
  control.rts = change.rts;
  return change;
}
