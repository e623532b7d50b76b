// I/O ports, interrupt vectors and the interrupt flag of the emulated PC.
#include "platform/machine.h"
#include "platform/platform.h"

namespace {

void DefaultHandler() {}

InterruptHandler vectorTable[256] = {};
bool interruptsEnabled = true;

}  // namespace

uint8_t PortIn(uint16_t) {
  MachinePoll();
  return 0xFF;
}

void PortOut(uint16_t, uint8_t) {
  MachinePoll();
}

InterruptHandler DosGetVector(uint8_t vector) {
  MachinePoll();
  return vectorTable[vector] ? vectorTable[vector] : DefaultHandler;
}

void DosSetVector(uint8_t vector, InterruptHandler handler) {
  MachinePoll();
  vectorTable[vector] = handler;
}

void EnableInterrupts() {
  interruptsEnabled = true;
}
void DisableInterrupts() {
  interruptsEnabled = false;
}
