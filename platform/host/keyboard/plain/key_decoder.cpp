// Key sequences of xterm and its kin, rxvt and the Linux console, decoded to
// the BIOS's codes for a US keyboard. Sequences are ECMA-48: ESC [ or ESC O,
// parameter bytes 20h-3Fh, one final byte 40h-7Eh. One the table does not
// know (a key with a modifier, F11) is dropped whole, so that none of its
// bytes is typed as text; so is one after a second ESC, the way terminals
// send a key with Alt, which on a PC has scan codes of its own. The
// terminal's own F9 and F10, from its description, go before the table:
// a VT100's ESC O w is F9 there, not the keypad's 7.
#include "platform/host/keyboard/plain/key_decoder.h"

#include <cstring>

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

enum KeyKind : uint8_t {
  extendedKey,   // no character: 0 and the scan code, as for F1 or an arrow
  characterKey,  // a character and its key's scan code, as for the keypad's keys
};

// The bytes after ESC, and what they stand for.
struct KeySequence {
  const char* afterEscape;
  KeyKind kind;
  uint8_t character;  // characterKey only
  uint8_t scanCode;
};

constexpr KeySequence keySequenceTable[] = {
    // F1-F10: scan codes 3Bh-44h.
    {"OP", extendedKey, 0, 0x3B},
    {"OQ", extendedKey, 0, 0x3C},
    {"OR", extendedKey, 0, 0x3D},
    {"OS", extendedKey, 0, 0x3E},
    {"[11~", extendedKey, 0, 0x3B},
    {"[12~", extendedKey, 0, 0x3C},
    {"[13~", extendedKey, 0, 0x3D},
    {"[14~", extendedKey, 0, 0x3E},
    {"[15~", extendedKey, 0, 0x3F},
    {"[17~", extendedKey, 0, 0x40},
    {"[18~", extendedKey, 0, 0x41},
    {"[19~", extendedKey, 0, 0x42},
    {"[20~", extendedKey, 0, 0x43},
    {"[21~", extendedKey, 0, 0x44},
    {"[[A", extendedKey, 0, 0x3B},
    {"[[B", extendedKey, 0, 0x3C},
    {"[[C", extendedKey, 0, 0x3D},
    {"[[D", extendedKey, 0, 0x3E},
    {"[[E", extendedKey, 0, 0x3F},
    // Arrows, in normal and in application cursor mode.
    {"[A", extendedKey, 0, 0x48},
    {"[B", extendedKey, 0, 0x50},
    {"[C", extendedKey, 0, 0x4D},
    {"[D", extendedKey, 0, 0x4B},
    {"OA", extendedKey, 0, 0x48},
    {"OB", extendedKey, 0, 0x50},
    {"OC", extendedKey, 0, 0x4D},
    {"OD", extendedKey, 0, 0x4B},
    // Home, End, Page Up, Page Down, Insert, Delete; Shift-Tab.
    {"[H", extendedKey, 0, 0x47},
    {"OH", extendedKey, 0, 0x47},
    {"[1~", extendedKey, 0, 0x47},
    {"[7~", extendedKey, 0, 0x47},
    {"[F", extendedKey, 0, 0x4F},
    {"OF", extendedKey, 0, 0x4F},
    {"[4~", extendedKey, 0, 0x4F},
    {"[8~", extendedKey, 0, 0x4F},
    {"[5~", extendedKey, 0, 0x49},
    {"[6~", extendedKey, 0, 0x51},
    {"[2~", extendedKey, 0, 0x52},
    {"[3~", extendedKey, 0, 0x53},
    {"[Z", extendedKey, 0, 0x0F},
    // The keypad in application mode, left on by an earlier program.
    {"OM", characterKey, 0x0D, 0x1C},
    {"Oj", characterKey, '*', 0x37},
    {"Ok", characterKey, '+', 0x4E},
    {"Om", characterKey, '-', 0x4A},
    {"On", characterKey, '.', 0x53},
    {"Oo", characterKey, '/', 0x35},
    {"Op", characterKey, '0', 0x52},
    {"Oq", characterKey, '1', 0x4F},
    {"Or", characterKey, '2', 0x50},
    {"Os", characterKey, '3', 0x51},
    {"Ot", characterKey, '4', 0x4B},
    {"Ou", characterKey, '5', 0x4C},
    {"Ov", characterKey, '6', 0x4D},
    {"Ow", characterKey, '7', 0x47},
    {"Ox", characterKey, '8', 0x48},
    {"Oy", characterKey, '9', 0x49},
};

void Add(DecodedKeys& decoded, PcKey key) {
  decoded.keys[decoded.count++] = key;
}

void Hold(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs) {
  if (decoder.heldLength < maxHeldBytes) decoder.held[decoder.heldLength] = byte;
  if (decoder.heldLength < 255) ++decoder.heldLength;
  decoder.lastByteMs = nowMs;
}

bool HeldIs(const KeyDecoder& decoder, const void* bytes, size_t length) {
  return length == decoder.heldLength && memcmp(bytes, decoder.held, length) == 0;
}

// The key of the held sequence, if the terminal's keys or the table know it.
void AddSequenceKey(const KeyDecoder& decoder, DecodedKeys& decoded) {
  if (decoder.heldLength > maxHeldBytes || decoder.altEscape) return;
  for (int index = 0; index < decoder.terminalKeyCount; ++index) {
    const TerminalKey& key = decoder.terminalKeys[index];
    if (HeldIs(decoder, key.afterEscape, key.length)) {
      Add(decoded, PcKey{0, key.scanCode});
      return;
    }
  }
  for (const KeySequence& row : keySequenceTable) {
    if (!HeldIs(decoder, row.afterEscape, strlen(row.afterEscape))) continue;
    switch (row.kind) {
      case extendedKey:
        Add(decoded, PcKey{0, row.scanCode});
        break;
      case characterKey:
        Add(decoded, PcKey{row.character, row.scanCode});
        break;
    }
    return;
  }
}

bool ParameterByte(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool FinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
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

void EscapeByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if (byte == '[' || byte == 'O') {
    decoder.state = keySequence;
    Hold(decoder, byte, nowMs);
    return;
  }
  if (byte == escapeByte && !decoder.altEscape) {
    decoder.altEscape = true;
    decoder.lastByteMs = nowMs;
    return;
  }
  // ESC followed by anything else was the Esc key on its own.
  if (decoder.altEscape) Add(decoded, escapeKey);
  Add(decoded, escapeKey);
  decoder.state = keyGround;
  GroundByte(decoder, byte, nowMs, decoded);
}

void SequenceByte(KeyDecoder& decoder, uint8_t byte, uint64_t nowMs, DecodedKeys& decoded) {
  if (decoder.heldLength == 1 && decoder.held[0] == '[' && byte == '[') {
    decoder.state = keyLinuxFunction;
    Hold(decoder, byte, nowMs);
  } else if (ParameterByte(byte) && decoder.state == keySequence) {
    Hold(decoder, byte, nowMs);
  } else if (FinalByte(byte)) {
    Hold(decoder, byte, nowMs);
    AddSequenceKey(decoder, decoded);
    decoder.state = keyGround;
  } else {
    // A byte that has no place in a sequence: the sequence is dropped and the
    // byte taken for itself (an ESC in it begins the next one).
    decoder.state = keyGround;
    GroundByte(decoder, byte, nowMs, decoded);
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
  uint8_t character;
  if (UnicodeToCp437(decoder.codePoint, character)) Add(decoded, PcKey{character, 0});
}

}  // namespace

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
  }
  decoder.state = keyGround;
  return decoded;
}

bool AddTerminalKey(KeyDecoder& decoder, std::string_view sequence, uint8_t scanCode) {
  if (decoder.terminalKeyCount >= maxTerminalKeys || sequence.size() < 3 ||
      sequence.size() - 1 > maxHeldBytes || sequence[0] != escapeByte ||
      (sequence[1] != '[' && sequence[1] != 'O') ||
      !FinalByte(static_cast<uint8_t>(sequence.back()))) {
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
