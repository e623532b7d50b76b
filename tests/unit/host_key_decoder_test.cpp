// The host's key decoder: terminal bytes to the BIOS's character and scan
// codes, with sequences split across reads and a lone ESC decided by a pause.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/host/keyboard/plain/key_decoder.h"
#include "tests/support/installed_tools.h"

namespace {

std::vector<PcKey> Collect(const DecodedKeys& decoded) {
  return std::vector<PcKey>(decoded.keys, decoded.keys + decoded.count);
}

void Append(std::vector<PcKey>& keys, const DecodedKeys& decoded) {
  for (const PcKey& key : Collect(decoded)) keys.push_back(key);
}

// The bytes as one read at nowMs, then a look after the pause.
std::vector<PcKey> DecodeAll(KeyDecoder& decoder, const std::string& bytes, uint64_t nowMs) {
  std::vector<PcKey> keys;
  for (char c : bytes) Append(keys, DecodeKeyByte(decoder, static_cast<uint8_t>(c), nowMs));
  Append(keys, DecodeKeyPause(decoder, nowMs + escapePauseMs));
  return keys;
}

std::string Describe(const std::vector<PcKey>& keys) {
  std::string text;
  char cell[16];
  for (const PcKey& key : keys) {
    snprintf(cell, sizeof cell, "%02X/%02X ", key.character, key.scanCode);
    text += cell;
  }
  return text;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\x1B' ? std::string("ESC") : std::string(1, c);
  return text;
}

struct KeyCase {
  std::string bytes;
  std::vector<PcKey> keys;
  KeyFamily family = xtermKeys;
};

const KeyCase keyCaseTable[] = {
    // Printable keys and the control keys the BIOS gives a character for.
    {"a", {{'a', 0x1E}}},
    {"A", {{'A', 0x1E}}},
    {"1", {{'1', 0x02}}},
    {"!", {{'!', 0x02}}},
    {" ", {{' ', 0x39}}},
    {"~", {{'~', 0x29}}},
    {"\\", {{'\\', 0x2B}}},
    {"/", {{'/', 0x35}}},
    {"\r", {{0x0D, 0x1C}}},
    {"\t", {{0x09, 0x0F}}},
    {"\x7F", {{0x08, 0x0E}}},
    {"\b", {{0x08, 0x0E}}},
    {"\x03", {{0x03, 0x2E}}},
    {"\x1A", {{0x1A, 0x2C}}},
    {std::string(1, '\0'), {{0x00, 0x03}}},
    // F1-F10 as xterm, rxvt and the Linux console send them.
    {"\x1BOP", {{0, 0x3B}}},
    {"\x1BOQ", {{0, 0x3C}}},
    {"\x1BOR", {{0, 0x3D}}},
    {"\x1BOS", {{0, 0x3E}}},
    {"\x1B[11~", {{0, 0x3B}}},
    {"\x1B[12~", {{0, 0x3C}}},
    {"\x1B[13~", {{0, 0x3D}}},
    {"\x1B[14~", {{0, 0x3E}}},
    {"\x1B[15~", {{0, 0x3F}}},
    {"\x1B[17~", {{0, 0x40}}},
    {"\x1B[18~", {{0, 0x41}}},
    {"\x1B[19~", {{0, 0x42}}},
    {"\x1B[20~", {{0, 0x43}}},
    {"\x1B[21~", {{0, 0x44}}},
    {"\x1B[[A", {{0, 0x3B}}},
    {"\x1B[[B", {{0, 0x3C}}},
    {"\x1B[[C", {{0, 0x3D}}},
    {"\x1B[[D", {{0, 0x3E}}},
    {"\x1B[[E", {{0, 0x3F}}},
    // Arrows in both cursor modes, the editing keys, Shift-Tab.
    {"\x1B[A", {{0, 0x48}}},
    {"\x1B[B", {{0, 0x50}}},
    {"\x1B[C", {{0, 0x4D}}},
    {"\x1B[D", {{0, 0x4B}}},
    {"\x1BOA", {{0, 0x48}}},
    {"\x1BOD", {{0, 0x4B}}},
    {"\x1B[H", {{0, 0x47}}},
    {"\x1B[4~", {{0, 0x4F}}},
    {"\x1B[5~", {{0, 0x49}}},
    {"\x1B[6~", {{0, 0x51}}},
    {"\x1B[2~", {{0, 0x52}}},
    {"\x1B[3~", {{0, 0x53}}},
    {"\x1B[Z", {{0, 0x0F}}},
    // The keypad in application mode types its characters.
    {"\x1BOM", {{0x0D, 0x1C}}},
    {"\x1BOp", {{'0', 0x52}}},
    {"\x1BOy", {{'9', 0x49}}},
    {"\x1BOk", {{'+', 0x4E}}},
    // Esc: alone, twice, three times; before a key's sequence after a first.
    {"\x1B", {{0x1B, 0x01}}},
    {"\x1B\x1B", {{0x1B, 0x01}, {0x1B, 0x01}}},
    {"\x1B\x1B\x1B", {{0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}}},
    {"\x1B\x1Bx", {{0x1B, 0x01}, {0, 0x2D}}},
    {"\x1B\x1B\x1Bx", {{0x1B, 0x01}, {0x1B, 0x01}, {0, 0x2D}}},
    // xterm's Shift, Ctrl and Alt with F1-F10: 54h-5Dh, 5Eh-67h, 68h-71h.
    // Ctrl-Shift is Ctrl's; Alt with anything else is Alt's.
    {"\x1B[1;2P", {{0, 0x54}}},
    {"\x1B[1;2S", {{0, 0x57}}},
    {"\x1B[15;2~", {{0, 0x58}}},
    {"\x1B[21;2~", {{0, 0x5D}}},
    {"\x1B[1;5P", {{0, 0x5E}}},
    {"\x1B[20;5~", {{0, 0x66}}},
    {"\x1B[21;5~", {{0, 0x67}}},
    {"\x1B[21;6~", {{0, 0x67}}},
    {"\x1B[1;3P", {{0, 0x68}}},
    {"\x1B[1;4Q", {{0, 0x69}}},
    {"\x1B[20;7~", {{0, 0x70}}},
    {"\x1B[21;3~", {{0, 0x71}}},
    // Shift with a grey key is the key; Ctrl with six of them has a code.
    {"\x1B[1;2A", {{0, 0x48}}},
    {"\x1B[1;2D", {{0, 0x4B}}},
    {"\x1B[1;2H", {{0, 0x47}}},
    {"\x1B[1;2F", {{0, 0x4F}}},
    {"\x1B[2;2~", {{0, 0x52}}},
    {"\x1B[3;2~", {{0, 0x53}}},
    {"\x1B[6;2~", {{0, 0x51}}},
    {"\x1B[1;5D", {{0, 0x73}}},
    {"\x1B[1;5C", {{0, 0x74}}},
    {"\x1B[1;5F", {{0, 0x75}}},
    {"\x1B[6;5~", {{0, 0x76}}},
    {"\x1B[1;5H", {{0, 0x77}}},
    {"\x1B[5;5~", {{0, 0x84}}},
    {"\x1B[1;6D", {{0, 0x73}}},
    // Keys the classic read does not give: F11 and F12 with or without
    // modifiers, Ctrl with Up, Down, Insert and Delete, Alt with a grey key,
    // Meta, the keypad's 5 with Num Lock off.
    {"\x1B[23~q", {{'q', 0x10}}},
    {"\x1B[24;2~q", {{'q', 0x10}}},
    {"\x1B[23;5~q", {{'q', 0x10}}},
    {"\x1B[1;5Aq", {{'q', 0x10}}},
    {"\x1B[1;5Bq", {{'q', 0x10}}},
    {"\x1B[2;5~q", {{'q', 0x10}}},
    {"\x1B[3;5~q", {{'q', 0x10}}},
    {"\x1B[1;3Dq", {{'q', 0x10}}},
    {"\x1B[5;3~q", {{'q', 0x10}}},
    {"\x1B[1;9Pq", {{'q', 0x10}}},
    {"\x1B[Eq", {{'q', 0x10}}},
    {"\x1BOEq", {{'q', 0x10}}},
    {"\x1B[Gq", {{'q', 0x10}}},
    // A key's sequence after a second ESC is the key with Alt.
    {"\x1B\x1BOP", {{0, 0x68}}},
    {"\x1B\x1B[20~q", {{0, 0x70}, {'q', 0x10}}},
    {"\x1B\x1B[21~q", {{0, 0x71}, {'q', 0x10}}},
    {"\x1B\x1B[21;2~", {{0, 0x71}}},
    {"\x1B\x1B[A", {}},
    {"\x1B\x1B[1;5D", {}},
    {"\x1B\x1BOp", {}},
    // ESC before a letter or digit: Alt with it. Alt-Shift is Alt.
    {"\x1B"
     "c",
     {{0, 0x2E}}},
    {"\x1B"
     "C",
     {{0, 0x2E}}},
    {"\x1Bx", {{0, 0x2D}}},
    {"\x1Bo", {{0, 0x18}}},
    {"\x1B"
     "1",
     {{0, 0x78}}},
    {"\x1B"
     "9",
     {{0, 0x80}}},
    {"\x1B"
     "0",
     {{0, 0x81}}},
    {"\x1B-", {{0, 0x82}}},
    {"\x1B=", {{0, 0x83}}},
    {"\x1B ", {{' ', 0x39}}},
    // ESC O with nothing after it is Alt-O; so is it before a byte that has
    // no place in a sequence.
    {"\x1BO", {{0, 0x18}}},
    {"\x1B\x1BO", {{0x1B, 0x01}, {0, 0x18}}},
    {"\x1BO\r", {{0, 0x18}, {0x0D, 0x1C}}},
    // Alt with punctuation, Enter, Tab, Backspace or a Ctrl key: no key.
    {"\x1B[", {}},
    {"\x1B,q", {{'q', 0x10}}},
    {"\x1B!q", {{'q', 0x10}}},
    {"\x1B\rq", {{'q', 0x10}}},
    {"\x1B\tq", {{'q', 0x10}}},
    {"\x1B\x7Fq", {{'q', 0x10}}},
    {"\x1B\x01q", {{'q', 0x10}}},
    // Sequences no family sends are dropped whole.
    {"\x1B[1;2;3;4;5;6;7~q", {{'q', 0x10}}},
    {"\x1BO2Pq", {{'q', 0x10}}},
    {"\x1B[25~q", {{'q', 0x10}}},
    {"\x1B[21$q", {{'q', 0x10}}},
    {"\x1B[?1;2Pq", {{'q', 0x10}}},
    // rxvt: Shift-F1 and Shift-F2 are F11 and F12, dropped with them; Ctrl
    // (^), Shift ($) and both (@) in the final; cursor keys in lower case.
    {"\x1B[11~", {{0, 0x3B}}, rxvtKeys},
    {"\x1B[23~q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B[24~q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B[25~", {{0, 0x56}}, rxvtKeys},
    {"\x1B[34~", {{0, 0x5D}}, rxvtKeys},
    {"\x1B[11^", {{0, 0x5E}}, rxvtKeys},
    {"\x1B[21^", {{0, 0x67}}, rxvtKeys},
    {"\x1B[23^q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B[25^", {{0, 0x60}}, rxvtKeys},
    {"\x1B[34^", {{0, 0x67}}, rxvtKeys},
    {"\x1B[23$q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B[24@q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B[a", {{0, 0x48}}, rxvtKeys},
    {"\x1B[d", {{0, 0x4B}}, rxvtKeys},
    {"\x1BOaq", {{'q', 0x10}}, rxvtKeys},
    {"\x1BOd", {{0, 0x73}}, rxvtKeys},
    {"\x1BOc", {{0, 0x74}}, rxvtKeys},
    {"\x1B[7$", {{0, 0x47}}, rxvtKeys},
    {"\x1B[2$", {{0, 0x52}}, rxvtKeys},
    {"\x1B[7^", {{0, 0x77}}, rxvtKeys},
    {"\x1B[7@", {{0, 0x77}}, rxvtKeys},
    {"\x1B[8^", {{0, 0x75}}, rxvtKeys},
    {"\x1B[5^", {{0, 0x84}}, rxvtKeys},
    {"\x1B[6^", {{0, 0x76}}, rxvtKeys},
    {"\x1B[3^q", {{'q', 0x10}}, rxvtKeys},
    {"\x1B\x1B[21~", {{0, 0x71}}, rxvtKeys},
    {"\x1B[1;2Pq", {{'q', 0x10}}, rxvtKeys},
    // The Linux console: Shift-F1 to Shift-F8 after F20's place.
    {"\x1B[[A", {{0, 0x3B}}, linuxKeys},
    {"\x1B[25~", {{0, 0x54}}, linuxKeys},
    {"\x1B[26~", {{0, 0x55}}, linuxKeys},
    {"\x1B[34~", {{0, 0x5B}}, linuxKeys},
    {"\x1B[23~q", {{'q', 0x10}}, linuxKeys},
    {"\x1B[Gq", {{'q', 0x10}}, linuxKeys},
    {"\x1B[25^q", {{'q', 0x10}}, linuxKeys},
    {"\x1B"
     "c",
     {{0, 0x2E}},
     linuxKeys},
    // A byte with no place in a sequence ends it and counts for itself.
    {"\x1B[1\r", {{0x0D, 0x1C}}},
    {"\x1B[\x1B[B", {{0, 0x50}}},
    {"\x1B[[\x1BOP", {{0, 0x3B}}},
    // Keys in a row, as a paste or a fast typist sends them.
    {"ab\x1B[21~\r", {{'a', 0x1E}, {'b', 0x30}, {0, 0x44}, {0x0D, 0x1C}}},
};

const char* FamilyName(KeyFamily family) {
  return family == rxvtKeys ? "rxvt: " : family == linuxKeys ? "linux: " : "xterm: ";
}

TEST(HostKeyDecoder, SequencesBecomeBiosKeys) {
  for (const KeyCase& c : keyCaseTable) {
    KeyDecoder decoder;
    decoder.family = c.family;
    EXPECT_EQ(Describe(DecodeAll(decoder, c.bytes, 1000)), Describe(c.keys))
        << FamilyName(c.family) << Printable(c.bytes);
    EXPECT_EQ(decoder.state, keyGround) << Printable(c.bytes);
  }
}

TEST(HostKeyDecoder, FamilyFollowsTerm) {
  struct Case {
    const char* term;
    KeyFamily family;
  } cases[] = {
      {"xterm", xtermKeys},  {"xterm-256color", xtermKeys},
      {"screen", xtermKeys}, {"tmux-256color", xtermKeys},
      {"putty", xtermKeys},  {"", xtermKeys},
      {"rxvt", rxvtKeys},    {"rxvt-unicode-256color", rxvtKeys},
      {"linux", linuxKeys},  {"linux-16color", linuxKeys},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFamilyOfTerminal(c.term), c.family) << c.term;
}

// Each byte in a read of its own, a few milliseconds apart, with the machine
// looking between reads: the same keys come out, none early.
TEST(HostKeyDecoder, SequenceSplitAcrossReads) {
  for (const KeyCase& c : keyCaseTable) {
    KeyDecoder decoder;
    decoder.family = c.family;
    std::vector<PcKey> keys;
    uint64_t nowMs = 5000;
    for (char byte : c.bytes) {
      Append(keys, DecodeKeyByte(decoder, static_cast<uint8_t>(byte), nowMs));
      nowMs += escapePauseMs / 5;
      Append(keys, DecodeKeyPause(decoder, nowMs));
    }
    Append(keys, DecodeKeyPause(decoder, nowMs + escapePauseMs));
    EXPECT_EQ(Describe(keys), Describe(c.keys)) << FamilyName(c.family) << Printable(c.bytes);
  }
}

TEST(HostKeyDecoder, LoneEscIsDecidedByThePause) {
  KeyDecoder decoder;
  EXPECT_EQ(KeyPauseLeftMs(decoder, 100), -1);
  EXPECT_EQ(DecodeKeyByte(decoder, 0x1B, 100).count, 0);
  EXPECT_EQ(KeyPauseLeftMs(decoder, 100), static_cast<int64_t>(escapePauseMs));
  EXPECT_EQ(KeyPauseLeftMs(decoder, 130), static_cast<int64_t>(escapePauseMs) - 30);
  EXPECT_EQ(DecodeKeyPause(decoder, 100 + escapePauseMs - 1).count, 0);
  EXPECT_EQ(Describe(Collect(DecodeKeyPause(decoder, 100 + escapePauseMs))), "1B/01 ");
  EXPECT_EQ(KeyPauseLeftMs(decoder, 200), -1);
  EXPECT_EQ(DecodeKeyPause(decoder, 10000).count, 0);  // decided once

  // After the pause has decided, the rest of what would have been a
  // sequence is typed keys.
  EXPECT_EQ(DecodeKeyByte(decoder, 0x1B, 20000).count, 0);
  EXPECT_EQ(DecodeKeyPause(decoder, 20000 + escapePauseMs).count, 1);
  EXPECT_EQ(Describe(Collect(DecodeKeyByte(decoder, '[', 20100))), "5B/1A ");
  EXPECT_EQ(Describe(Collect(DecodeKeyByte(decoder, 'A', 20100))), "41/1E ");
}

// The pause counts from the sequence's last byte, and a sequence left
// unfinished that long is dropped, not typed.
TEST(HostKeyDecoder, UnfinishedSequenceIsDroppedAfterThePause) {
  KeyDecoder decoder;
  DecodeKeyByte(decoder, 0x1B, 0);
  DecodeKeyByte(decoder, '[', escapePauseMs - 1);
  DecodeKeyByte(decoder, '2', 2 * escapePauseMs - 2);
  EXPECT_EQ(DecodeKeyPause(decoder, 2 * escapePauseMs).count, 0);
  EXPECT_EQ(decoder.state, keySequence);
  EXPECT_EQ(Describe(Collect(DecodeKeyByte(decoder, '1', 2 * escapePauseMs + 10))), "");
  EXPECT_EQ(Describe(Collect(DecodeKeyByte(decoder, '~', 2 * escapePauseMs + 20))), "00/44 ");

  DecodeKeyByte(decoder, 0x1B, 1000);
  DecodeKeyByte(decoder, '[', 1000);
  EXPECT_EQ(DecodeKeyPause(decoder, 1000 + escapePauseMs).count, 0);
  EXPECT_EQ(decoder.state, keyGround);
  EXPECT_EQ(Describe(Collect(DecodeKeyByte(decoder, 'A', 1100))), "41/1E ");
}

TEST(HostKeyDecoder, Utf8CharactersBecomePcCharacters) {
  struct Case {
    bool utf8;
    std::string bytes;
    std::string keys;
  } cases[] = {
      {true, "\xC3\xA9", "82/00 "},           // é
      {true, "\xC3\x87x", "80/00 78/2D "},    // Ç
      {true, "\xE2\x96\x88", "DB/00 "},       // the full block
      {true, "\xCF\x80", "E3/00 "},           // π
      {true, "\xE2\x82\xAC", ""},             // the euro sign: not in CP437
      {true, "\xF0\x9F\x98\x80z", "7A/2C "},  // an emoji: not in CP437
      {true, "\xC3z", "7A/2C "},              // cut short
      {true, "\x80\xFFz", "7A/2C "},          // no character begins so
      // xterm's eight-bit Alt: a letter with its top bit set, where that is
      // no PC character.
      {true, "\xC3\xA3", "00/2E "},      // U+00E3: Alt-C
      {true, "\xC3\x83", "00/2E "},      // U+00C3: Alt-Shift-C
      {true, "\xC3\xB8", "00/2D "},      // U+00F8: Alt-X
      {true, "\xC3\xA4", "84/00 "},      // U+00E4, a PC character, though Alt-d sends it too
      {true, "\xC3\xBDz", "7A/2C "},     // U+00FD: Alt-}, punctuation
      {true, "\x1B\xC3\xA9", "82/00 "},  // ESC before a character no PC key has with Alt
      {false, "\xE9", "E9/00 "},         // a byte as the terminal sent it
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    decoder.utf8 = c.utf8;
    EXPECT_EQ(Describe(DecodeAll(decoder, c.bytes, 0)), c.keys) << Printable(c.bytes);
  }
}

}  // namespace

namespace {

// The SysOp's terminal's own F9 and F10, as its terminfo entry gives them,
// go before the table: a VT100's keypad forms and an SCO console's letters.
TEST(HostKeyDecoder, TheTerminalsOwnF9AndF10) {
  struct Case {
    const char* terminal;
    std::string f9, f10;
    std::string typed;
    std::vector<PcKey> keys;
  } cases[] = {
      {"xterm",
       "\x1B[20~",
       "\x1B[21~",
       "\x1B[20~\x1B[21~\x1BOw",
       {{0, 0x43}, {0, 0x44}, {'7', 0x47}}},
      {"vt100",
       "\x1BOw",
       "\x1BOx",
       "\x1BOw\x1BOx\x1BOy\x1B[21~",
       {{0, 0x43}, {0, 0x44}, {'9', 0x49}, {0, 0x44}}},
      {"scoansi", "\x1B[U", "\x1B[V", "\x1B[U\x1B[V\x1B[W", {{0, 0x43}, {0, 0x44}}},
      {"Linux-style",
       "\x1B[[I",
       "\x1B[[J",
       "\x1B[[I\x1B[[J\x1B[[A",
       {{0, 0x43}, {0, 0x44}, {0, 0x3B}}},
      {"Alt", "\x1BOw", "\x1BOx", "\x1B\x1BOw\x1B\x1BOxq", {{0, 0x70}, {0, 0x71}, {'q', 0x10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    KeyDecoder decoder;
    ASSERT_TRUE(AddTerminalKey(decoder, c.f9, 0x43));
    ASSERT_TRUE(AddTerminalKey(decoder, c.f10, 0x44));
    EXPECT_EQ(Describe(DecodeAll(decoder, c.typed, 1000)), Describe(c.keys)) << Printable(c.typed);
  }
}

TEST(HostKeyDecoder, TerminalKeysItCannotTellApartAreLeftOut) {
  for (std::string sequence : {"", "\x1B", "\x1B[", "\x1B[20", "\x01H\r", "\x1BX",
                               "\x1B[1;2;3;4;5~", "\x1B[\x01~", "\x1BO\x1B"}) {
    SCOPED_TRACE(Printable(sequence));
    KeyDecoder decoder;
    EXPECT_FALSE(AddTerminalKey(decoder, sequence, 0x43));
    EXPECT_EQ(decoder.terminalKeyCount, 0);
  }
  KeyDecoder decoder;
  EXPECT_TRUE(AddTerminalKey(decoder, "\x1B[20~", 0x43));
  EXPECT_TRUE(AddTerminalKey(decoder, "\x1B[21~", 0x44));
  EXPECT_FALSE(AddTerminalKey(decoder, "\x1B[22~", 0x45));
}

}  // namespace

namespace {

// An entry's key strings as infocmp prints them (-1 -x: one a line, with
// the extended names such as kLFT5), unescaped; found is whether infocmp
// knew the entry.
std::map<std::string, std::string> TerminfoKeys(const std::string& term, bool& found) {
  std::map<std::string, std::string> keys;
  found = false;
  FILE* listing = popen(("infocmp -1 -x " + term + " 2>/dev/null").c_str(), "r");
  if (listing == nullptr) return keys;
  char line[512];
  while (fgets(line, sizeof line, listing) != nullptr) {
    std::string text(line);
    size_t equals = text.find('=');
    size_t name = text.find_first_not_of(" \t");
    if (equals == std::string::npos || text[name] != 'k') continue;
    std::string value;
    for (size_t at = equals + 1; at < text.size() && text[at] != ','; ++at) {
      if (text[at] == '\\' && at + 1 < text.size()) {
        char escaped = text[++at];
        value += escaped == 'E' || escaped == 'e' ? '\x1B' : escaped;
      } else if (text[at] == '^' && at + 1 < text.size()) {
        value += static_cast<char>(text[++at] & 0x1F);
      } else {
        value += text[at];
      }
    }
    keys[text.substr(name, equals - name)] = value;
  }
  found = pclose(listing) == 0;
  return keys;
}

enum ModifierClass { plainKey, shiftKey, ctrlKey, altKey };

// The scan code the classic read gives: from the ranges for F1-F10 (none for
// F11 and F12), and for the grey keys their own code, Ctrl's for six of them.
uint8_t ExpectedFunctionKey(int number, ModifierClass modifier) {
  if (number > 10) return 0;
  const uint8_t first[] = {0x3B, 0x54, 0x5E, 0x68};
  return static_cast<uint8_t>(first[modifier] + number - 1);
}

struct GreyKey {
  const char* plainName;  // the terminfo name without modifiers
  const char* stem;       // of the names with them: kUP, kUP5
  uint8_t code, ctrlCode;
};

const GreyKey greyKeyTable[] = {
    {"kcuu1", "kUP", 0x48, 0},     {"kcud1", "kDN", 0x50, 0},     {"kcub1", "kLFT", 0x4B, 0x73},
    {"kcuf1", "kRIT", 0x4D, 0x74}, {"khome", "kHOM", 0x47, 0x77}, {"kend", "kEND", 0x4F, 0x75},
    {"kpp", "kPRV", 0x49, 0x84},   {"knp", "kNXT", 0x51, 0x76},   {"kich1", "kIC", 0x52, 0},
    {"kdch1", "kDC", 0x53, 0},
};

// What each key name of the family's entries stands for: xterm numbers
// twelve function keys a modifier (kf13 Shift-F1, kf25 Ctrl-F1, kf37
// Ctrl-Shift-F1, kf49 Alt-F1, kf61 Alt-Shift-F1); rxvt counts Shift-F1 as
// kf11 and Ctrl-F1 as kf23; the Linux console's kf13-kf20 are Shift-F1 to
// Shift-F8. A grey key's name ends in xterm's modifier parameter.
std::map<std::string, uint8_t> ExpectedKeys(KeyFamily family) {
  std::map<std::string, uint8_t> expected;
  auto function = [&](int name, int number, ModifierClass modifier) {
    expected["kf" + std::to_string(name)] = ExpectedFunctionKey(number, modifier);
  };
  for (int number = 1; number <= 12; ++number) function(number, number, plainKey);
  if (family == xtermKeys) {
    const ModifierClass blocks[] = {shiftKey, ctrlKey, ctrlKey, altKey, altKey};
    for (int block = 0; block < 5; ++block) {
      for (int number = 1; number <= 12 && 12 * (block + 1) + number <= 63; ++number) {
        function(12 * (block + 1) + number, number, blocks[block]);
      }
    }
  } else if (family == rxvtKeys) {
    for (int number = 3; number <= 12; ++number) function(10 + number, number, shiftKey);
    for (int number = 1; number <= 12; ++number) function(22 + number, number, ctrlKey);
    for (int number = 3; number <= 12; ++number) function(32 + number, number, ctrlKey);
  } else {
    for (int number = 1; number <= 8; ++number) function(12 + number, number, shiftKey);
    expected["kb2"] = 0;  // the keypad's 5
  }
  const ModifierClass parameterClass[] = {plainKey, plainKey, shiftKey, altKey,
                                          altKey,   ctrlKey,  ctrlKey,  altKey};
  for (const GreyKey& grey : greyKeyTable) {
    expected[grey.plainName] = grey.code;
    expected[grey.stem] = grey.code;  // with Shift
    for (int parameter = 3; parameter <= 7; ++parameter) {
      ModifierClass modifier = parameterClass[parameter];
      expected[grey.stem + std::to_string(parameter)] = modifier == altKey    ? 0
                                                        : modifier == ctrlKey ? grey.ctrlCode
                                                                              : grey.code;
    }
  }
  // The keypad's 5 with Num Lock off (xterm's kp5; its kb2 is the keypad in
  // application mode, which types the digit).
  if (family == xtermKeys) expected["kp5"] = 0;
  return expected;
}

// Every key string of each family's entries, as the system's terminfo gives
// it, decodes to the key the classic read gives, or to none.
TEST(HostKeyDecoder, TheFamiliesAgreeWithTheirTerminfoEntries) {
  struct Case {
    const char* term;
    size_t leastChecked;  // an entry with fewer keys was not read as expected
  } cases[] = {
      {"xterm", 100},         {"xterm-256color", 100}, {"tmux", 100},
      {"tmux-256color", 100}, {"screen", 20},          {"rxvt", 40},
      {"rxvt-unicode", 50},   {"linux", 25},
  };
  if (!HaveProgram("infocmp"))
    GTEST_SKIP() << NotInstalled("infocmp", "it lists each terminal's key strings");
  std::string unknown;  // entries this machine's terminfo lacks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    bool found = false;
    std::map<std::string, std::string> keys = TerminfoKeys(c.term, found);
    if (!found) {
      unknown += std::string(unknown.empty() ? "" : ", ") + c.term;
      continue;
    }
    KeyFamily family = KeyFamilyOfTerminal(c.term);
    size_t checked = 0;
    for (auto [name, code] : ExpectedKeys(family)) {
      auto found = keys.find(name);
      if (found == keys.end()) continue;
      ++checked;
      // rxvt's Ctrl-Shift with an arrow sends the arrow's application form:
      // those bytes are the arrow.
      const std::string arrows = "ABDC";  // in the order of greyKeyTable
      if (family == rxvtKeys && found->second.size() == 3 && found->second.starts_with("\x1BO") &&
          arrows.find(found->second[2]) != std::string::npos) {
        code = greyKeyTable[arrows.find(found->second[2])].code;
      }
      KeyDecoder decoder;
      decoder.family = family;
      std::vector<PcKey> keysDecoded = DecodeAll(decoder, found->second, 1000);
      std::vector<PcKey> wanted;
      if (code != 0) wanted.push_back({0, code});
      EXPECT_EQ(Describe(keysDecoded), Describe(wanted)) << name << " " << Printable(found->second);
    }
    EXPECT_GE(checked, c.leastChecked) << "keys checked";
  }
  if (!unknown.empty()) {
    GTEST_SKIP() << NotInstalled("ncurses-term", "infocmp knows no entry " + unknown);
  }
}

}  // namespace
