// What a caller's line does to the bytes each way, set up from the setting's
// text as a SysOp writes it: a utf8: line sends every character as the PC
// shows it, in UTF-8, and passes what the caller types to the door as it
// came; without utf8: not one byte changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/console/plain/cp437.h"
#include "platform/host/line/plain/line_codec.h"
#include "platform/host/settings/plain/line_wiring.h"

namespace {

LineCodec CodecFor(const char* setting) {
  LineWiring wiring = ParseLineWiring(setting);
  EXPECT_NE(wiring.kind, lineInvalid) << setting;
  LineCodec codec;
  StartLineCodec(codec, wiring);
  return codec;
}

std::string Send(LineCodec& codec, const std::string& bytes) {
  std::string sent;
  for (char c : bytes) {
    uint8_t out[lineSentBytesMax];
    size_t count = LineSendByte(codec, static_cast<uint8_t>(c), out);
    EXPECT_LE(count, LineSendRoom(codec));
    sent.append(reinterpret_cast<const char*>(out), count);
  }
  return sent;
}

// F9's burst is any of the codes 21h to FEh (and a bell), right after the
// prompt's colour. On a utf8: line each code is the character the PC shows
// for it, in UTF-8, with nothing added; on any other line it is the byte.
TEST(HostLineCodec, F9NoiseAsThePcShowsIt) {
  std::string noise;
  for (int code = 0x21; code <= 0xFE; ++code) noise += static_cast<char>(code);
  const std::string prompt = "\x1B[00;01;37mAny key to continue. ";
  std::string asUtf8;
  for (char c : noise) AppendUtf8(asUtf8, Cp437ToUnicode(static_cast<uint8_t>(c)));
  // A few by hand, so that the table above is not all the test knows.
  for (const char* shown :
       {"!\"#", "}~", "\xC3\x87\xC3\xBC\xC3\xA9", "\xE2\x96\x91", "\xE2\x96\x88", "\xCE\xB1",
        "\xE2\x88\x9A\xE2\x81\xBF", "\xE2\x96\xA0"}) {
    EXPECT_NE(asUtf8.find(shown), std::string::npos) << testing::PrintToString(shown);
  }
  struct Case {
    const char* setting;
    std::string noiseSent;
  } cases[] = {
      {"utf8:fd:3", asUtf8},
      {"utf8:telnet:fd:3", asUtf8},
      {"utf8:stdio", asUtf8},
      {"utf8:/dev/ttyUSB0", asUtf8},
      {"utf8:tcp:127.0.0.1:23", asUtf8},
      {"fd:3", noise},
      {"telnet:fd:3", noise},
      {"stdio", noise},
      {"/dev/ttyUSB0", noise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    LineCodec codec = CodecFor(c.setting);
    Send(codec, prompt);
    EXPECT_EQ(Send(codec, noise + "\a"), c.noiseSent + "\a");
  }
}

// The caller's keys reach the door as the bytes that came, one for one and
// each at once: a Latin-1 e-acute, a UTF-8 one (not made into the PC's 82h),
// the PC's own, a lone lead byte of UTF-8 (not held for what would follow),
// a UTF-8 full block, and every byte from 80h to FEh.
TEST(HostLineCodec, WhatTheCallerTypesArrivesAsSent) {
  std::string high;
  for (int code = 0x80; code <= 0xFE; ++code) high += static_cast<char>(code);
  const std::vector<std::string> typed = {"\xE9",         "\xC3\xA9",   "\x82", "\xC3",
                                          "\xE2\x96\x88", "x\xC3\xA9y", high};
  for (const char* setting :
       {"utf8:fd:3", "utf8:telnet:fd:3", "utf8:stdio", "utf8:/dev/ttyUSB0", "fd:3"}) {
    SCOPED_TRACE(setting);
    LineCodec codec = CodecFor(setting);
    Send(codec, "\x1B[2J\xDB");  // what the door sends does not change what arrives
    for (const std::string& keys : typed) {
      SCOPED_TRACE(testing::PrintToString(keys));
      for (char key : keys) {
        uint8_t out[2];
        ASSERT_EQ(LineReceiveByte(codec, static_cast<uint8_t>(key), out), 1);
        EXPECT_EQ(out[0], static_cast<uint8_t>(key));
      }
    }
  }
}

}  // namespace
