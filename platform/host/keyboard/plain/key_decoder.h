// The bytes a terminal sends for keys, as the PC's BIOS keyboard service
// (the classic read, service 00h) gives the keys: a character code and a scan
// code, the character 0 for a key that has none (function keys, arrows, Alt
// with a letter). Parsed a byte at a time; the record keeps a sequence begun
// in one read for the next, and a lone ESC becomes the Esc key once nothing
// has followed it for escapePauseMs. Terminals differ in how they send a key
// with Shift or Ctrl, so the decoder reads the forms of one family.
#pragma once

#include <cstdint>
#include <string_view>

struct PcKey {
  uint8_t character = 0;
  uint8_t scanCode = 0;
  bool operator==(const PcKey& other) const {
    return character == other.character && scanCode == other.scanCode;
  }
};

// A terminal sends a key's sequence in one burst; a pause this long after an
// ESC means the Esc key itself.
constexpr uint64_t escapePauseMs = 50;

enum KeyParseState : uint8_t {
  keyGround,         // between keys
  keyEscape,         // after ESC
  keySequence,       // after ESC [ or ESC O, before the final byte
  keyLinuxFunction,  // after ESC [ [, the Linux console's F1-F5
  keyUtf8,           // inside a multi-byte UTF-8 character
};

constexpr int maxHeldBytes = 8;

// How the terminal sends Shift and Ctrl with function and cursor keys.
enum KeyFamily : uint8_t {
  xtermKeys,  // xterm and those that follow it: ESC [ 1 ; 2 P is Shift-F1
  rxvtKeys,   // ESC [ 25 ~ is Shift-F3, ESC [ 11 ^ Ctrl-F1
  linuxKeys,  // the Linux console: ESC [ 25 ~ is Shift-F1
};

// A key as the terminal's own description gives it, its bytes after ESC.
struct TerminalKey {
  uint8_t length = 0;
  uint8_t afterEscape[maxHeldBytes] = {};
  uint8_t scanCode = 0;
};

constexpr int maxTerminalKeys = 2;  // F9 and F10

struct KeyDecoder {
  bool utf8 = false;  // the terminal sends UTF-8: a character of CP437 is one key
  KeyFamily family = xtermKeys;
  // The terminal's own F9 and F10, which go before the built-in forms.
  TerminalKey terminalKeys[maxTerminalKeys];
  uint8_t terminalKeyCount = 0;
  KeyParseState state = keyGround;
  bool altEscape = false;  // ESC ESC: a key's sequence after it is the key with Alt
  uint8_t heldLength = 0;  // bytes of the sequence after ESC, counted past the kept ones
  uint8_t held[maxHeldBytes] = {};
  uint8_t utf8Left = 0;  // continuation bytes still to come
  uint32_t codePoint = 0;
  uint64_t lastByteMs = 0;  // when the held sequence last grew
};

// At most three keys come of one byte: an Esc that turned out to be alone,
// the Alt-O of an ESC O that no sequence followed, and the key the byte
// itself stands for.
struct DecodedKeys {
  int count = 0;
  PcKey keys[3];
};

// The family whose forms a terminal of this TERM sends; xterm's for any
// name it does not know, as most terminals follow xterm.
KeyFamily KeyFamilyOfTerminal(std::string_view term);

// Takes sequence (from its ESC on) as the key with scanCode, before the
// built-in forms; false, with nothing taken, for one this decoder cannot tell
// apart (not ESC [ or ESC O with a final byte, longer than maxHeldBytes after
// the ESC) or when maxTerminalKeys are taken.
bool AddTerminalKey(KeyDecoder& decoder, std::string_view sequence, uint8_t scanCode);

// One byte from the terminal, arriving at nowMs (any steady clock).
DecodedKeys DecodeKeyByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs);

// Nothing more has arrived by nowMs: a lone ESC held for escapePauseMs is the
// Esc key; an unfinished sequence that long is dropped.
DecodedKeys DecodeKeyPause(KeyDecoder& decoder, uint64_t nowMs);

// Milliseconds from nowMs until DecodeKeyPause decides on what is held (0
// when it would now); -1 when nothing is held.
int64_t KeyPauseLeftMs(const KeyDecoder& decoder, uint64_t nowMs);
