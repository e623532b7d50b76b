// The PC driver's repertoire against what a terminal would obey. Sequences
// are read as ECMA-48 frames them (ESC [, parameter bytes 30h-3Fh,
// intermediate bytes 20h-2Fh, a final byte 40h-7Eh); only the frame decides
// where one ends, the table what becomes of it.
#include "platform/host/console/plain/console_filter.h"

#include "platform/host/console/plain/cp437.h"

namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t del = 0x7F;

// The glyphs of the PC's video ROM for 00h-1Fh (00h shows as a blank).
constexpr uint16_t controlGlyphTable[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h-07h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h-0Fh
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h-17h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h-1Fh
};
constexpr uint16_t delGlyph = 0x2302;

// What becomes of a whole sequence, by its final byte.
enum SequenceFate : uint8_t { sequencePassed, sequenceTakenIn, sequenceShown };

struct DriverSequence {
  char final;
  SequenceFate fate;
};

// With plain numbers: SGR, CUP, HVP, CUU, CUD, CUF, CUB, ED, EL, save and
// restore the cursor pass; DSR is answered by nobody, so it is taken in.
constexpr DriverSequence driverSequenceTable[] = {
    {'m', sequencePassed}, {'H', sequencePassed}, {'f', sequencePassed}, {'A', sequencePassed},
    {'B', sequencePassed}, {'C', sequencePassed}, {'D', sequencePassed}, {'J', sequencePassed},
    {'K', sequencePassed}, {'s', sequencePassed}, {'u', sequencePassed}, {'n', sequenceTakenIn},
};

bool ParameterByte(uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}

bool IntermediateByte(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}

bool FinalByte(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// A byte a PC acts on rather than shows: BEL, BS, TAB, LF, CR.
bool KeptControl(uint8_t byte) {
  return byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D;
}

void AppendGlyph(const ConsoleFilter& filter, uint8_t byte, std::string& shown) {
  if (!filter.utf8) {
    shown += byte == 0x00 ? ' ' : '?';
    return;
  }
  AppendUtf8(shown, byte == del ? delGlyph : controlGlyphTable[byte]);
}

void TextByte(ConsoleFilter& filter, uint8_t byte, std::string& shown) {
  if (byte == escape) {
    filter.state = filterEscape;
    filter.held[0] = static_cast<char>(byte);
    filter.heldLength = 1;
  } else if ((byte < 0x20 && !KeptControl(byte)) || byte == del ||
             (!filter.utf8 && byte >= 0x80 && byte <= 0x9F)) {
    AppendGlyph(filter, byte, shown);
  } else {
    shown += static_cast<char>(byte);
  }
}

// What is held, shown as a PC displays it: ESC as its glyph, the rest as the
// text it is (every held byte after ESC is 20h-7Eh).
void ShowHeld(ConsoleFilter& filter, std::string& shown) {
  if (filter.heldLength > 0) AppendGlyph(filter, escape, shown);
  shown.append(filter.held + 1, filter.heldLength > 1 ? filter.heldLength - 1 : 0);
  filter.heldLength = 0;
  filter.state = filterText;
}

// ESC [ = n h and ESC [ = n l: the driver's screen modes.
bool DriverModeSet(const ConsoleFilter& filter, uint8_t final) {
  if (final != 'h' && final != 'l') return false;
  if (filter.heldLength < 3 || filter.held[2] != '=') return false;
  for (uint8_t i = 3; i < filter.heldLength; ++i) {
    if (filter.held[i] < '0' || filter.held[i] > '9') return false;
  }
  return true;
}

// ED as the driver knows it: below, above or all of the screen (0, 1, 2).
// ED 3 erases a terminal's scrollback, which no PC had.
bool DriverErase(const ConsoleFilter& filter) {
  return filter.heldLength == 2 ||
         (filter.heldLength == 3 && filter.held[2] >= '0' && filter.held[2] <= '2');
}

SequenceFate FateOf(const ConsoleFilter& filter, uint8_t final) {
  if (DriverModeSet(filter, final)) return sequenceTakenIn;
  // Only digits and ";": no private marker (?, <, =, >), no intermediate.
  for (uint8_t i = 2; i < filter.heldLength; ++i) {
    char c = filter.held[i];
    if (c != ';' && (c < '0' || c > '9')) return sequenceShown;
  }
  if (final == 'J' && !DriverErase(filter)) return sequenceShown;
  for (const DriverSequence& sequence : driverSequenceTable) {
    if (sequence.final == static_cast<char>(final)) return sequence.fate;
  }
  return sequenceShown;
}

void EndSequence(ConsoleFilter& filter, uint8_t final, std::string& shown) {
  switch (FateOf(filter, final)) {
    case sequencePassed:
      shown.append(filter.held, filter.heldLength);
      shown += static_cast<char>(final);
      break;
    case sequenceTakenIn:
      break;
    case sequenceShown:
      ShowHeld(filter, shown);
      shown += static_cast<char>(final);
      break;
  }
  filter.heldLength = 0;
  filter.state = filterText;
}

void SequenceByte(ConsoleFilter& filter, uint8_t byte, std::string& shown) {
  if (ParameterByte(byte) || IntermediateByte(byte)) {
    if (filter.heldLength == consoleFilterHeldMax) {
      ShowHeld(filter, shown);
      TextByte(filter, byte, shown);
      return;
    }
    filter.held[filter.heldLength++] = static_cast<char>(byte);
  } else if (FinalByte(byte)) {
    EndSequence(filter, byte, shown);
  } else {
    // Broken by a control byte or text: what came so far is text.
    ShowHeld(filter, shown);
    TextByte(filter, byte, shown);
  }
}

}  // namespace

void FilterConsoleBytes(ConsoleFilter& filter, std::string_view bytes, std::string& shown) {
  for (char c : bytes) {
    uint8_t byte = static_cast<uint8_t>(c);
    switch (filter.state) {
      case filterText:
        TextByte(filter, byte, shown);
        break;
      case filterEscape:
        if (byte == '[') {
          filter.held[filter.heldLength++] = static_cast<char>(byte);
          filter.state = filterSequence;
        } else {
          ShowHeld(filter, shown);
          TextByte(filter, byte, shown);
        }
        break;
      case filterSequence:
        SequenceByte(filter, byte, shown);
        break;
    }
  }
}

void EndConsoleFilter(ConsoleFilter& filter, std::string& shown) {
  if (filter.state != filterText) ShowHeld(filter, shown);
}

void ShowConsoleBytes(ConsoleTranslation& translation, ConsoleFilter& filter, bool filtered,
                      std::string_view bytes, std::string& translated, std::string& shown) {
  if (!filtered) return TranslateConsoleBytes(translation, bytes, shown);
  translated.clear();
  TranslateConsoleBytes(translation, bytes, translated);
  FilterConsoleBytes(filter, translated, shown);
}
