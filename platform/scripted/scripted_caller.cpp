// The scripted machine's devices: the caller behind the COM ports, the local
// keyboard, and the recordings of port writes and line output. The script is
// a list of events by tick that the machine's step (MachinePoll, in
// scripted_machine.cpp) plays as its clock reaches them; the devices are
// told the tick and never read the machine's clock themselves.
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/board.h"
#include "platform/pc/serial_line.h"
#include "platform/scripted/scripted.h"
#include "platform/scripted/scripted_devices.h"

namespace {

enum EventKind : uint8_t {
  callerSends,
  carrierChanges,
  clearToSendChanges,
  stallChanges,
  keyPressed
};

struct ScriptEvent {
  uint32_t tick;
  EventKind kind;
  std::string bytes;  // callerSends
  bool on;            // the three line changes
  uint8_t character;  // keyPressed
  uint8_t scanCode;
};

class ScriptedCaller : public pc::SerialLine {
 public:
  void Connect() override { ++opens; }
  int ReceiveByte() override {
    if (arrived.empty()) return -1;
    uint8_t byte = arrived.front();
    arrived.pop_front();
    return byte;
  }
  bool CanTransmit() override { return !stalled; }
  void Transmit(uint8_t byte) override {
    if (!stalled) {
      output.push_back(static_cast<char>(byte));
      return;
    }
    held = byte;
    holding = true;
  }
  bool CarrierDetect() override { return carrier; }
  bool ClearToSend() override { return clearToSend; }
  void ModemControl(uint8_t mcr) override { modemControl = mcr; }

  void SetStalled(bool on) {
    stalled = on;
    if (stalled || !holding) return;
    output.push_back(static_cast<char>(held));
    holding = false;
  }

  std::deque<uint8_t> arrived;
  std::string output;
  bool carrier = true;
  bool clearToSend = true;
  bool stalled = false;
  bool holding = false;  // a byte waits in THR while stalled
  uint8_t held = 0;
  int opens = 0;
  uint8_t modemControl = 0;
};

struct ScriptedDevices {
  ScriptedCaller caller;
  std::vector<ScriptEvent> script;  // not yet played, by tick
  std::vector<scripted::PortWrite> portWrites;
  uint32_t keyWaitPasses = 0;  // BIOS key-wait passes since the last key
  bool playedSinceIdle = false;
};

ScriptedDevices devices;

void Schedule(ScriptEvent event) {
  auto at =
      std::upper_bound(devices.script.begin(), devices.script.end(), event.tick,
                       [](uint32_t tick, const ScriptEvent& other) { return tick < other.tick; });
  devices.script.insert(at, std::move(event));
}

void Play(const ScriptEvent& event) {
  ScriptedCaller& caller = devices.caller;
  switch (event.kind) {
    case callerSends:
      caller.arrived.insert(caller.arrived.end(), event.bytes.begin(), event.bytes.end());
      pc::NoteLineInput();
      break;
    case carrierChanges:
      caller.carrier = event.on;
      break;
    case clearToSendChanges:
      caller.clearToSend = event.on;
      break;
    case stallChanges:
      caller.SetStalled(event.on);
      break;
    case keyPressed:
      pc::PushKey(event.character, event.scanCode);
      devices.keyWaitPasses = 0;
      break;
  }
}

bool KeyScripted() {
  return std::any_of(devices.script.begin(), devices.script.end(),
                     [](const ScriptEvent& event) { return event.kind == keyPressed; });
}

}  // namespace

namespace scripted {

void ResetScriptedDevices() {
  devices.script.clear();
  devices.portWrites.clear();
  devices.keyWaitPasses = 0;
  devices.playedSinceIdle = false;
  devices.caller = ScriptedCaller{};
  for (int com = 0; com < 4; ++com) pc::AttachLine(com, &devices.caller);
}

void PlayEventsDue(uint32_t now) {
  size_t played = 0;
  // Playing a key or a byte cannot schedule more, so the list stays put.
  while (played < devices.script.size() && devices.script[played].tick <= now) {
    Play(devices.script[played]);
    ++played;
    devices.playedSinceIdle = true;
  }
  devices.script.erase(devices.script.begin(),
                       devices.script.begin() + static_cast<std::ptrdiff_t>(played));
}

void RecordPortWrite(uint16_t port, uint8_t value, uint32_t tick) {
  devices.portWrites.push_back({port, value, tick});
}

// A day of ticks without a key cannot be a key still to come.
bool KeyMayStillCome() {
  return KeyScripted() && ++devices.keyWaitPasses <= ticksPerDay;
}

bool EventsPlayedSinceIdle() {
  bool played = devices.playedSinceIdle;
  devices.playedSinceIdle = false;
  return played;
}

bool TicksToNextEvent(uint32_t now, uint32_t& ticks) {
  if (devices.script.empty()) return false;
  uint32_t next = devices.script.front().tick;
  if (next <= now) return false;
  ticks = next - now;
  return true;
}

void CallerSendsAt(uint32_t tick, std::string_view bytes) {
  Schedule({tick, callerSends, std::string(bytes), false, 0, 0});
}
void SetCarrierAt(uint32_t tick, bool carrier) {
  Schedule({tick, carrierChanges, {}, carrier, 0, 0});
}
void SetClearToSendAt(uint32_t tick, bool clear) {
  Schedule({tick, clearToSendChanges, {}, clear, 0, 0});
}
void StallTransmitterAt(uint32_t tick, bool stalled) {
  Schedule({tick, stallChanges, {}, stalled, 0, 0});
}
void KeyAt(uint32_t tick, uint8_t character, uint8_t scanCode) {
  Schedule({tick, keyPressed, {}, false, character, scanCode});
}

const std::string& LineOutput() {
  return devices.caller.output;
}
size_t CallerBytesWaiting() {
  return devices.caller.arrived.size();
}
int LineOpens() {
  return devices.caller.opens;
}
uint8_t LineModemControl() {
  return devices.caller.modemControl;
}

void SetComIrq(int comIndex, uint8_t irq) {
  pc::SetComIrq(comIndex, irq);
}

const std::vector<PortWrite>& PortWrites() {
  return devices.portWrites;
}

uint8_t UartRegister(int comIndex, uint8_t offset) {
  return pc::PeekUart(comIndex, offset);
}
uint8_t PicMaskRegister() {
  return pc::PeekPort(0x21);
}
uint8_t SlavePicMaskRegister() {
  return pc::PeekPort(0xA1);
}
uint8_t PicInServiceRegister(int controller) {
  return pc::PicInService(controller);
}
uint32_t UnhookedInterrupts(uint8_t vector) {
  return pc::UnhookedInterrupts(vector);
}

}  // namespace scripted
