// The kit's switch set: one row per switch character, with the drop file or
// the format name it carries; one switch on the row's kind acts on it. A
// duplicate switch is refused before its handler runs.
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/binary_drop_file.h"
#include "doorkit/setup/switch_handlers.h"
#include "doorkit/setup/switch_text.h"
#include "doorkit/setup/switches.h"
#include "doorkit/setup/text_drop_file.h"

namespace {

enum SwitchKind : uint8_t {
  switchUnsupportedFormat,  // the file name is the format's name for the report
  switchTextDropFile,
  switchDorInfoDropFile,  // a text drop file whose name the switch completes
  switchBinaryDropFile,
  switchLastUserDropFile,  // a binary drop file whose name the switch completes
  switchFixedDropFile,
  switchNoDropFile,
  switchTimeArg,
  switchCtsFlow,
  switchComPort,
  switchIrqPort,
  switchNoCarrierCheck,
  switchLocal,
  switchName,
  switchStripBells,
  switchHofLimit,
  switchHofPath,
  switchMaxMinutes,
};

struct SwitchRow {
  char character;
  SwitchKind kind;
  const char* fileName;
  TextDropFormat textFormat;
  BinaryDropFormat binaryFormat;
};

constexpr SwitchRow switchTable[] = {
    {'0', switchUnsupportedFormat, "XBBS ", {}, {}},
    {'1', switchFixedDropFile, "PCBoard.Sys", {}, {}},
    {'2', switchTextDropFile, "Jumper.Dat", {1, 1, 0, 1, 5, 8, 0, 9, 4, 4}, {}},
    {'3', switchUnsupportedFormat, "Opus-CBCS 1.13 ", {}, {}},
    {'4', switchTextDropFile, "Chain.Txt", {1, 1, 1, 0, 2, 16, 10, 21, 1, 2}, {}},
    {'5', switchTextDropFile, "CurrUser.BBS", {1, 1, 0, 1, 1, 13, 0, 6, 1, 0}, {}},
    {'6', switchTextDropFile, "SFDoors.Dat", {1, 1, 0, 1, 2, 7, 0, 6, 1, 6}, {}},
    {'7', switchFixedDropFile, "Auntie.Sys", {}, {}},
    {'8', switchUnsupportedFormat, "Sapphire BBS ", {}, {}},
    {'9', switchNoDropFile, "", {}, {}},
    {'A', switchTimeArg, "", {}, {}},
    {'B', switchCtsFlow, "", {}, {}},
    {'C', switchComPort, "", {}, {}},
    {'D', switchTextDropFile, "Door.Sys", {1, 1, 0, 1, 1, 4, 0, 2, 1, 0}, {}},
    {'F', switchTextDropFile, "UserInfo.Txt", {1, 1, 0, 0, 1, 4, 0, 5, 1, 0}, {}},
    {'G', switchUnsupportedFormat, "Genesis ", {}, {}},
    {'H', switchTextDropFile, "Info.Txt", {1, 1, 0, 1, 1, 7, 0, 3, 1, 5}, {}},
    {'I', switchIrqPort, "", {}, {}},
    {'K', switchNoCarrierCheck, "", {}, {}},
    {'L', switchLocal, "", {}, {}},
    {'M', switchTextDropFile, "Number.Txt", {1, 1, 0, 0, 1, 4, 0, 5, 1, 0}, {}},
    {'N', switchName, "", {}, {}},
    {'O', switchLastUserDropFile, "", {}, {1, 1, 1, 1, 104, 32, 1030, 173, 1026, 1024, 1}},
    {'P', switchBinaryDropFile, "PCBoard.Sys", {}, {1, 1, 0, 1, 84, 25, 61, 0, 125, 18, 0}},
    {'Q', switchStripBells, "", {}, {}},
    {'R', switchDorInfoDropFile, "", {1, 1, 0, 1, 7, 12, 0, 4, 4, 1}, {}},
    {'S', switchTextDropFile, "Door.Sys", {1, 1, 1, 1, 10, 19, 21, 1, 4, 0}, {}},
    {'U', switchUnsupportedFormat, "UBBS ", {}, {}},
    {'W', switchTextDropFile, "CallInfo.BBS", {1, 1, 1, 1, 1, 5, 23, 29, 4, 3}, {}},
    {'X', switchHofLimit, "", {}, {}},
    {'Y', switchHofPath, "", {}, {}},
    {'Z', switchMaxMinutes, "", {}, {}},
};
static_assert(sizeof switchTable / sizeof switchTable[0] == 32, "the kit's 32 switches");

const SwitchRow* FindSwitch(char character) {
  for (const SwitchRow& row : switchTable) {
    if (row.character == character) return &row;
  }
  return nullptr;
}

void RefuseDuplicate(bool duplicate) {
  if (duplicate) FatalError(7, "");
}

void TakePortSwitch(const SwitchRow& row, std::string& switchText) {
  RefuseDuplicate(doorSession.comGiven || doorSession.irqGiven);
  if (doorSession.localDetected) return;  // the drop file's local caller wins
  if (row.kind == switchComPort) {
    TakeComSwitch(switchText);
  } else {
    TakeIrqSwitch(switchText);
  }
}

void ActOnSwitch(const SwitchRow& row, std::string& switchText) {
  switch (row.kind) {
    case switchUnsupportedFormat:
      FatalError(3, row.fileName);
    case switchTextDropFile:
      ReadTextDropFile(row.fileName, row.textFormat, switchText);
      break;
    case switchDorInfoDropFile:
      ReadTextDropFile(DorInfoFileName(switchText), row.textFormat, switchText);
      break;
    case switchBinaryDropFile:
      ReadBinaryDropFile(row.fileName, row.binaryFormat, switchText);
      break;
    case switchLastUserDropFile:
      ReadBinaryDropFile(LastUserFileName(switchText), row.binaryFormat, switchText);
      break;
    case switchFixedDropFile:
      ReadFixedDropFile(row.fileName, switchText);
      break;
    case switchNoDropFile:
      RefuseDuplicate(doorSession.dropFileRead);
      TakeNoDropFileSwitch();
      break;
    case switchTimeArg:
      RefuseDuplicate(doorSession.timeArgGiven);
      TakeTimeArgSwitch(switchText);
      break;
    case switchCtsFlow:
      RefuseDuplicate(doorSession.ctsFlowControl);
      doorSession.ctsFlowControl = 1;
      break;
    case switchComPort:
    case switchIrqPort:
      TakePortSwitch(row, switchText);
      break;
    case switchNoCarrierCheck:
      RefuseDuplicate(!doorSession.carrierCheck);
      doorSession.carrierCheck = 0;
      break;
    case switchLocal:
      RefuseDuplicate(doorSession.localGiven);
      doorSession.localGiven = 1;
      break;
    case switchName:
      RefuseDuplicate(doorSession.nameGiven);
      TakeNameSwitch(switchText);
      break;
    case switchStripBells:
      RefuseDuplicate(doorSession.stripBells);
      doorSession.stripBells = 1;
      break;
    case switchHofLimit:
      RefuseDuplicate(doorSession.hofLimit < 20);
      TakeHofLimitSwitch(switchText);
      break;
    case switchHofPath:
      RefuseDuplicate(doorSession.hofPathGiven);
      TakeHofPathSwitch(switchText);
      break;
    case switchMaxMinutes:
      RefuseDuplicate(doorSession.maxMinutesGiven);
      TakeMaxMinutesSwitch(switchText);
      break;
  }
}

}  // namespace

// A text without a switch character is an unknown switch.
void DispatchSwitch(std::string& switchText, uint16_t position) {
  if (switchText.size() < 2) FatalError(2, "");
  if (const SwitchRow* row = FindSwitch(UpCase(switchText[1]))) {
    ActOnSwitch(*row, switchText);
  } else {
    TakeProgramSwitch(switchText, position);
  }
}
