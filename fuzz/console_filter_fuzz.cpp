// The SysOp's screen against any bytes the door writes: the translation for
// a Linux terminal, then the filter of the PC driver's repertoire, as the
// host's console runs them. The input is a flags byte (1: a UTF-8 terminal,
// 2: one without background-colour erase, whose clears are painted over),
// a byte that says where the door's bytes are cut into two writes, then the
// bytes. Whatever they hold, the terminal is given no command but the
// driver's, and no control byte but BEL, BS, TAB, LF and CR; the cut
// changes nothing.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/host/console/plain/console_filter.h"
#include "platform/host/console/plain/console_translate.h"

namespace {

constexpr uint8_t flagUtf8 = 1;
constexpr uint8_t flagPaintClears = 2;

std::string Shown(uint8_t flags, std::string_view first, std::string_view second) {
  bool utf8 = (flags & flagUtf8) != 0;
  ConsoleTranslation translation;
  translation.toUtf8 = utf8;
  translation.homeAfterClear = true;
  translation.pcColours = true;
  if ((flags & flagPaintClears) != 0) {
    translation.paintColumns = 80;
    translation.paintRows = 25;
  }
  ConsoleFilter filter;
  filter.utf8 = utf8;
  std::string shown;
  for (std::string_view part : {first, second}) {
    std::string translated;
    TranslateConsoleBytes(translation, part, translated);
    FilterConsoleBytes(filter, translated, shown);
  }
  EndConsoleFilter(filter, shown);
  return shown;
}

// ESC at shown[at] begins one of the driver's sequences, with plain numbers;
// the index after it.
size_t DriverSequenceEnd(const std::string& shown, size_t at) {
  FUZZ_CHECK(at + 2 < shown.size() && shown[at + 1] == '[');
  size_t end = at + 2;
  while (end < shown.size() && (shown[end] == ';' || (shown[end] >= '0' && shown[end] <= '9'))) {
    ++end;
  }
  FUZZ_CHECK(end < shown.size());
  FUZZ_CHECK(std::string_view("mHfABCDJKsu").find(shown[end]) != std::string_view::npos);
  // ED below, above or all of the screen, never ED 3 (a terminal's scrollback).
  FUZZ_CHECK(shown[end] != 'J' || end == at + 2 || (end == at + 3 && shown[at + 2] <= '2'));
  return end + 1;
}

// A UTF-8 sequence at shown[at] that encodes no C1 control; its length.
size_t Utf8End(const std::string& shown, size_t at) {
  uint8_t lead = static_cast<uint8_t>(shown[at]);
  size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
  FUZZ_CHECK(length > 0 && at + length <= shown.size());
  for (size_t i = 1; i < length; ++i) FUZZ_CHECK((shown[at + i] & 0xC0) == 0x80);
  FUZZ_CHECK(!(lead == 0xC2 && static_cast<uint8_t>(shown[at + 1]) < 0xA0));
  return at + length;
}

void CheckObeysOnlyTheDriver(bool utf8, const std::string& shown) {
  size_t at = 0;
  while (at < shown.size()) {
    uint8_t byte = static_cast<uint8_t>(shown[at]);
    if (byte == 0x1B) {
      at = DriverSequenceEnd(shown, at);
    } else if (byte >= 0x80 && utf8) {
      at = Utf8End(shown, at);
    } else {
      FUZZ_CHECK(byte >= 0x20 || byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A ||
                 byte == 0x0D);
      FUZZ_CHECK(byte != 0x7F);
      FUZZ_CHECK(utf8 || byte < 0x80 || byte > 0x9F);
      ++at;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  bool utf8 = (data[0] & flagUtf8) != 0;
  std::string_view bytes = AsText(data + 2, size - 2);
  size_t cut = bytes.empty() ? 0 : data[1] % (bytes.size() + 1);
  std::string whole = Shown(data[0], bytes, "");
  CheckObeysOnlyTheDriver(utf8, whole);
  FUZZ_CHECK(Shown(data[0], bytes.substr(0, cut), bytes.substr(cut)) == whole);
  return 0;
}
