// The telnet byte stream (RFC 854): IAC (FFh) starts a command; WILL, WONT,
// DO and DONT take one option byte; SB opens a subnegotiation that IAC SE
// closes; IAC IAC is one data byte FFh. A CR is followed by LF or NUL, and
// CR NUL means a bare CR.
#include "platform/host/line/plain/telnet_filter.h"

namespace {

constexpr uint8_t nul = 0x00, cr = 0x0D;
constexpr uint8_t se = commandSe, sb = commandSb, will = commandWill, dont = commandDont,
                  iac = commandIac;

// The byte after an IAC, outside or (after a malformed subnegotiation) inside one.
int AfterIac(TelnetFilter& filter, uint8_t byte) {
  if (byte == iac) {
    filter.state = telnetData;
    return iac;
  }
  if (byte >= will && byte <= dont) {
    filter.state = telnetOption;
    filter.command = byte;
  } else if (byte == sb) {
    filter.state = telnetSub;
  } else {
    filter.state = telnetData;  // a two-byte command: NOP, GA, AYT, ...
  }
  return -1;
}

}  // namespace

int TelnetFilterByte(TelnetFilter& filter, uint8_t byte) {
  filter.optionHeard = false;
  switch (filter.state) {
    case telnetCr:
      filter.state = telnetData;
      if (byte == nul) return -1;
      [[fallthrough]];
    case telnetData:
      if (byte == iac) {
        filter.state = telnetIac;
        return -1;
      }
      if (byte == cr) filter.state = telnetCr;
      return byte;
    case telnetIac:
      return AfterIac(filter, byte);
    case telnetOption:
      filter.state = telnetData;
      filter.optionHeard = true;
      filter.option = byte;
      return -1;
    case telnetSub:
      if (byte == iac) filter.state = telnetSubIac;
      return -1;
    case telnetSubIac:
      if (byte == se) {
        filter.state = telnetData;
      } else if (byte == iac) {
        filter.state = telnetSub;  // a doubled FFh inside the subnegotiation
      } else {
        // Only IAC SE and IAC IAC belong here; anything else ends the
        // subnegotiation, so a broken one cannot swallow the caller's keys.
        AfterIac(filter, byte);
      }
      return -1;
  }
  filter.state = telnetData;
  return -1;
}

int TelnetReceiveByte(TelnetFilter& filter, uint8_t byte, uint8_t out[2]) {
  filter.optionHeard = false;
  if (filter.telnet) {
    int data = TelnetFilterByte(filter, byte);
    out[0] = static_cast<uint8_t>(data);
    return data >= 0 ? 1 : 0;
  }
  if (!filter.heldIac) {
    if (byte == iac) {
      filter.heldIac = true;
      return 0;
    }
    out[0] = byte;
    return 1;
  }
  filter.heldIac = false;
  if (byte >= se && byte < iac) {
    filter.telnet = true;
    filter.state = telnetIac;
    TelnetFilterByte(filter, byte);
    return 0;
  }
  out[0] = iac;
  if (byte == iac) {
    filter.heldIac = true;  // the second may begin a command
    return 1;
  }
  out[1] = byte;
  return 2;
}

int TelnetEncode(uint8_t byte, uint8_t out[2]) {
  out[0] = byte;
  if (byte != iac) return 1;
  out[1] = iac;
  return 2;
}
