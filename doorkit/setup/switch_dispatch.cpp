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

// A row gives only what its kind uses.
struct SwitchRow {
  char character;
  SwitchKind kind;
  const char* fileName = "";  // the drop file, or the format's name for the report
  TextDropFormat textFormat = {};
  BinaryDropFormat binaryFormat = {};
};

// The descriptors: which line, or which offset of the record, holds which
// value. A flag or a place left out is not read.
constexpr TextDropFormat jumperFormat = {.readName = true,
                                         .readTime = true,
                                         .timeInMinutes = true,
                                         .nameLine = 5,
                                         .timeLine = 8,
                                         .portLine = 9,
                                         .portPos = 4,
                                         .nameVariant = nameVariantJumper};
constexpr TextDropFormat chainFormat = {.readName = true,
                                        .readTime = true,
                                        .readScreen = true,
                                        .nameLine = 2,
                                        .timeLine = 16,
                                        .screenLine = 10,
                                        .portLine = 21,
                                        .portPos = 1,
                                        .nameVariant = nameVariantChain};
constexpr TextDropFormat currUserFormat = {.readName = true,
                                           .readTime = true,
                                           .timeInMinutes = true,
                                           .nameLine = 1,
                                           .timeLine = 13,
                                           .portLine = 6,
                                           .portPos = 1};
constexpr TextDropFormat sfDoorsFormat = {.readName = true,
                                          .readTime = true,
                                          .timeInMinutes = true,
                                          .nameLine = 2,
                                          .timeLine = 7,
                                          .portLine = 6,
                                          .portPos = 1,
                                          .nameVariant = nameVariantSfDoors};
constexpr TextDropFormat doorSysFirstFormat = {.readName = true,
                                               .readTime = true,
                                               .timeInMinutes = true,
                                               .nameLine = 1,
                                               .timeLine = 4,
                                               .portLine = 2,
                                               .portPos = 1};
constexpr TextDropFormat userInfoFormat = {
    .readName = true, .readTime = true, .nameLine = 1, .timeLine = 4, .portLine = 5, .portPos = 1};
constexpr TextDropFormat infoFormat = {.readName = true,
                                       .readTime = true,
                                       .timeInMinutes = true,
                                       .nameLine = 1,
                                       .timeLine = 7,
                                       .portLine = 3,
                                       .portPos = 1,
                                       .nameVariant = nameVariantInfo};
constexpr TextDropFormat numberFormat = {
    .readName = true, .readTime = true, .nameLine = 1, .timeLine = 4, .portLine = 5, .portPos = 1};
constexpr BinaryDropFormat lastUserFormat = {.readName = true,
                                             .readTime = true,
                                             .readScreen = true,
                                             .timeIsWord = true,
                                             .nameOffset = 104,
                                             .nameLength = 32,
                                             .timeOffset = 1030,
                                             .screenOffset = 173,
                                             .portOffset = 1026,
                                             .localOffset = 1024,
                                             .layoutKind = layoutLastUser};
constexpr BinaryDropFormat pcBoardFormat = {.readName = true,
                                            .readTime = true,
                                            .timeIsWord = true,
                                            .nameOffset = 84,
                                            .nameLength = 25,
                                            .timeOffset = 61,
                                            .portOffset = 125,
                                            .localOffset = 18,
                                            .layoutKind = layoutPcBoard};
constexpr TextDropFormat dorInfoFormat = {.readName = true,
                                          .readTime = true,
                                          .timeInMinutes = true,
                                          .nameLine = 7,
                                          .timeLine = 12,
                                          .portLine = 4,
                                          .portPos = 4,
                                          .nameVariant = nameVariantDorInfo};
constexpr TextDropFormat doorSysSecondFormat = {.readName = true,
                                                .readTime = true,
                                                .readScreen = true,
                                                .timeInMinutes = true,
                                                .nameLine = 10,
                                                .timeLine = 19,
                                                .screenLine = 21,
                                                .portLine = 1,
                                                .portPos = 4};
constexpr TextDropFormat callInfoFormat = {.readName = true,
                                           .readTime = true,
                                           .readScreen = true,
                                           .timeInMinutes = true,
                                           .nameLine = 1,
                                           .timeLine = 5,
                                           .screenLine = 23,
                                           .portLine = 29,
                                           .portPos = 4,
                                           .nameVariant = nameVariantCallInfo};

constexpr SwitchRow switchTable[] = {
    {'0', switchUnsupportedFormat, "XBBS "},
    {'1', switchFixedDropFile, "PCBoard.Sys"},
    {'2', switchTextDropFile, "Jumper.Dat", jumperFormat},
    {'3', switchUnsupportedFormat, "Opus-CBCS 1.13 "},
    {'4', switchTextDropFile, "Chain.Txt", chainFormat},
    {'5', switchTextDropFile, "CurrUser.BBS", currUserFormat},
    {'6', switchTextDropFile, "SFDoors.Dat", sfDoorsFormat},
    {'7', switchFixedDropFile, "Auntie.Sys"},
    {'8', switchUnsupportedFormat, "Sapphire BBS "},
    {'9', switchNoDropFile},
    {'A', switchTimeArg},
    {'B', switchCtsFlow},
    {'C', switchComPort},
    {'D', switchTextDropFile, "Door.Sys", doorSysFirstFormat},
    {'F', switchTextDropFile, "UserInfo.Txt", userInfoFormat},
    {'G', switchUnsupportedFormat, "Genesis "},
    {'H', switchTextDropFile, "Info.Txt", infoFormat},
    {'I', switchIrqPort},
    {'K', switchNoCarrierCheck},
    {'L', switchLocal},
    {'M', switchTextDropFile, "Number.Txt", numberFormat},
    {'N', switchName},
    {'O', switchLastUserDropFile, "", {}, lastUserFormat},
    {'P', switchBinaryDropFile, "PCBoard.Sys", {}, pcBoardFormat},
    {'Q', switchStripBells},
    {'R', switchDorInfoDropFile, "", dorInfoFormat},
    {'S', switchTextDropFile, "Door.Sys", doorSysSecondFormat},
    {'U', switchUnsupportedFormat, "UBBS "},
    {'W', switchTextDropFile, "CallInfo.BBS", callInfoFormat},
    {'X', switchHofLimit},
    {'Y', switchHofPath},
    {'Z', switchMaxMinutes},
};
static_assert(sizeof switchTable / sizeof switchTable[0] == 32, "the kit's 32 switches");

const SwitchRow* FindSwitch(char character) {
  for (const SwitchRow& row : switchTable) {
    if (row.character == character) return &row;
  }
  return nullptr;
}

void RefuseDuplicate(bool duplicate) {
  if (duplicate) FatalError(fatalDuplicate, "");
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
      FatalError(fatalFormatNotSupported, row.fileName);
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
  if (switchText.size() < 2) FatalError(fatalBadArgument, "");
  if (const SwitchRow* row = FindSwitch(UpCase(switchText[1]))) {
    ActOnSwitch(*row, switchText);
  } else {
    TakeProgramSwitch(switchText, position);
  }
}
