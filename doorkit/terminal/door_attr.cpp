// Attribute codes: one byte that picks an ANSI attribute form and its number.
#include <string>

#include "doorkit/session.h"
#include "doorkit/terminal/terminal.h"

namespace {

// The forms for codes above `above`, tested from the top; what they send is
// the prefix and the code less `above`. The first has no reset, so earlier
// attributes stay in force.
struct AttrForm {
  uint8_t above;
  const char* prefix;
};

constexpr AttrForm attrFormTable[] = {
    {150, "\x1b[01;05;"},  // bold and blink
    {100, "\x1b[00;05;"},  // reset, blink
    {50, "\x1b[00;01;"},   // reset, bold
};
static_assert(sizeof(attrFormTable) / sizeof(attrFormTable[0]) == 3);

constexpr const char* resetPrefix = "\x1b[00;";  // codes 0 to 50, sent as they are

}  // namespace

void DoorColor(uint8_t colorCode, uint8_t monoCode) {
  DoorAttr(doorSession.colorDisplay ? colorCode : monoCode);
}

void DoorAttr(uint8_t code) {
  std::string sequence = resetPrefix + NumberToText(code, 0);
  for (const AttrForm& form : attrFormTable) {
    if (code > form.above) {
      sequence = form.prefix + NumberToText(code - form.above, 0);
      break;
    }
  }
  DoorWrite(sequence + "m", false);
}
