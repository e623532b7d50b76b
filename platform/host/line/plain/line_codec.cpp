// A utf8: line translates as a UTF-8 console does, byte by byte as the UART
// sends them, with the PC's colours always: the caller's background is not
// known. An unmarked line turns telnet on the caller's first command, and is
// still not negotiated on: the board that handed it over owns its options.
#include "platform/host/line/plain/line_codec.h"

#include <string_view>

void StartLineCodec(LineCodec& codec, const LineWiring& wiring) {
  codec.utf8 = wiring.utf8;
  codec.filter.telnet = wiring.telnet;
  codec.negotiates = wiring.telnet;
  codec.translation.toUtf8 = wiring.utf8;
  codec.translation.pcColours = wiring.utf8;
}

size_t LineSendByte(LineCodec& codec, uint8_t byte, uint8_t out[lineSentBytesMax]) {
  if (codec.utf8) {
    codec.translated.clear();
    TranslateConsoleBytes(codec.translation,
                          std::string_view(reinterpret_cast<const char*>(&byte), 1),
                          codec.translated);
    size_t count = 0;
    for (char c : codec.translated) {
      if (count < lineSentBytesMax) out[count++] = static_cast<uint8_t>(c);
    }
    return count;
  }
  if (codec.filter.telnet) return static_cast<size_t>(TelnetEncode(byte, out));
  out[0] = byte;
  return 1;
}

int LineReceiveByte(LineCodec& codec, uint8_t byte, uint8_t out[2]) {
  int yielded = TelnetReceiveByte(codec.filter, byte, out);
  if (codec.negotiates && codec.filter.optionHeard) {
    TelnetOptionHeard(codec.options, codec.filter.command, codec.filter.option, codec.answers);
  }
  return yielded;
}

void LineStartNegotiation(LineCodec& codec) {
  if (codec.negotiates) TelnetAskCharacterMode(codec.options, codec.answers);
}

void LineEndNegotiation(LineCodec& codec) {
  if (codec.negotiates) TelnetPutBackOptions(codec.options, codec.answers);
}
