// The telnet filter of a raw telnet connection against any bytes a peer
// sends, and against the door's own bytes sent through TelnetEncode; the
// door's negotiation of its own two options against the peer's commands. The
// input is the received stream, also read as the data the door sends.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/host/line/plain/telnet_filter.h"
#include "platform/host/line/plain/telnet_options.h"

namespace {

constexpr uint8_t nul = 0x00, cr = 0x0D, se = 0xF0, sb = 0xFA, will = 0xFB, wont = 0xFC,
                  dont = 0xFE, iac = 0xFF;

// The telnet stream (RFC 854) the plain way: IAC IAC is a data FFh, WILL,
// WONT, DO and DONT take an option byte, SB runs to IAC SE (IAC IAC inside
// it is part of it, any other IAC command ends it and counts for itself),
// every other command is two bytes; CR NUL is a bare CR.
std::string Reference(std::string_view stream) {
  std::string data;
  size_t i = 0;
  auto command = [&](uint8_t b) {  // the byte after an IAC, at i
    ++i;
    if (b == iac) {
      data += static_cast<char>(iac);
    } else if (b >= will && b <= dont) {
      ++i;
    } else if (b == sb) {
      for (;;) {
        while (i < stream.size() && static_cast<uint8_t>(stream[i]) != iac) ++i;
        if (i + 1 >= stream.size()) {
          i = stream.size();
          return;
        }
        uint8_t after = static_cast<uint8_t>(stream[i + 1]);
        i += 2;
        if (after == se) return;
        if (after == iac || after == sb) continue;
        if (after >= will && after <= dont) ++i;
        return;
      }
    }
  };
  bool afterCr = false;
  while (i < stream.size()) {
    uint8_t b = static_cast<uint8_t>(stream[i]);
    if (afterCr && b == nul) {
      afterCr = false;
      ++i;
      continue;
    }
    afterCr = false;
    if (b == iac) {
      if (++i < stream.size()) command(static_cast<uint8_t>(stream[i]));
      continue;
    }
    data += static_cast<char>(b);
    afterCr = b == cr;
    ++i;
  }
  return data;
}

std::string Filtered(std::string_view stream) {
  TelnetFilter filter;
  std::string data;
  for (char c : stream) {
    int b = TelnetFilterByte(filter, static_cast<uint8_t>(c));
    FUZZ_CHECK(b >= -1 && b <= 0xFF);
    if (b >= 0) data += static_cast<char>(b);
  }
  return data;
}

// Each answer is WILL or WONT for ECHO or SGA, whole.
void CheckAnswers(const std::string& answers, bool wontOnly) {
  FUZZ_CHECK(answers.size() % 3 == 0);
  for (size_t at = 0; at < answers.size(); at += 3) {
    uint8_t command = static_cast<uint8_t>(answers[at + 1]);
    uint8_t option = static_cast<uint8_t>(answers[at + 2]);
    FUZZ_CHECK(static_cast<uint8_t>(answers[at]) == iac);
    FUZZ_CHECK(command == wont || (!wontOnly && command == will));
    FUZZ_CHECK(option == 0x01 || option == 0x03);
  }
}

// The door asks, the peer says anything, the door puts back: at most one
// answer for each of the peer's DO or DONT, none loops, and the end sends
// nothing but WONT, at most once an option.
void Negotiate(std::string_view stream) {
  TelnetFilter filter;
  TelnetOptions options;
  std::string answers;
  TelnetAskCharacterMode(options, answers);
  FUZZ_CHECK(answers == "\xFF\xFB\x01\xFF\xFB\x03");
  size_t heard = 0;
  answers.clear();
  for (char c : stream) {
    TelnetFilterByte(filter, static_cast<uint8_t>(c));
    if (!filter.optionHeard) continue;
    heard += filter.command >= 0xFD && (filter.option == 0x01 || filter.option == 0x03);
    TelnetOptionHeard(options, filter.command, filter.option, answers);
  }
  FUZZ_CHECK(answers.size() <= 3 * heard);
  CheckAnswers(answers, false);
  answers.clear();
  TelnetPutBackOptions(options, answers);
  FUZZ_CHECK(answers.size() <= 6);
  CheckAnswers(answers, true);
  answers.clear();
  TelnetPutBackOptions(options, answers);
  FUZZ_CHECK(answers.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = AsText(data, size);
  FUZZ_CHECK(Filtered(input) == Reference(input));

  // What the door sends comes through as it was, but for a NUL after a CR,
  // which telnet takes for a bare CR.
  std::string encoded, expected;
  for (size_t i = 0; i < input.size(); ++i) {
    uint8_t out[2];
    int n = TelnetEncode(static_cast<uint8_t>(input[i]), out);
    FUZZ_CHECK(n == (static_cast<uint8_t>(input[i]) == iac ? 2 : 1));
    encoded.append(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
    if (!(input[i] == '\0' && i > 0 && input[i - 1] == '\r')) expected += input[i];
  }
  FUZZ_CHECK(Filtered(encoded) == expected);
  Negotiate(input);
  return 0;
}
