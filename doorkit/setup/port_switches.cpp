// /C and /I: a remote caller's port given on the command line, and the
// lookup of the standard port settings.
#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"
#include "doorkit/setup/switches.h"

namespace {

constexpr size_t portAddressDigits = 4;

void TakeRemotePort() {
  if (doorSession.localGiven) FatalError(fatalLocalWithPort, "");
  doorSession.localOnly = 0;
}

}  // namespace

// The last character picks the port, so /C:2, /C2 and /COM2 are alike.
void TakeComSwitch(const std::string& switchText) {
  doorSession.comGiven = 1;
  TakeRemotePort();
  char c = switchText.back();
  if (c < '1' || c > '4') FatalError(fatalBadComNumber, "");
  doorSession.comIndex = static_cast<uint16_t>(c - '1');
}

// /I:i:nnnn gives the interrupt line and the UART's address, the whole port.
void TakeIrqSwitch(std::string& switchText) {
  doorSession.irqGiven = 1;
  TakeRemotePort();
  StripSwitchPrefix(switchText);
  int line = switchText.empty() ? -1 : HexDigitValue(switchText[0]);
  if (line < 0) FatalError(fatalBadIrqFormat, "");
  doorSession.irqNumber = static_cast<uint8_t>(line);
  doorSession.irqVector = irqVectorTable[line];
  doorSession.picMask = picMaskTable[line];
  switchText.erase(0, 1);
  if (switchText.empty() || switchText[0] != ':') FatalError(fatalBadIrqFormat, "");
  switchText.erase(0, 1);
  if (switchText.size() != portAddressDigits) FatalError(fatalBadIrqFormat, "");
  uint16_t base = 0;
  for (char c : switchText) {
    int digit = HexDigitValue(c);
    if (digit < 0) FatalError(fatalBadPortAddress, switchText);
    base = static_cast<uint16_t>(base << 4 | digit);
  }
  doorSession.portBase = base;
}

void LookupPortSettings() {
  doorSession.portBase = portBaseTable[doorSession.comIndex];
  doorSession.irqVector = irqVectorTable[doorSession.irqNumber];
  doorSession.picMask = picMaskTable[doorSession.irqNumber];
}
