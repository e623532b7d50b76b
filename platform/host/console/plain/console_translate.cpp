// Sequences follow ECMA-48: ESC [, parameter bytes 30h-3Fh, intermediate
// bytes 20h-2Fh, a final byte 40h-7Eh. A colour sequence (final byte "m")
// of numbers and ";" alone is read for its effect on the two colours: 0 (or
// an empty number) gives both the terminal's own, 39 and 49 one each; 30-37,
// 90-97 and 38 with its arguments set the text's, 40-47, 100-107 and 48 the
// background. Where a colour is left the terminal's own, the PC's (37, 40)
// is added to the sequence.
#include "platform/host/console/plain/console_translate.h"

#include "platform/host/console/plain/cp437.h"

namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t lineFeed = 0x0A;

bool ParameterOrIntermediate(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}

bool FinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Plain text shows in the terminal's own colours, which are readable; from
// the first escape sequence on, which may clear the screen or set one colour
// alone, the PC's are in force.
void StartPcColours(ConsoleTranslation& translation, std::string& shown) {
  if (!translation.pcColours || translation.pcColoursStarted) return;
  translation.pcColoursStarted = true;
  shown += "\x1B[37;40m";
  translation.foreground = translation.background = ColourInForce{false, true};
}

void TextByte(ConsoleTranslation& translation, uint8_t byte, std::string& shown) {
  if (byte == escape) {
    StartPcColours(translation, shown);
    translation.state = consoleEscape;
    shown += static_cast<char>(byte);
    return;
  }
  if (byte == lineFeed) {
    translation.atLineStart = true;
  } else if (byte >= 0x20 || byte == '\r' || byte == '\b' || byte == '\t') {
    translation.atLineStart = false;
  }
  if (byte >= 0x80 && translation.toUtf8) {
    AppendUtf8(shown, Cp437ToUnicode(byte));
  } else {
    shown += static_cast<char>(byte);
  }
}

void StartSequence(ConsoleTranslation& translation) {
  translation.state = consoleSequence;
  translation.parameterLength = 0;
  translation.sgrPlain = true;
  translation.sgrNumber = 0;
  translation.sgrSkip = 0;
  translation.sgrAwaitingMode = false;
  translation.sgrForeground = sgrKept;
  translation.sgrBackground = sgrKept;
}

// One number of a colour sequence is complete.
void SgrNumber(ConsoleTranslation& translation) {
  uint16_t number = translation.sgrNumber;
  translation.sgrNumber = 0;
  if (translation.sgrAwaitingMode) {
    translation.sgrAwaitingMode = false;
    translation.sgrSkip = number == 5 ? 1 : number == 2 ? 3 : 0;
    (translation.sgrExtendedBackground ? translation.sgrBackground : translation.sgrForeground) =
        sgrSet;
  } else if (translation.sgrSkip > 0) {
    --translation.sgrSkip;
  } else if (number == 0) {
    translation.sgrForeground = translation.sgrBackground = sgrReset;
  } else if (number == 39) {
    translation.sgrForeground = sgrReset;
  } else if (number == 49) {
    translation.sgrBackground = sgrReset;
  } else if ((number >= 30 && number <= 37) || (number >= 90 && number <= 97)) {
    translation.sgrForeground = sgrSet;
  } else if ((number >= 40 && number <= 47) || (number >= 100 && number <= 107)) {
    translation.sgrBackground = sgrSet;
  } else if (number == 38 || number == 48) {
    translation.sgrAwaitingMode = true;
    translation.sgrExtendedBackground = number == 48;
  }
}

void SgrParameterByte(ConsoleTranslation& translation, uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (translation.sgrNumber < 1000) {
      translation.sgrNumber = static_cast<uint16_t>(translation.sgrNumber * 10 + (byte - '0'));
    }
  } else if (byte == ';') {
    SgrNumber(translation);
  } else {
    translation.sgrPlain = false;
  }
}

// Takes a sequence's effect on one colour; true when the PC's is to be added.
bool TakeEffect(ColourInForce& colour, SgrEffect effect) {
  if (effect == sgrSet) colour = ColourInForce{false, false};
  if (effect == sgrReset) colour = ColourInForce{true, false};
  if (!colour.terminalsOwn) return false;
  colour = ColourInForce{false, true};
  return true;
}

// The colour sequence ends (before its "m" is shown).
void EndSgr(ConsoleTranslation& translation, std::string& shown) {
  if (!translation.sgrPlain) return;
  SgrNumber(translation);  // the last number, or the empty one that means 0
  bool separator = translation.parameterLength > 0;
  if (TakeEffect(translation.foreground, translation.sgrForeground)) {
    shown += separator ? ";37" : "37";
    separator = true;
  }
  if (TakeEffect(translation.background, translation.sgrBackground)) {
    shown += separator ? ";40" : "40";
  }
}

bool IsFullClear(const ConsoleTranslation& translation, uint8_t final) {
  return final == 'J' && translation.parameterLength == 1 && translation.parameters[0] == '2';
}

// Spaces over the cleared screen, a row at a time, and the cursor home as
// the clear left it.
void PaintClear(const ConsoleTranslation& translation, std::string& shown) {
  for (int row = 1; row <= translation.paintRows; ++row) {
    shown += "\x1B[" + std::to_string(row) + ";1H";
    bool last = row == translation.paintRows && !translation.paintLastCell;
    shown.append(translation.paintColumns - (last ? 1 : 0), ' ');
  }
  shown += "\x1B[H";
}

void SequenceByte(ConsoleTranslation& translation, uint8_t byte, std::string& shown) {
  if (ParameterOrIntermediate(byte)) {
    // Only a short parameter text matters (the "2" of a clear); a longer
    // one is counted past the kept bytes so that it never matches.
    if (translation.parameterLength < sizeof translation.parameters) {
      translation.parameters[translation.parameterLength] = static_cast<char>(byte);
    }
    if (translation.parameterLength < 255) ++translation.parameterLength;
    SgrParameterByte(translation, byte);
    shown += static_cast<char>(byte);
  } else if (FinalByte(byte)) {
    if (byte == 'm' && translation.pcColours) EndSgr(translation, shown);
    shown += static_cast<char>(byte);
    translation.state = consoleText;
    if (byte != 'm') translation.atLineStart = false;
    if (translation.paintRows > 0 && IsFullClear(translation, byte)) {
      PaintClear(translation, shown);
      translation.atLineStart = true;
    } else if (translation.homeAfterClear && IsFullClear(translation, byte)) {
      shown += "\x1B[H";
      translation.atLineStart = true;
    }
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
          StartSequence(translation);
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

void EndConsoleColours(ConsoleTranslation& translation, std::string& shown) {
  if (translation.state != consoleText) return;  // inside a sequence: nothing can be added
  bool foreground = translation.foreground.added, background = translation.background.added;
  if (!foreground && !background) return;
  shown += foreground && background ? "\x1B[39;49m" : foreground ? "\x1B[39m" : "\x1B[49m";
  translation.foreground = translation.background = ColourInForce{};
}
