// The door's own telnet options on a line marked telnet: asked for when the
// line opens, answered by RFC 1143's Q method, and taken back at the end
// only where the door's request turned them on. Driven through the line's
// codec, as the host drives it, from the setting's text.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/line/plain/line_codec.h"
#include "platform/host/settings/plain/line_wiring.h"

namespace {

const std::string willEcho = "\xFF\xFB\x01", willSga = "\xFF\xFB\x03";
const std::string wontEcho = "\xFF\xFC\x01", wontSga = "\xFF\xFC\x03";
const std::string doEcho = "\xFF\xFD\x01", doSga = "\xFF\xFD\x03";
const std::string dontEcho = "\xFF\xFE\x01", dontSga = "\xFF\xFE\x03";

// The caller's bytes through the codec: the keys the door gets; what the
// door answers is left in codec.answers.
std::string Receive(LineCodec& codec, const std::string& bytes) {
  std::string keys;
  for (char c : bytes) {
    uint8_t out[2];
    int count = LineReceiveByte(codec, static_cast<uint8_t>(c), out);
    keys.append(reinterpret_cast<const char*>(out), static_cast<size_t>(count));
  }
  return keys;
}

std::string Take(LineCodec& codec) {
  std::string answers = codec.answers;
  codec.answers.clear();
  return answers;
}

// A session on a telnet: line: what the caller sent before the door asked,
// the door's request, what the caller sent while the door waited (and what
// the door answered to it), and what the door sends at its end.
TEST(HostLineTelnetOptions, CharacterModeAskedForAndTakenBack) {
  struct Case {
    const char* what;
    std::string beforeAsking, answersBefore;
    std::string asked;
    std::string whileWaiting, answersWhileWaiting;
    std::string atTheEnd;
  } cases[] = {
      {"the client agrees: taken back at the end", "", "", willEcho + willSga, doEcho + doSga, "",
       wontEcho + wontSga},
      {"the board negotiated, and the client ignores a request for what it has", "", "",
       willEcho + willSga, "", "", ""},
      {"the client refuses: no answer, nothing to take back", "", "", willEcho + willSga,
       dontEcho + dontSga, "", ""},
      {"the client says DO again: no answer to a repeat", "", "", willEcho + willSga,
       doEcho + doEcho + doSga + doSga, "", wontEcho + wontSga},
      {"the client's answer to the board arrived first: the board's, not taken back", doEcho,
       willEcho, willSga, doSga, "", wontSga},
      {"the client turns echo off later: acknowledged once, not taken back again", "", "",
       willEcho + willSga, doEcho + doSga + dontEcho + dontEcho, wontEcho, wontSga},
      {"other options and the client's own side are not the door's to answer", "", "",
       willEcho + willSga, "\xFF\xFD\x18\xFF\xFE\x1F\xFF\xFB\x01\xFF\xFC\x03\xFF\xFB\x18" + doEcho,
       "", wontEcho},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineCodec codec;
    StartLineCodec(codec, ParseLineWiring("telnet:fd:3"));
    EXPECT_EQ(Receive(codec, c.beforeAsking + "a"), "a");
    EXPECT_EQ(Take(codec), c.answersBefore);
    LineStartNegotiation(codec);
    EXPECT_EQ(Take(codec), c.asked);
    EXPECT_EQ(Receive(codec, c.whileWaiting + "b"), "b");
    EXPECT_EQ(Take(codec), c.answersWhileWaiting);
    LineEndNegotiation(codec);
    EXPECT_EQ(Take(codec), c.atTheEnd);
    // The client's answers to the door's WONTs end the negotiation: no reply.
    std::string answers = c.atTheEnd;
    for (size_t at = 1; at < answers.size(); at += 3) answers[at] = '\xFE';
    Receive(codec, answers);
    EXPECT_EQ(Take(codec), "");
  }
}

// A client that answers every change with its opposite cannot keep the door
// answering: each message of the door's is a change, and a client in a loop
// of its own gets one answer per change it makes.
TEST(HostLineTelnetOptions, NoNegotiationLoop) {
  LineCodec codec;
  StartLineCodec(codec, ParseLineWiring("utf8:telnet:tcp:127.0.0.1:23"));
  LineStartNegotiation(codec);
  Take(codec);
  Receive(codec, doEcho);
  EXPECT_EQ(Take(codec), "");
  Receive(codec, dontEcho);
  EXPECT_EQ(Take(codec), wontEcho);
  Receive(codec, dontEcho + dontEcho);
  EXPECT_EQ(Take(codec), "");
  Receive(codec, doEcho);
  EXPECT_EQ(Take(codec), willEcho);
  Receive(codec, doEcho);
  EXPECT_EQ(Take(codec), "");
}

// A line the setting does not mark is the board's: the door asks nothing,
// answers nothing and takes nothing back, telnet though it turns out to be.
TEST(HostLineTelnetOptions, AnUnmarkedLineIsNotNegotiatedOn) {
  for (const char* setting : {"fd:3", "stdio", "tcp:127.0.0.1:23", "/dev/ttyS0", "utf8:fd:3"}) {
    SCOPED_TRACE(setting);
    LineCodec codec;
    StartLineCodec(codec, ParseLineWiring(setting));
    LineStartNegotiation(codec);
    EXPECT_EQ(Receive(codec, doEcho + doSga + dontEcho + "x"), "x");
    LineEndNegotiation(codec);
    EXPECT_EQ(codec.answers, "");
  }
}

}  // namespace
