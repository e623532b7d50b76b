// Key sequences of xterm and its kin, rxvt and the Linux console, decoded to
// the BIOS's codes for a US keyboard. Sequences are ECMA-48: ESC [ or ESC O,
// parameter bytes 20h-3Fh, one final byte 40h-7Eh. A key with Shift, Ctrl or
// Alt gets the scan code the classic read gives it (Shift-F1 54h, Ctrl-Left
// 73h); a sequence for a key that read does not give (F11, Ctrl-Up, Alt with
// an arrow) or that the family's forms do not know is dropped whole, so that
// none of its bytes is typed as text. ESC before a key, the way terminals
// send Alt, is that key with Alt. The terminal's own F9 and F10, from its
// description, go before the tables: a VT100's ESC O w is F9 there, not the
// keypad's 7.
#include "platform/host/keyboard/plain/key_decoder.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "platform/host/console/plain/cp437.h"

namespace {

constexpr uint8_t escapeByte = 0x1B;
constexpr PcKey escapeKey{0x1B, 0x01};

// Character and scan code for each ASCII byte. Control bytes are the Ctrl
// keys; DEL, which terminals send for Backspace, is Backspace as the BIOS
// gives it, and so is Ctrl-H.
constexpr PcKey asciiKeyTable[128] = {
    {0x00, 0x03}, {0x01, 0x1E}, {0x02, 0x30}, {0x03, 0x2E},  // 00h: Ctrl-2 Ctrl-A Ctrl-B Ctrl-C
    {0x04, 0x20}, {0x05, 0x12}, {0x06, 0x21}, {0x07, 0x22},  // 04h: Ctrl-D Ctrl-E Ctrl-F Ctrl-G
    {0x08, 0x0E}, {0x09, 0x0F}, {0x0A, 0x24}, {0x0B, 0x25},  // 08h: Backspace Tab Ctrl-J Ctrl-K
    {0x0C, 0x26}, {0x0D, 0x1C}, {0x0E, 0x31}, {0x0F, 0x18},  // 0Ch: Ctrl-L Enter Ctrl-N Ctrl-O
    {0x10, 0x19}, {0x11, 0x10}, {0x12, 0x13}, {0x13, 0x1F},  // 10h: Ctrl-P Ctrl-Q Ctrl-R Ctrl-S
    {0x14, 0x14}, {0x15, 0x16}, {0x16, 0x2F}, {0x17, 0x11},  // 14h: Ctrl-T Ctrl-U Ctrl-V Ctrl-W
    {0x18, 0x2D}, {0x19, 0x15}, {0x1A, 0x2C}, {0x1B, 0x01},  // 18h: Ctrl-X Ctrl-Y Ctrl-Z Esc
    {0x1C, 0x2B}, {0x1D, 0x1B}, {0x1E, 0x07}, {0x1F, 0x0C},  // 1Ch: Ctrl-\ Ctrl-] Ctrl-6 Ctrl--
    {0x20, 0x39}, {0x21, 0x02}, {0x22, 0x28}, {0x23, 0x04},  // 20h: space ! " #
    {0x24, 0x05}, {0x25, 0x06}, {0x26, 0x08}, {0x27, 0x28},  // 24h: $ % & '
    {0x28, 0x0A}, {0x29, 0x0B}, {0x2A, 0x09}, {0x2B, 0x0D},  // 28h: ( ) * +
    {0x2C, 0x33}, {0x2D, 0x0C}, {0x2E, 0x34}, {0x2F, 0x35},  // 2Ch: , - . /
    {0x30, 0x0B}, {0x31, 0x02}, {0x32, 0x03}, {0x33, 0x04},  // 30h: 0 1 2 3
    {0x34, 0x05}, {0x35, 0x06}, {0x36, 0x07}, {0x37, 0x08},  // 34h: 4 5 6 7
    {0x38, 0x09}, {0x39, 0x0A}, {0x3A, 0x27}, {0x3B, 0x27},  // 38h: 8 9 : ;
    {0x3C, 0x33}, {0x3D, 0x0D}, {0x3E, 0x34}, {0x3F, 0x35},  // 3Ch: < = > ?
    {0x40, 0x03}, {0x41, 0x1E}, {0x42, 0x30}, {0x43, 0x2E},  // 40h: @ A B C
    {0x44, 0x20}, {0x45, 0x12}, {0x46, 0x21}, {0x47, 0x22},  // 44h: D E F G
    {0x48, 0x23}, {0x49, 0x17}, {0x4A, 0x24}, {0x4B, 0x25},  // 48h: H I J K
    {0x4C, 0x26}, {0x4D, 0x32}, {0x4E, 0x31}, {0x4F, 0x18},  // 4Ch: L M N O
    {0x50, 0x19}, {0x51, 0x10}, {0x52, 0x13}, {0x53, 0x1F},  // 50h: P Q R S
    {0x54, 0x14}, {0x55, 0x16}, {0x56, 0x2F}, {0x57, 0x11},  // 54h: T U V W
    {0x58, 0x2D}, {0x59, 0x15}, {0x5A, 0x2C}, {0x5B, 0x1A},  // 58h: X Y Z [
    {0x5C, 0x2B}, {0x5D, 0x1B}, {0x5E, 0x07}, {0x5F, 0x0C},  // 5Ch: \ ] ^ _
    {0x60, 0x29}, {0x61, 0x1E}, {0x62, 0x30}, {0x63, 0x2E},  // 60h: ` a b c
    {0x64, 0x20}, {0x65, 0x12}, {0x66, 0x21}, {0x67, 0x22},  // 64h: d e f g
    {0x68, 0x23}, {0x69, 0x17}, {0x6A, 0x24}, {0x6B, 0x25},  // 68h: h i j k
    {0x6C, 0x26}, {0x6D, 0x32}, {0x6E, 0x31}, {0x6F, 0x18},  // 6Ch: l m n o
    {0x70, 0x19}, {0x71, 0x10}, {0x72, 0x13}, {0x73, 0x1F},  // 70h: p q r s
    {0x74, 0x14}, {0x75, 0x16}, {0x76, 0x2F}, {0x77, 0x11},  // 74h: t u v w
    {0x78, 0x2D}, {0x79, 0x15}, {0x7A, 0x2C}, {0x7B, 0x1A},  // 78h: x y z {
    {0x7C, 0x2B}, {0x7D, 0x1B}, {0x7E, 0x29}, {0x08, 0x0E},  // 7Ch: | } ~ DEL=Backspace
};
static_assert(sizeof asciiKeyTable / sizeof asciiKeyTable[0] == 128);

// The keys that have scan codes of their own with Shift, Ctrl or Alt.
enum KeyName : uint8_t {
  keyF1,
  keyF2,
  keyF3,
  keyF4,
  keyF5,
  keyF6,
  keyF7,
  keyF8,
  keyF9,
  keyF10,
  keyF11,
  keyF12,
  keyUp,
  keyDown,
  keyLeft,
  keyRight,
  keyHome,
  keyEnd,
  keyPageUp,
  keyPageDown,
  keyInsert,
  keyDelete,
  keyBackTab,
  keyNameCount,
};

// A key's scan code alone and with each modifier, as the classic read gives
// it; 0 where it gives none. With two modifiers the BIOS looks at Alt first,
// then Ctrl, then Shift. F11 and F12 came with the enhanced keyboard and the
// classic read drops them; Shift with a grey cursor key is the key itself.
struct KeyScanCodes {
  uint8_t plain, shift, ctrl, alt;
};

constexpr KeyScanCodes keyScanCodeTable[] = {
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69},  // F2
    {0x3D, 0x56, 0x60, 0x6A},  // F3
    {0x3E, 0x57, 0x61, 0x6B},  // F4
    {0x3F, 0x58, 0x62, 0x6C},  // F5
    {0x40, 0x59, 0x63, 0x6D},  // F6
    {0x41, 0x5A, 0x64, 0x6E},  // F7
    {0x42, 0x5B, 0x65, 0x6F},  // F8
    {0x43, 0x5C, 0x66, 0x70},  // F9
    {0x44, 0x5D, 0x67, 0x71},  // F10
    {0x00, 0x00, 0x00, 0x00},  // F11
    {0x00, 0x00, 0x00, 0x00},  // F12
    {0x48, 0x48, 0x00, 0x00},  // Up
    {0x50, 0x50, 0x00, 0x00},  // Down
    {0x4B, 0x4B, 0x73, 0x00},  // Left
    {0x4D, 0x4D, 0x74, 0x00},  // Right
    {0x47, 0x47, 0x77, 0x00},  // Home
    {0x4F, 0x4F, 0x75, 0x00},  // End
    {0x49, 0x49, 0x84, 0x00},  // Page Up
    {0x51, 0x51, 0x76, 0x00},  // Page Down
    {0x52, 0x52, 0x00, 0x00},  // Insert
    {0x53, 0x53, 0x00, 0x00},  // Delete
    {0x0F, 0x0F, 0x00, 0x00},  // Shift-Tab
};
static_assert(sizeof keyScanCodeTable / sizeof keyScanCodeTable[0] == keyNameCount);

// Modifiers as xterm counts them: its parameter is 1 plus these.
enum KeyModifier : uint8_t {
  modShift = 1,
  modAlt = 2,
  modCtrl = 4,
  modAll = 7,
};

// The bytes after ESC, the key and the modifiers they stand for.
struct KeySequence {
  const char* afterEscape;
  KeyName key;
  uint8_t modifiers;
};

// What every family sends for the keys without modifiers.
constexpr KeySequence sharedSequenceTable[] = {
    {"OP", keyF1, 0},
    {"OQ", keyF2, 0},
    {"OR", keyF3, 0},
    {"OS", keyF4, 0},
    {"[11~", keyF1, 0},
    {"[12~", keyF2, 0},
    {"[13~", keyF3, 0},
    {"[14~", keyF4, 0},
    {"[15~", keyF5, 0},
    {"[17~", keyF6, 0},
    {"[18~", keyF7, 0},
    {"[19~", keyF8, 0},
    {"[20~", keyF9, 0},
    {"[21~", keyF10, 0},
    {"[23~", keyF11, 0},
    {"[24~", keyF12, 0},
    {"[[A", keyF1, 0},
    {"[[B", keyF2, 0},
    {"[[C", keyF3, 0},
    {"[[D", keyF4, 0},
    {"[[E", keyF5, 0},
    // Arrows, in normal and in application cursor mode.
    {"[A", keyUp, 0},
    {"[B", keyDown, 0},
    {"[C", keyRight, 0},
    {"[D", keyLeft, 0},
    {"OA", keyUp, 0},
    {"OB", keyDown, 0},
    {"OC", keyRight, 0},
    {"OD", keyLeft, 0},
    // Home, End, Page Up, Page Down, Insert, Delete; Shift-Tab.
    {"[H", keyHome, 0},
    {"OH", keyHome, 0},
    {"[1~", keyHome, 0},
    {"[7~", keyHome, 0},
    {"[F", keyEnd, 0},
    {"OF", keyEnd, 0},
    {"[4~", keyEnd, 0},
    {"[8~", keyEnd, 0},
    {"[5~", keyPageUp, 0},
    {"[6~", keyPageDown, 0},
    {"[2~", keyInsert, 0},
    {"[3~", keyDelete, 0},
    {"[Z", keyBackTab, 0},
};

// rxvt counts Shift-F1 as F11, so Shift-F1 and Shift-F2 are F11's and F12's
// bytes and go with them; its cursor keys take Shift and Ctrl in the final.
constexpr KeySequence rxvtSequenceTable[] = {
    {"[25~", keyF3, modShift}, {"[26~", keyF4, modShift},  {"[28~", keyF5, modShift},
    {"[29~", keyF6, modShift}, {"[31~", keyF7, modShift},  {"[32~", keyF8, modShift},
    {"[33~", keyF9, modShift}, {"[34~", keyF10, modShift}, {"[a", keyUp, modShift},
    {"[b", keyDown, modShift}, {"[c", keyRight, modShift}, {"[d", keyLeft, modShift},
    {"Oa", keyUp, modCtrl},    {"Ob", keyDown, modCtrl},   {"Oc", keyRight, modCtrl},
    {"Od", keyLeft, modCtrl},
};

// The Linux console's Shift-F1 to Shift-F8; it sends nothing else of them.
constexpr KeySequence linuxSequenceTable[] = {
    {"[25~", keyF1, modShift}, {"[26~", keyF2, modShift}, {"[28~", keyF3, modShift},
    {"[29~", keyF4, modShift}, {"[31~", keyF5, modShift}, {"[32~", keyF6, modShift},
    {"[33~", keyF7, modShift}, {"[34~", keyF8, modShift},
};

// The keypad in application mode, left on by an earlier program, types its
// characters as the PC's keypad does with Num Lock on.
struct KeypadSequence {
  const char* afterEscape;
  PcKey key;
};

constexpr KeypadSequence keypadSequenceTable[] = {
    {"OM", {0x0D, 0x1C}}, {"Oj", {'*', 0x37}}, {"Ok", {'+', 0x4E}}, {"Om", {'-', 0x4A}},
    {"On", {'.', 0x53}},  {"Oo", {'/', 0x35}}, {"Op", {'0', 0x52}}, {"Oq", {'1', 0x4F}},
    {"Or", {'2', 0x50}},  {"Os", {'3', 0x51}}, {"Ot", {'4', 0x4B}}, {"Ou", {'5', 0x4C}},
    {"Ov", {'6', 0x4D}},  {"Ow", {'7', 0x47}}, {"Ox", {'8', 0x48}}, {"Oy", {'9', 0x49}},
};

// Alt with a letter is the letter's scan code; with the digit row, 78h-83h.
constexpr char altDigitRow[] = "1234567890-=";
constexpr uint8_t altDigitFirstScanCode = 0x78;
constexpr PcKey altOKey{0, 0x18};

void Add(DecodedKeys& decoded, PcKey key) {
  decoded.keys[decoded.count++] = key;
}

void Hold(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs) {
  if (decoder.heldLength < maxHeldBytes) decoder.held[decoder.heldLength] = byte;
  if (decoder.heldLength < 255) ++decoder.heldLength;
  decoder.lastByteMs = nowMs;
}

bool Same(std::string_view bytes, const char* text) {
  return bytes == std::string_view(text);
}

// A key with modifiers as the classic read gives it; false for none.
bool ModifiedKey(KeyName key, uint8_t modifiers, PcKey& pcKey) {
  const KeyScanCodes& codes = keyScanCodeTable[key];
  uint8_t scanCode = (modifiers & modAlt)     ? codes.alt
                     : (modifiers & modCtrl)  ? codes.ctrl
                     : (modifiers & modShift) ? codes.shift
                                              : codes.plain;
  pcKey = PcKey{0, scanCode};
  return scanCode != 0;
}

bool FindIn(std::span<const KeySequence> table, std::string_view bytes, KeyName& key,
            uint8_t& modifiers) {
  for (const KeySequence& row : table) {
    if (!Same(bytes, row.afterEscape)) continue;
    key = row.key;
    modifiers = row.modifiers;
    return true;
  }
  return false;
}

// The key and modifiers of bytes after ESC in the family's forms without a
// modifier parameter: the family's own table first, then the shared one.
bool FindSequence(KeyFamily family, std::string_view bytes, KeyName& key, uint8_t& modifiers) {
  return (family == rxvtKeys && FindIn(rxvtSequenceTable, bytes, key, modifiers)) ||
         (family == linuxKeys && FindIn(linuxSequenceTable, bytes, key, modifiers)) ||
         FindIn(sharedSequenceTable, bytes, key, modifiers);
}

// The numbers of a sequence of digits and at most one ";" before its final.
struct SequenceNumbers {
  int count = 0;
  uint16_t value[2] = {};
};

bool ReadNumbers(std::string_view parameters, SequenceNumbers& numbers) {
  if (parameters.empty()) return true;
  numbers.count = 1;
  for (char c : parameters) {
    if (c == ';' && numbers.count == 1) {
      numbers.count = 2;
    } else if (c >= '0' && c <= '9') {
      uint16_t& value = numbers.value[numbers.count - 1];
      value = static_cast<uint16_t>(value * 10 + (c - '0'));
    } else {
      return false;
    }
  }
  return true;
}

// xterm's forms: ESC [ n ; m ~ for the keys of ESC [ n ~, ESC [ 1 ; m X for
// those of ESC [ X (cursor keys) and ESC O X (F1-F4), the modifiers m - 1.
bool FindXtermModified(std::string_view bytes, KeyName& key, uint8_t& modifiers) {
  SequenceNumbers numbers;
  if (bytes.size() < 4 || bytes[0] != '[' ||
      !ReadNumbers(bytes.substr(1, bytes.size() - 2), numbers) || numbers.count != 2) {
    return false;
  }
  uint16_t parameter = numbers.value[1];
  if (parameter < 2 || parameter > 1 + modAll) return false;  // 9 and up: Meta and more
  char final = bytes.back();
  char base[8];
  if (final == '~' && numbers.value[0] < 100) {
    snprintf(base, sizeof base, "[%u~", static_cast<unsigned>(numbers.value[0]));
  } else if (numbers.value[0] == 1 && strchr("ABCDHF", final) != nullptr) {
    snprintf(base, sizeof base, "[%c", final);
  } else if (numbers.value[0] == 1 && strchr("PQRS", final) != nullptr) {
    snprintf(base, sizeof base, "O%c", final);
  } else {
    return false;
  }
  if (!FindSequence(xtermKeys, base, key, modifiers)) return false;
  modifiers = static_cast<uint8_t>(parameter - 1);
  return true;
}

// rxvt's: the final of ESC [ n ~ replaced by $ for Shift, ^ for Ctrl and @
// for both.
bool FindRxvtModified(std::string_view bytes, KeyName& key, uint8_t& modifiers) {
  if (bytes.size() < 3 || bytes[0] != '[') return false;
  char final = bytes.back();
  uint8_t added = final == '$'   ? modShift
                  : final == '^' ? modCtrl
                  : final == '@' ? modCtrl | modShift
                                 : 0;
  SequenceNumbers numbers;
  if (added == 0 || !ReadNumbers(bytes.substr(1, bytes.size() - 2), numbers) ||
      numbers.count != 1 || numbers.value[0] >= 100) {
    return false;
  }
  char base[8];
  snprintf(base, sizeof base, "[%u~", static_cast<unsigned>(numbers.value[0]));
  if (!FindSequence(rxvtKeys, base, key, modifiers)) return false;
  modifiers |= added;
  return true;
}

// The terminal's own key for the held bytes, as a key with a scan code.
bool FindTerminalKey(const KeyDecoder& decoder, std::string_view bytes, KeyName& key,
                     PcKey& plain) {
  for (int index = 0; index < decoder.terminalKeyCount; ++index) {
    const TerminalKey& own = decoder.terminalKeys[index];
    if (bytes != std::string_view(reinterpret_cast<const char*>(own.afterEscape), own.length)) {
      continue;
    }
    plain = PcKey{0, own.scanCode};
    key = keyNameCount;
    for (int name = 0; name < keyNameCount; ++name) {
      if (keyScanCodeTable[name].plain == own.scanCode) key = static_cast<KeyName>(name);
    }
    return true;
  }
  return false;
}

// The key of the held sequence, if the terminal's keys or the family's forms
// know it; a sequence after a second ESC is the key with Alt.
void AddSequenceKey(const KeyDecoder& decoder, DecodedKeys& decoded) {
  if (decoder.heldLength > maxHeldBytes) return;
  std::string_view bytes(reinterpret_cast<const char*>(decoder.held), decoder.heldLength);
  uint8_t alt = decoder.altEscape ? modAlt : 0;
  KeyName key = keyNameCount;
  uint8_t modifiers = 0;
  PcKey pcKey;
  if (FindTerminalKey(decoder, bytes, key, pcKey)) {
    if (alt == 0) Add(decoded, pcKey);
    if (alt != 0 && key != keyNameCount && ModifiedKey(key, alt, pcKey)) Add(decoded, pcKey);
    return;
  }
  for (const KeypadSequence& row : keypadSequenceTable) {
    if (Same(bytes, row.afterEscape)) {
      if (alt == 0) Add(decoded, row.key);  // Alt with the keypad makes a character code
      return;
    }
  }
  bool found = FindSequence(decoder.family, bytes, key, modifiers) ||
               (decoder.family == xtermKeys && FindXtermModified(bytes, key, modifiers)) ||
               (decoder.family == rxvtKeys && FindRxvtModified(bytes, key, modifiers));
  if (found && ModifiedKey(key, modifiers | alt, pcKey)) Add(decoded, pcKey);
}

// rxvt ends a Shift key's sequence with "$", which ECMA-48 counts among the
// intermediate bytes; no terminal sends one inside a key's sequence, so it
// ends one here, and the key after rxvt's Shift-F11 is not swallowed
// whatever the family.
bool KeyFinalByte(uint8_t byte) {
  return (byte >= 0x40 && byte <= 0x7E) || byte == '$';
}
bool ParameterByte(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F && !KeyFinalByte(byte);
}

// A key typed after ESC is the key with Alt: a letter its scan code, the
// digit row its own codes, the space bar a space. Alt with punctuation,
// Enter, Tab or Backspace is a key of the enhanced keyboard's read only, and
// Alt with a Ctrl key cannot be told from them: none of those gives a key.
bool AltKey(uint8_t byte, PcKey& key) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
    key = PcKey{0, asciiKeyTable[byte].scanCode};
    return true;
  }
  if (byte == ' ') {
    key = asciiKeyTable[byte];
    return true;
  }
  const char* digit = byte != 0 ? strchr(altDigitRow, byte) : nullptr;
  if (digit == nullptr) return false;
  key = PcKey{0, static_cast<uint8_t>(altDigitFirstScanCode + (digit - altDigitRow))};
  return true;
}

void GroundByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if (byte == escapeByte) {
    decoder.state = keyEscape;
    decoder.altEscape = false;
    decoder.heldLength = 0;
    decoder.lastByteMs = nowMs;
  } else if (byte < 0x80) {
    Add(decoded, asciiKeyTable[byte]);
  } else if (!decoder.utf8) {
    Add(decoded, PcKey{byte, 0});  // as typed with Alt and the keypad: no scan code
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    decoder.state = keyUtf8;
    decoder.utf8Left = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    decoder.codePoint = byte & (0x3F >> decoder.utf8Left);
    decoder.lastByteMs = nowMs;
  }
  // Else a byte that cannot begin a UTF-8 character: dropped.
}

// ESC ESC and then no sequence: the first was the Esc key, and the second
// stands before what follows.
void FirstEscWasEsc(KeyDecoder& decoder, DecodedKeys& decoded) {
  if (!decoder.altEscape) return;
  decoder.altEscape = false;
  Add(decoded, escapeKey);
}

void EscapeByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if (byte == '[' || byte == 'O') {
    decoder.state = keySequence;
    Hold(decoder, byte, nowMs);
    return;
  }
  if (byte == escapeByte) {
    FirstEscWasEsc(decoder, decoded);
    decoder.altEscape = true;
    decoder.lastByteMs = nowMs;
    return;
  }
  FirstEscWasEsc(decoder, decoded);
  decoder.state = keyGround;
  PcKey key;
  if (byte >= 0x80) {
    GroundByte(decoder, byte, nowMs, decoded);  // no PC key has Alt with it: the character
  } else if (AltKey(byte, key)) {
    Add(decoded, key);
  }
}

// ESC O and nothing after it: Alt-O (or Alt-Shift-O), not a sequence.
bool HeldAltO(const KeyDecoder& decoder) {
  return decoder.state == keySequence && decoder.heldLength == 1 && decoder.held[0] == 'O';
}

void AddAltO(KeyDecoder& decoder, DecodedKeys& decoded) {
  FirstEscWasEsc(decoder, decoded);
  Add(decoded, altOKey);
}

void SequenceByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if (decoder.heldLength == 1 && decoder.held[0] == '[' && byte == '[') {
    decoder.state = keyLinuxFunction;
    Hold(decoder, byte, nowMs);
  } else if (ParameterByte(byte) && decoder.state == keySequence) {
    Hold(decoder, byte, nowMs);
  } else if (KeyFinalByte(byte)) {
    Hold(decoder, byte, nowMs);
    AddSequenceKey(decoder, decoded);
    decoder.state = keyGround;
  } else {
    // A byte that has no place in a sequence: the sequence is dropped and the
    // byte taken for itself (an ESC in it begins the next one).
    if (HeldAltO(decoder)) AddAltO(decoder, decoded);
    decoder.state = keyGround;
    GroundByte(decoder, byte, nowMs, decoded);
  }
}

// xterm's Alt in eight-bit mode sends the key with its top bit set, which
// UTF-8 carries as U+00C0-U+00FF for the letters. A code point that is a PC
// character is that character; one that is not can only have been Alt.
void AddCodePoint(uint32_t codePoint, DecodedKeys& decoded) {
  uint8_t character;
  PcKey key;
  if (UnicodeToCp437(codePoint, character)) {
    Add(decoded, PcKey{character, 0});
  } else if (codePoint >= 0xC0 && codePoint <= 0xFF) {
    uint8_t letter = static_cast<uint8_t>(codePoint - 0x80);
    if (AltKey(letter, key)) Add(decoded, key);  // punctuation with Alt: nothing
  }
}

void Utf8Byte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if ((byte & 0xC0) != 0x80) {
    decoder.state = keyGround;  // a character cut short is dropped
    GroundByte(decoder, byte, nowMs, decoded);
    return;
  }
  decoder.codePoint = decoder.codePoint << 6 | (byte & 0x3F);
  decoder.lastByteMs = nowMs;
  if (--decoder.utf8Left > 0) return;
  decoder.state = keyGround;
  AddCodePoint(decoder.codePoint, decoded);
}

}  // namespace

KeyFamily KeyFamilyOfTerminal(std::string_view term) {
  if (term.starts_with("rxvt")) return rxvtKeys;
  if (term.starts_with("linux")) return linuxKeys;
  return xtermKeys;
}

DecodedKeys DecodeKeyByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs) {
  DecodedKeys decoded;
  switch (decoder.state) {
    case keyGround:
      GroundByte(decoder, byte, nowMs, decoded);
      break;
    case keyEscape:
      EscapeByte(decoder, byte, nowMs, decoded);
      break;
    case keySequence:
    case keyLinuxFunction:
      SequenceByte(decoder, byte, nowMs, decoded);
      break;
    case keyUtf8:
      Utf8Byte(decoder, byte, nowMs, decoded);
      break;
  }
  return decoded;
}

int64_t KeyPauseLeftMs(const KeyDecoder& decoder, uint64_t nowMs) {
  if (decoder.state == keyGround) return -1;
  uint64_t waited = nowMs > decoder.lastByteMs ? nowMs - decoder.lastByteMs : 0;
  return waited >= escapePauseMs ? 0 : static_cast<int64_t>(escapePauseMs - waited);
}

DecodedKeys DecodeKeyPause(KeyDecoder& decoder, uint64_t nowMs) {
  DecodedKeys decoded;
  if (KeyPauseLeftMs(decoder, nowMs) != 0) return decoded;
  if (decoder.state == keyEscape) {
    if (decoder.altEscape) Add(decoded, escapeKey);
    Add(decoded, escapeKey);
  } else if (HeldAltO(decoder)) {
    AddAltO(decoder, decoded);
  }
  decoder.state = keyGround;
  return decoded;
}

bool AddTerminalKey(KeyDecoder& decoder, std::string_view sequence, uint8_t scanCode) {
  if (decoder.terminalKeyCount >= maxTerminalKeys || sequence.size() < 3 ||
      sequence.size() - 1 > maxHeldBytes || sequence[0] != escapeByte ||
      (sequence[1] != '[' && sequence[1] != 'O') ||
      !KeyFinalByte(static_cast<uint8_t>(sequence.back()))) {
    return false;
  }
  std::string_view middle = sequence.substr(2, sequence.size() - 3);
  bool linuxForm = sequence[1] == '[' && middle == "[";  // ESC [ [ A
  for (char c : middle) {
    if (!linuxForm && !ParameterByte(static_cast<uint8_t>(c))) return false;
  }
  TerminalKey& key = decoder.terminalKeys[decoder.terminalKeyCount++];
  key.length = static_cast<uint8_t>(sequence.size() - 1);
  memcpy(key.afterEscape, sequence.data() + 1, key.length);
  key.scanCode = scanCode;
  return true;
}
