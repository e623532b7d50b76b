// The 256 interrupt vectors. At power-on each holds a handler of its own
// that only counts its calls, so a saved vector is recognisably the same
// one when it is put back, and a stray interrupt leaves a trace.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/pc/devices.h"
#include "platform/platform.h"

namespace pc {
namespace {

uint32_t unhookedCalls[256] = {};

template <uint8_t vector>
void PowerOnHandler() {
  ++unhookedCalls[vector];
}

template <size_t... vectors>
constexpr std::array<InterruptHandler, 256> PowerOnTable(std::index_sequence<vectors...>) {
  return {PowerOnHandler<static_cast<uint8_t>(vectors)>...};
}

constexpr std::array<InterruptHandler, 256> powerOnTable =
    PowerOnTable(std::make_index_sequence<256>());

constinit std::array<InterruptHandler, 256> vectorTable = powerOnTable;

}  // namespace

void ResetVectors() {
  vectorTable = powerOnTable;
  for (uint32_t& calls : unhookedCalls) calls = 0;
}

InterruptHandler HandlerAt(uint8_t vector) {
  return vectorTable[vector];
}

// A null handler stands for the power-on one, so that no interrupt ever
// calls through a null vector.
void SetHandlerAt(uint8_t vector, InterruptHandler handler) {
  vectorTable[vector] = handler != nullptr ? handler : powerOnTable[vector];
}

uint32_t PowerOnHandlerCalls(uint8_t vector) {
  return unhookedCalls[vector];
}

}  // namespace pc
