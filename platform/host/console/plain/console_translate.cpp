// The console's bytes for a Linux terminal: CP437 text as UTF-8 and the PC's
// home after a full clear. Sequences follow ECMA-48: ESC [, parameter bytes
// 30h-3Fh, intermediate bytes 20h-2Fh, a final byte 40h-7Eh.
#include "platform/host/console/plain/console_translate.h"

#include "platform/host/console/plain/cp437.h"

namespace {

constexpr uint8_t escape = 0x1B;

bool ParameterOrIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

bool FinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

void TextByte(ConsoleTranslation& translation, uint8_t byte, std::string& shown) {
  if (byte == escape) {
    translation.state = consoleEscape;
    shown += static_cast<char>(byte);
  } else if (byte >= 0x80 && translation.toUtf8) {
    AppendUtf8(shown, Cp437ToUnicode(byte));
  } else {
    shown += static_cast<char>(byte);
  }
}

bool IsFullClear(const ConsoleTranslation& translation, uint8_t final) {
  return final == 'J' && translation.parameterLength == 1 && translation.parameters[0] == '2';
}

void SequenceByte(ConsoleTranslation& translation, uint8_t byte, std::string& shown) {
  if (ParameterOrIntermediate(byte)) {
    // Only a short parameter text matters (the "2" of a clear); a longer
    // one is counted past the kept bytes so that it never matches.
    if (translation.parameterLength < sizeof translation.parameters) {
      translation.parameters[translation.parameterLength] = static_cast<char>(byte);
    }
    if (translation.parameterLength < 255) ++translation.parameterLength;
    shown += static_cast<char>(byte);
  } else if (FinalByte(byte)) {
    shown += static_cast<char>(byte);
    translation.state = consoleText;
    if (translation.homeAfterClear && IsFullClear(translation, byte)) shown += "\x1B[H";
  } else {
    // Not a sequence after all: the byte is text again.
    translation.state = consoleText;
    TextByte(translation, byte, shown);
  }
}

}  // namespace

void TranslateConsoleBytes(ConsoleTranslation& translation, std::string_view bytes,
                           std::string& shown) {
  for (char c : bytes) {
    uint8_t byte = static_cast<uint8_t>(c);
    switch (translation.state) {
      case consoleText:
        TextByte(translation, byte, shown);
        break;
      case consoleEscape:
        if (byte == '[') {
          translation.state = consoleSequence;
          translation.parameterLength = 0;
          shown += static_cast<char>(byte);
        } else {
          translation.state = consoleText;
          TextByte(translation, byte, shown);
        }
        break;
      case consoleSequence:
        SequenceByte(translation, byte, shown);
        break;
    }
  }
}
