// A raw telnet connection as the caller's line: commands never reach the
// door as keys, wherever the connection splits them between reads.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/line/plain/telnet_filter.h"

namespace {

std::string Feed(TelnetFilter& filter, const std::string& bytes) {
  std::string data;
  for (char c : bytes) {
    int out = TelnetFilterByte(filter, static_cast<uint8_t>(c));
    if (out >= 0) data += static_cast<char>(out);
  }
  return data;
}

TEST(HostLineTelnet, CommandsAreTakenOutWhereverTheReadsSplitThem) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string received, data;
  } cases[] = {
      {"plain data", "abc"s, "abc"s},
      {"IAC IAC is FFh",
       "a\xFF\xFF"
       "b"s,
       "a\xFF"
       "b"s},
      {"CR NUL is CR", "a\r\0b"s, "a\rb"s},
      {"CR LF stays", "a\r\nb"s, "a\r\nb"s},
      {"CR CR NUL", "\r\r\0x"s, "\r\rx"s},
      {"CR then IAC IAC", "\r\xFF\xFF"s, "\r\xFF"s},
      {"NUL alone stays", "\0"s, "\0"s},
      {"WILL ECHO", "\xFF\xFB\x01x"s, "x"s},
      {"DO SGA, WILL TTYPE, DONT, WONT", "\xFF\xFD\x03\xFF\xFB\x18\xFF\xFE\x22\xFF\xFC\x1Fy"s,
       "y"s},
      {"option FFh", "\xFF\xFB\xFFw"s, "w"s},
      {"NOP and GA", "\xFF\xF1n\xFF\xF9"s, "n"s},
      {"TTYPE IS", "\xFF\xFA\x18\0VT100\xFF\xF0z"s, "z"s},
      {"NAWS holding a doubled FFh", "\xFF\xFA\x1F\0\x50\xFF\xFF\0\x18\xFF\xF0k"s, "k"s},
      {"a broken subnegotiation ends at the next command", "\xFF\xFA\x18junk\xFF\xFB\x01q"s, "q"s},
      {"negotiation between keys",
       "a\xFF\xFD\x01"
       "b\xFF\xFA\x18\x01\xFF\xF0"
       "c"s,
       "abc"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t split = 0; split <= c.received.size(); ++split) {
      SCOPED_TRACE(split);
      TelnetFilter filter;
      std::string data = Feed(filter, c.received.substr(0, split));
      data += Feed(filter, c.received.substr(split));
      EXPECT_EQ(data, c.data);
    }
  }
}

TEST(HostLineTelnet, AnFFhSentIsDoubled) {
  uint8_t out[2];
  ASSERT_EQ(TelnetEncode(0xFF, out), 2);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0xFF);
  for (int byte : {0x00, 0x0D, 0x1B, 0x41, 0xF0, 0xFE}) {
    ASSERT_EQ(TelnetEncode(static_cast<uint8_t>(byte), out), 1);
    EXPECT_EQ(out[0], byte);
  }
}

// A line not marked telnet: the caller's bytes as they are, FFh and all,
// until a telnet command shows the line to be a telnet connection; from then
// on it is filtered as a marked line is.
TEST(HostLineTelnet, AnUnmarkedLineTurnsTelnetAtTheFirstCommand) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string received, data;
    bool telnet;
  } cases[] = {
      {"plain keys", "ab\r\0c"s, "ab\r\0c"s, false},
      {"FFh before a key",
       "\xFFx\xFF\xFF"
       "a"s,
       "\xFFx\xFF\xFF"
       "a"s,
       false},
      {"the client's answers first", "\xFF\xFD\x01\xFF\xFB\x1F\xFF\xFA\x1F\0\x50\0\x18\xFF\xF0x"s,
       "x"s, true},
      {"after keys", "ab\xFF\xFC\x01\r\0c\xFF\xFF"s, "ab\rc\xFF"s, true},
      {"a two-byte command", "\xFF\xF1z"s, "z"s, true},
      {"FFh FFh WILL", "\xFF\xFF\xFB\x01q"s, "\xFFq"s, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TelnetFilter filter;
    std::string data;
    for (char byte : c.received) {
      uint8_t out[2];
      int count = TelnetReceiveByte(filter, static_cast<uint8_t>(byte), out);
      data.append(reinterpret_cast<char*>(out), static_cast<size_t>(count));
    }
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(filter.telnet, c.telnet);
  }
}

// A line marked telnet: filtered from its first byte.
TEST(HostLineTelnet, AMarkedLineIsFilteredFromTheStart) {
  TelnetFilter filter;
  filter.telnet = true;
  std::string data;
  for (char c : std::string("\xFF\xFF\r\0x", 5)) {
    uint8_t out[2];
    int count = TelnetReceiveByte(filter, static_cast<uint8_t>(c), out);
    data.append(reinterpret_cast<char*>(out), static_cast<size_t>(count));
  }
  EXPECT_EQ(data, "\xFF\rx");
}

}  // namespace
