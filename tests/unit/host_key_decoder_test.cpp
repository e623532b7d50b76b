// The host's key decoder: terminal bytes to the BIOS's character and scan
// codes, with sequences split across reads and a lone ESC decided by a pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/keyboard/plain/key_decoder.h"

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
    // Esc: alone, before a key, twice, three times.
    {"\x1B", {{0x1B, 0x01}}},
    {"\x1Bx", {{0x1B, 0x01}, {'x', 0x2D}}},
    {"\x1B\x1B", {{0x1B, 0x01}, {0x1B, 0x01}}},
    {"\x1B\x1Bx", {{0x1B, 0x01}, {0x1B, 0x01}, {'x', 0x2D}}},
    {"\x1B\x1B\x1B", {{0x1B, 0x01}, {0x1B, 0x01}, {0x1B, 0x01}}},
    // A key with Alt, as ESC before its sequence, is none of the PC's keys
    // the table knows (Alt-F9 and Alt-F10 have scan codes of their own).
    {"\x1B\x1B[20~q", {{'q', 0x10}}},
    {"\x1B\x1B[21~q", {{'q', 0x10}}},
    {"\x1B\x1B[A", {}},
    // F9 and F10 with Shift, Ctrl or Alt in xterm's and rxvt's forms.
    {"\x1B[20;2~\x1B[21;5~\x1B[21;3~\x1B[20^\x1B[21@q", {{'q', 0x10}}},
    // Sequences the table does not know are dropped whole.
    {"\x1B[1;2Pq", {{'q', 0x10}}},
    {"\x1B[23~q", {{'q', 0x10}}},
    {"\x1B[1;2;3;4;5;6;7~q", {{'q', 0x10}}},
    {"\x1BO2Pq", {{'q', 0x10}}},
    // A byte with no place in a sequence ends it and counts for itself.
    {"\x1B[1\r", {{0x0D, 0x1C}}},
    {"\x1B[\x1B[B", {{0, 0x50}}},
    {"\x1B[[\x1BOP", {{0, 0x3B}}},
    // Keys in a row, as a paste or a fast typist sends them.
    {"ab\x1B[21~\r", {{'a', 0x1E}, {'b', 0x30}, {0, 0x44}, {0x0D, 0x1C}}},
};

TEST(HostKeyDecoder, SequencesBecomeBiosKeys) {
  for (const KeyCase& c : keyCaseTable) {
    KeyDecoder decoder;
    EXPECT_EQ(Describe(DecodeAll(decoder, c.bytes, 1000)), Describe(c.keys)) << Printable(c.bytes);
    EXPECT_EQ(decoder.state, keyGround) << Printable(c.bytes);
  }
}

// Each byte in a read of its own, a few milliseconds apart, with the machine
// looking between reads: the same keys come out, none early.
TEST(HostKeyDecoder, SequenceSplitAcrossReads) {
  for (const KeyCase& c : keyCaseTable) {
    KeyDecoder decoder;
    std::vector<PcKey> keys;
    uint64_t nowMs = 5000;
    for (char byte : c.bytes) {
      Append(keys, DecodeKeyByte(decoder, static_cast<uint8_t>(byte), nowMs));
      nowMs += escapePauseMs / 5;
      Append(keys, DecodeKeyPause(decoder, nowMs));
    }
    Append(keys, DecodeKeyPause(decoder, nowMs + escapePauseMs));
    EXPECT_EQ(Describe(keys), Describe(c.keys)) << Printable(c.bytes);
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
      {false, "\xE9", "E9/00 "},              // a byte as the terminal sent it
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
      {"Alt", "\x1BOw", "\x1BOx", "\x1B\x1BOw\x1B\x1BOxq", {{'q', 0x10}}},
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
