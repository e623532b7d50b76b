// The BIOS data area at segment 0040h: the keyboard buffer (head 001Ah,
// tail 001Ch, a ring of 16 words at 001Eh-003Dh) and the timer's tick count
// at 006Ch. The ring is full with 15 keys: head equal to tail means empty,
// so one slot always stays free. Every other byte of the area reads 0.
#include <cstdint>

#include "platform/machine.h"
#include "platform/pc/devices.h"
#include "platform/platform.h"

namespace pc {
namespace {

constexpr uint16_t keyboardBufferStart = 0x001E;
constexpr uint16_t keyboardBufferEnd = 0x003E;  // one past the last word
constexpr uint16_t biosDataSize = 0x0100;

struct KeyboardBuffer {
  uint16_t head = keyboardBufferStart;  // offset of the next key to take
  uint16_t tail = keyboardBufferStart;  // offset where the next key goes
  uint16_t ring[(keyboardBufferEnd - keyboardBufferStart) / 2] = {};
};
static_assert(sizeof(KeyboardBuffer::ring) / sizeof(uint16_t) == 16);

constinit KeyboardBuffer keyboard;

uint16_t NextSlot(uint16_t offset) {
  offset = static_cast<uint16_t>(offset + 2);
  return offset == keyboardBufferEnd ? keyboardBufferStart : offset;
}

uint16_t& RingWord(uint16_t offset) {
  return keyboard.ring[(offset - keyboardBufferStart) / 2];
}

// One byte of the area; ticks is the tick count this read sees.
uint8_t BiosDataByte(uint16_t offset, uint32_t ticks) {
  uint16_t word = 0;
  uint16_t even = static_cast<uint16_t>(offset & ~1u);
  if (offset >= biosTickCount && offset < biosTickCount + 4) {
    return static_cast<uint8_t>(ticks >> (8 * (offset - biosTickCount)));
  }
  if (even == biosKeyboardHead) {
    word = keyboard.head;
  } else if (even == biosKeyboardTail) {
    word = keyboard.tail;
  } else if (even >= keyboardBufferStart && even < keyboardBufferEnd) {
    word = RingWord(even);
  }
  return static_cast<uint8_t>(offset & 1 ? word >> 8 : word);
}

}  // namespace

// One reading of the tick count makes the value consistent, and none is
// made where the read does not touch the count (the scripted clock moves on
// each reading).
uint32_t ReadBiosData(uint16_t offset, int size) {
  // The count itself, read before every byte the door sends, is the count.
  if (offset == biosTickCount && size == 4) return MachineTicks();
  bool touchesTicks = offset < biosTickCount + 4 && offset + size > biosTickCount;
  uint32_t ticks = touchesTicks ? MachineTicks() : 0;
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    uint32_t at = offset + static_cast<uint32_t>(i);
    uint8_t byte = at < biosDataSize ? BiosDataByte(static_cast<uint16_t>(at), ticks) : 0;
    value = (value << 8) | byte;
  }
  return value;
}

void ResetBiosData() {
  keyboard = KeyboardBuffer{};
}

bool PutKey(uint8_t character, uint8_t scanCode) {
  uint16_t next = NextSlot(keyboard.tail);
  if (next == keyboard.head) return false;
  RingWord(keyboard.tail) = static_cast<uint16_t>(scanCode << 8 | character);
  keyboard.tail = next;
  return true;
}

bool KeyWaiting() {
  return keyboard.head != keyboard.tail;
}

uint16_t NextKey() {
  return KeyWaiting() ? RingWord(keyboard.head) : 0;
}

uint16_t TakeKey() {
  if (!KeyWaiting()) return 0;
  uint16_t key = RingWord(keyboard.head);
  keyboard.head = NextSlot(keyboard.head);
  return key;
}

}  // namespace pc
