// The Windows console's key events as the PC's classic read gives them: the
// SysOp's keys are the PC's own, F11, F12 and the keys only the extended
// read knows dropped, the gray keys with character 0.
#include <gtest/gtest.h>

#include "platform/win/keyboard/plain/classic_key.h"

namespace {

// A case holds at most one of these, so none leaves all three flags of the event false.
enum Shift : uint8_t { none, shift, ctrl, alt };

struct KeyCase {
  // Shown by SCOPED_TRACE when a row fails.
  const char* name;
  uint16_t scan;
  // A Unicode code point, not a CP437 byte: 0xE9 goes in and 0x82 is wanted. It is 0 for keys that
  // type nothing.
  uint32_t character;
  bool enhanced;
  Shift held;
  // What ClassicKey must return; false means the key is dropped, and the two wanted values are
  // then mere zeros that are not compared.
  bool pushed;
  uint8_t wantCharacter, wantScan;
};

TEST(WinClassicKey, EachKeyAsTheClassicReadGivesIt) {
  // Neither scan code nor character settles a row alone. Scan 0x47 gives '7' or character 0
  // depending on the event's character, and Enter's '\r' passes plain but is dropped with Alt.
  // Held keys can also change the scan code: F1's 0x3B becomes 0x54 with Shift.
  const KeyCase cases[] = {
      {"a", 0x1E, 'a', false, none, true, 'a', 0x1E},
      {"Ctrl-C", 0x2E, 0x03, false, ctrl, true, 0x03, 0x2E},
      {"Enter", 0x1C, '\r', false, none, true, 0x0D, 0x1C},
      {"Esc", 0x01, 0x1B, false, none, true, 0x1B, 0x01},
      {"e acute in CP437", 0x12, 0xE9, false, none, true, 0x82, 0x12},
      {"a character CP437 lacks", 0x12, 0x20AC, false, none, false, 0, 0},
      {"F1", 0x3B, 0, false, none, true, 0, 0x3B},
      {"F9", 0x43, 0, false, none, true, 0, 0x43},
      {"Shift-F1", 0x3B, 0, false, shift, true, 0, 0x54},
      {"Ctrl-F10", 0x44, 0, false, ctrl, true, 0, 0x67},
      {"Alt-F10", 0x44, 0, false, alt, true, 0, 0x71},
      {"F11", 0x57, 0, false, none, false, 0, 0},
      {"Shift-F12", 0x58, 0, false, shift, false, 0, 0},
      {"gray Left", 0x4B, 0, true, none, true, 0, 0x4B},
      {"keypad Home, Num Lock off", 0x47, 0, false, none, true, 0, 0x47},
      {"keypad 7, Num Lock on", 0x47, '7', false, none, true, '7', 0x47},
      {"Ctrl-gray Right", 0x4D, 0, true, ctrl, true, 0, 0x74},
      {"Ctrl-PgUp", 0x49, 0, true, ctrl, true, 0, 0x84},
      {"Ctrl-Up, extended only", 0x48, 0, true, ctrl, false, 0, 0},
      {"Alt-gray Left, extended only", 0x4B, 0, true, alt, false, 0, 0},
      {"keypad Enter", 0x1C, '\r', true, none, true, 0x0D, 0x1C},
      {"keypad slash", 0x35, '/', true, none, true, '/', 0x35},
      {"Alt-X", 0x2D, 0, false, alt, true, 0, 0x2D},
      {"Alt-1", 0x02, 0, false, alt, true, 0, 0x78},
      {"Alt-=", 0x0D, 0, false, alt, true, 0, 0x83},
      {"Alt-Enter, extended only", 0x1C, '\r', false, alt, false, 0, 0},
      {"Shift-Tab", 0x0F, '\t', false, shift, true, 0, 0x0F},
      {"Shift alone", 0x2A, 0, false, shift, false, 0, 0},
      {"right Ctrl alone", 0x1D, 0, true, ctrl, false, 0, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleKeyEvent event;
    event.scanCode = c.scan;
    event.character = c.character;
    event.enhanced = c.enhanced;
    // Derived from the single held value, so combinations such as Ctrl with Alt are not covered by
    // this table.
    event.shift = c.held == shift;
    event.ctrl = c.held == ctrl;
    event.alt = c.held == alt;
    PcKey key;
    // An assertion, since comparing key makes sense only when the result is as expected; a
    // mismatch ends the test and leaves the later rows unrun.
    ASSERT_EQ(ClassicKey(event, key), c.pushed);
    if (!c.pushed) continue;
    EXPECT_EQ(key.character, c.wantCharacter);
    EXPECT_EQ(key.scanCode, c.wantScan);
  }
}

}  // namespace
