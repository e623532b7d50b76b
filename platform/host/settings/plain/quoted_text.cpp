// Quoting a value for a message: UTF-8 that shows stays as it is, anything
// else is written byte by byte as \xNN.
#include "platform/host/settings/plain/quoted_text.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at text[at] and its code point; 0 when
// the bytes there are no UTF-8 (a stray or overlong byte, a surrogate).
size_t Utf8Sequence(std::string_view text, size_t at, uint32_t& codePoint) {
  uint8_t lead = static_cast<uint8_t>(text[at]);
  size_t length = lead < 0x80             ? 1
                  : (lead & 0xE0) == 0xC0 ? 2
                  : (lead & 0xF0) == 0xE0 ? 3
                  : (lead & 0xF8) == 0xF0 ? 4
                                          : 0;
  if (length == 0 || at + length > text.size()) return 0;
  codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (next & 0x3F);
  }
  constexpr uint32_t shortestTable[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < shortestTable[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

// Characters a terminal shows as nothing, or that move what follows.
bool Invisible(uint32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) || c == 0xFEFF;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    uint8_t b = static_cast<uint8_t>(c);
    out += "\\x";
    out += hexDigits[b >> 4];
    out += hexDigits[b & 0x0F];
  }
}

// Appends text's first maxChars characters as they are shown; the number of
// bytes of text that they took.
size_t AppendShown(std::string& out, std::string_view text, size_t maxChars, bool quoted) {
  size_t at = 0;
  for (size_t chars = 0; at < text.size() && chars < maxChars; ++chars) {
    uint32_t codePoint = 0;
    size_t length = Utf8Sequence(text, at, codePoint);
    if (length == 0) {
      AppendEscaped(out, text.substr(at, 1));
      ++at;
      continue;
    }
    if (Invisible(codePoint)) {
      AppendEscaped(out, text.substr(at, length));
    } else if (codePoint == '\\' || (quoted && codePoint == '"')) {
      out += '\\';
      out += static_cast<char>(codePoint);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return at;
}

std::string CutNote(std::string_view text, size_t shownBytes) {
  if (shownBytes == text.size()) return "";
  return "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string QuotedExcerpt(std::string_view text, size_t maxChars) {
  std::string out = "\"";
  size_t shown = AppendShown(out, text, maxChars, true);
  out += '"';
  return out + CutNote(text, shown);
}

std::string SafeExcerpt(std::string_view text, size_t maxChars) {
  std::string out;
  size_t shown = AppendShown(out, text, maxChars, false);
  return out + CutNote(text, shown);
}
