// The modem lines of a serial port as the UART's modem control register
// sets them: once as the first write says, whatever the board left, then only
// on a change.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/line/plain/modem_control.h"

namespace {

// What a write asks: "-" nothing; "DR" set DTR and RTS up; "dr" both down,
// "Dr" DTR up and RTS down; a "!" after it: DTR dropped.
std::string Asked(const ModemControlChange& change) {
  if (!change.setLines) return "-";
  std::string text = {change.dtr ? 'D' : 'd', change.rts ? 'R' : 'r'};
  return change.dtrDropped ? text + "!" : text;
}

TEST(HostLineModem, LinesSetAtTheFirstWriteThenOnlyOnAChange) {
  struct Case {
    const char* name;
    std::vector<uint8_t> writes;
    std::vector<std::string> asked;  // one per write
  } cases[] = {
      // ComOpen's 0Bh raises DTR and RTS on a port where the board left them down.
      {"the open", {0x0B}, {"DR"}},
      {"the open, then the same again", {0x0B, 0x0B}, {"DR", "-"}},
      // HangUp writes 00h again and again: one drop.
      {"a hang-up after the open", {0x0B, 0x00, 0x00, 0x00}, {"DR", "dr!", "-", "-"}},
      {"DTR raised again", {0x0B, 0x00, 0x0B}, {"DR", "dr!", "DR"}},
      {"RTS alone changes", {0x0B, 0x09, 0x0B}, {"DR", "Dr", "DR"}},
      {"a first write with DTR down drops it", {0x08}, {"dr!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModemControl control;
    std::vector<std::string> asked;
    for (uint8_t mcr : c.writes) asked.push_back(Asked(ModemControlWritten(control, mcr)));
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
