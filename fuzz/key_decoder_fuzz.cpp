// The SysOp's key decoder against any bytes a terminal sends, at any pace.
// The input is a flags byte (1: a UTF-8 terminal), then events of two
// bytes: the byte, and the milliseconds since the one before. Where a gap
// outlasts what is held, the decoder's pause is taken first, as the host
// takes it when its wait for the next byte times out.
#include <cstdint>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "platform/host/keyboard/plain/key_decoder.h"

namespace {

constexpr uint8_t flagUtf8 = 1;
constexpr uint8_t escapeByte = 0x1B;

void CheckDecoded(const DecodedKeys& decoded) {
  FUZZ_CHECK(decoded.count >= 0 && decoded.count <= static_cast<int>(std::size(decoded.keys)));
}

// Waits out whatever is held, as the host does when no byte comes.
void Pause(KeyDecoder& decoder, uint64_t& nowMs) {
  int64_t left = KeyPauseLeftMs(decoder, nowMs);
  FUZZ_CHECK(left >= -1 && left <= static_cast<int64_t>(escapePauseMs));
  if (left < 0) return;
  nowMs += static_cast<uint64_t>(left);
  CheckDecoded(DecodeKeyPause(decoder, nowMs));
  FUZZ_CHECK(KeyPauseLeftMs(decoder, nowMs) == -1);
}

// After a pause, nothing is held: a key's sequence in one burst is that key.
void CheckKeyAfterPause(KeyDecoder& decoder, uint64_t& nowMs, const char* bytes, PcKey key) {
  Pause(decoder, nowMs);
  DecodedKeys last;
  for (const char* b = bytes; *b != '\0'; ++b) {
    last = DecodeKeyByte(decoder, static_cast<uint8_t>(*b), nowMs);
    FUZZ_CHECK(b[1] == '\0' || last.count == 0);
  }
  FUZZ_CHECK(last.count == 1 && last.keys[0] == key);
  FUZZ_CHECK(KeyPauseLeftMs(decoder, nowMs) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  KeyDecoder decoder;
  decoder.utf8 = data[0] & flagUtf8;
  uint64_t nowMs = 1000;
  for (size_t i = 1; i + 2 <= size; i += 2) {
    uint8_t byte = data[i];
    uint64_t arrives = nowMs + data[i + 1];
    int64_t left = KeyPauseLeftMs(decoder, nowMs);
    if (left >= 0 && nowMs + static_cast<uint64_t>(left) <= arrives) Pause(decoder, nowMs);
    nowMs = arrives;
    bool idle = KeyPauseLeftMs(decoder, nowMs) == -1;
    DecodedKeys decoded = DecodeKeyByte(decoder, byte, nowMs);
    CheckDecoded(decoded);
    // Between keys, a printable ASCII byte is its own key, and so is any
    // byte from 80h up from a terminal that does not send UTF-8.
    if (idle && byte >= 0x20 && byte <= 0x7E) {
      FUZZ_CHECK(decoded.count == 1 && decoded.keys[0].character == byte);
    }
    if (idle && byte >= 0x80 && !decoder.utf8) {
      FUZZ_CHECK(decoded.count == 1 && decoded.keys[0] == (PcKey{byte, 0}));
    }
    if (byte == escapeByte) FUZZ_CHECK(KeyPauseLeftMs(decoder, nowMs) >= 0);
  }
  // Whatever came before, nothing sticks: F10 and a letter come through.
  CheckKeyAfterPause(decoder, nowMs, "\x1B[21~", PcKey{0, 0x44});
  CheckKeyAfterPause(decoder, nowMs, "a", PcKey{'a', 0x1E});
  // A lone ESC is the Esc key once the pause has passed.
  FUZZ_CHECK(DecodeKeyByte(decoder, escapeByte, nowMs).count == 0);
  DecodedKeys esc = DecodeKeyPause(decoder, nowMs + escapePauseMs);
  FUZZ_CHECK(esc.count == 1 && esc.keys[0] == (PcKey{escapeByte, 0x01}));
  return 0;
}
