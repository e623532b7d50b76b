// The binary drop files: the PCBoard, LastUser and fixed layouts, files of any
// length (shorter than the layout, and longer than the 4096 bytes read), with
// the switches that change what the readers take. The input is a layout byte,
// a switches byte, then the drop file's bytes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted/scripted.h"

namespace {

enum LayoutKind : uint8_t { layoutPcBoard, layoutLastUser, layoutFixed };

struct LayoutRow {
  const char* switchText;
  const char* fileName;
  LayoutKind kind;
};

constexpr LayoutRow layoutTable[] = {
    {"/P", "PCBoard.Sys", layoutPcBoard},
    {"/p:NODE", "NODE/PCBoard.Sys", layoutPcBoard},
    {"/O", "LastUser.Dat", layoutLastUser},
    {"/O0a", "LastUS0a.Dat", layoutLastUser},
    {"/O:NODE", "NODE/LastUser.Dat", layoutLastUser},
    {"/1", "PCBoard.Sys", layoutFixed},
    {"/7", "Auntie.Sys", layoutFixed},
};
constexpr size_t layoutCount = sizeof layoutTable / sizeof layoutTable[0];
static_assert(layoutCount == 7);

// Switches byte, in the order they stand before the layout's switch.
constexpr uint8_t withLocal = 1;  // /L
constexpr uint8_t withCom = 2;    // /C:3
constexpr uint8_t withIrq = 4;    // /I:5:02F8, a duplicate after /C
constexpr uint8_t withName = 8;   // /N:Switch_Name: kept by /P and /O
constexpr uint8_t withCap = 16;   // /Z:20

std::vector<std::string_view> SwitchList(uint8_t switches, const LayoutRow& layout) {
  std::vector<std::string_view> list;
  if (switches & withLocal) list.push_back("/L");
  if (switches & withCom) list.push_back("/C:3");
  if (switches & withIrq) list.push_back("/I:5:02F8");
  if (switches & withName) list.push_back("/N:Switch_Name");
  if (switches & withCap) list.push_back("/Z:20");
  list.push_back(layout.switchText);
  return list;
}

// The record as the readers see it: its first 4096 bytes, zeros after its end.
struct Record {
  std::string_view bytes;
  uint8_t Byte(size_t offset) const {
    return offset < bytes.size() && offset < 4096 ? static_cast<uint8_t>(bytes[offset]) : 0;
  }
  int16_t Int16(size_t offset) const {
    return static_cast<int16_t>(Byte(offset) | Byte(offset + 1) << 8);
  }
  std::string Text(size_t offset, size_t length) const {
    std::string text;
    for (size_t i = 0; i < length && Byte(offset + i) != 0; ++i) text += char(Byte(offset + i));
    if (text.size() < length) return text;  // ended by a NUL
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

struct Expected {
  std::string name, detail;
  bool detailKnown = false;
  uint8_t screenLines = 24;
  bool local = true;
  uint16_t comIndex = 0;
  uint8_t irqNumber = 4;
  int16_t minutes = -1;  // -1: not checked
};

void TakePort(Expected& e, uint8_t number) {
  e.local = false;
  e.comIndex = static_cast<uint16_t>(number - 1);
  if (number == 2 || number == 4) e.irqNumber = 3;
}

int16_t MinutesLeft(int16_t whole, uint8_t switches) {
  int minutes = whole >= 10 ? whole - 2 : 8;
  if (switches & withCap) minutes = std::min(minutes, 18);
  return static_cast<int16_t>(std::min(minutes, 50));
}

Expected PcBoard(const Record& r, uint8_t switches, bool portSwitch) {
  Expected e;
  e.name = (switches & withName) ? "Switch Name" : r.Text(84, 25);
  e.minutes = MinutesLeft(r.Int16(61), switches);
  uint8_t c = r.Byte(125);
  if (!portSwitch && c >= 1 && c <= 4) TakePort(e, c);
  if (!portSwitch && c >= '1' && c <= '4') TakePort(e, static_cast<uint8_t>(c - '0'));
  return e;
}

Expected LastUser(const Record& r, uint8_t switches, bool portSwitch) {
  Expected e;
  e.name = (switches & withName) ? "Switch Name" : r.Text(104, 32);
  e.minutes = MinutesLeft(r.Int16(1030), switches);
  uint8_t lines = static_cast<uint8_t>(r.Byte(173) + 2);
  e.screenLines = lines > 24 ? static_cast<uint8_t>(lines - 1) : lines;
  if (!portSwitch && r.Byte(1024) != 0 && r.Byte(1026) <= 3) TakePort(e, r.Byte(1026) + 1);
  e.detail = r.Text(0, 36);
  if (!e.detail.empty() && e.name.empty())
    e.name = e.detail;
  else if (!e.detail.empty())
    e.detailKnown = true;
  return e;
}

Expected Fixed(const Record& r) {
  Expected e;
  e.name = r.Text(14, 25);
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const LayoutRow& layout = layoutTable[data[0] % layoutCount];
  uint8_t switches = data[1];
  Record record{AsText(data + 2, size - 2)};
  StartRun();
  std::filesystem::create_directory("NODE");
  scripted::WriteFile(layout.fileName, record.bytes);

  std::vector<std::string_view> list = SwitchList(switches, layout);
  int exitCode = scripted::Run([&] {
    InitDoorWithSwitches(list, kelvoIdentity.docFileName, "", kelvoIdentity.errorLogName,
                         kelvoIdentity.programTitle, kelvoIdentity.programVersion, {});
  });

  // The readers check nothing in a file that is there: only the switches
  // can be refused.
  bool local = switches & withLocal, com = switches & withCom, irq = switches & withIrq;
  int refusal = local && (com || irq) ? 16 : com && irq ? 7 : -1;
  FUZZ_CHECK(FatalCodeOnConsole() == refusal);
  FUZZ_CHECK(exitCode == (refusal < 0 ? -1 : 0));
  if (refusal >= 0) return 0;
  CheckSettledSession();

  bool portSwitch = local || com || irq;
  Expected e = layout.kind == layoutPcBoard    ? PcBoard(record, switches, portSwitch)
               : layout.kind == layoutLastUser ? LastUser(record, switches, portSwitch)
                                               : Fixed(record);
  const DoorSession& s = doorSession;
  FUZZ_CHECK(s.userNameKnown);
  FUZZ_CHECK(s.userName == e.name);
  FUZZ_CHECK(s.userDetailKnown == e.detailKnown);
  if (layout.kind == layoutLastUser) FUZZ_CHECK(s.userDetail == e.detail);
  FUZZ_CHECK(s.screenLines == e.screenLines);
  FUZZ_CHECK(s.timeLimitActive);
  if (e.minutes >= 0) FUZZ_CHECK(s.minutesLeft == e.minutes);
  if (!portSwitch) {
    FUZZ_CHECK(s.localOnly == e.local);
    FUZZ_CHECK(s.comIndex == e.comIndex && s.irqNumber == e.irqNumber);
  }
  return 0;
}
