// The kit's switches: one row per switch character, with the drop file or
// the format name it carries, and one switch on the row's kind that acts on
// it; then what each switch with a value does with its text. A duplicate
// switch is refused before its handler runs. Every handler takes off the
// switch text what it parses.
#include "doorkit/setup/switches.h"

#include <algorithm>

#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/binary_drop_file.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/text_drop_file.h"
#include "doorkit/util.h"
#include "platform/platform.h"

namespace {

// Upper case of the letters a to z only, as the kit compares switch letters.
char UpCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// ---------------------------------------------------------------- /N
// The caller's name on the command line, "_" standing for a blank.
void TakeNameSwitch(std::string& switchText) {
  StripSwitchPrefix(switchText);
  if (switchText.empty()) return;  // and a later /N is still taken
  doorSession.nameGiven = 1;
  doorSession.userNameKnown = 1;
  doorSession.userName = Cut(switchText, userTextMax);
  std::replace(doorSession.userName.begin(), doorSession.userName.end(), '_', ' ');
}

// ---------------------------------------------------------------- /C and /I
// A remote caller's port given on the command line.
constexpr size_t portAddressDigits = 4;

void TakeRemotePort() {
  if (doorSession.localGiven) FatalError(fatalLocalWithPort, "");
  doorSession.localOnly = 0;
}

// The last character picks the port, so /C:2, /C2 and /COM2 are alike.
void TakeComSwitch(const std::string& switchText) {
  doorSession.comGiven = 1;
  TakeRemotePort();
  char c = switchText.back();
  if (c < '1' || c > '4') FatalError(fatalBadComNumber, "");
  doorSession.comIndex = static_cast<uint16_t>(c - '1');
}

// /I:i:nnnn gives the interrupt line and the UART's address, the whole port.
void TakeIrqSwitch(std::string& switchText) {
  doorSession.irqGiven = 1;
  TakeRemotePort();
  StripSwitchPrefix(switchText);
  int line = switchText.empty() ? -1 : HexDigitValue(switchText[0]);
  if (line < 0) FatalError(fatalBadIrqFormat, "");
  doorSession.irqNumber = static_cast<uint8_t>(line);
  doorSession.irqVector = irqVectorTable[line];
  doorSession.picMask = picMaskTable[line];
  switchText.erase(0, 1);
  if (switchText.empty() || switchText[0] != ':') FatalError(fatalBadIrqFormat, "");
  switchText.erase(0, 1);
  if (switchText.size() != portAddressDigits) FatalError(fatalBadIrqFormat, "");
  uint16_t base = 0;
  for (char c : switchText) {
    int digit = HexDigitValue(c);
    if (digit < 0) FatalError(fatalBadPortAddress, switchText);
    base = static_cast<uint16_t>(base << 4 | digit);
  }
  doorSession.portBase = base;
}

// ---------------------------------------------------------------- /Z and /A
// The cap on the caller's minutes and the program's time value.
constexpr int32_t timeArgMin = 5;
constexpr uint16_t timeArgDefault = 10;

// maxMinutes is a byte: a larger number is held at 255, a negative one at 0
// (which, like 1, imposes no cap). A value that is no number is refused as an
// incorrect argument.
void TakeMaxMinutesSwitch(std::string& switchText) {
  doorSession.maxMinutesGiven = 1;
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  int32_t value = 0;
  if (!TextToInteger(switchText, value)) FatalError(fatalBadArgument, "");
  doorSession.maxMinutes = value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
  uint16_t cap = static_cast<uint16_t>(doorSession.maxMinutes - 2);
  if (doorSession.dropFileRead) {
    uint16_t left = static_cast<uint16_t>(doorSession.minutesLeft);
    doorSession.minutesLeft = static_cast<int16_t>(MinWord(left, cap));
    return;
  }
  doorSession.timeLimitActive = 1;
  doorSession.minutesLeft = static_cast<int16_t>(MinWord(cap, minutesLeftMax));
  DosGetTime(doorSession.sessionStart);
}

// timeArg is a word: a larger number is held at 65535.
void TakeTimeArgSwitch(std::string& switchText) {
  doorSession.timeArgGiven = 1;
  StripSwitchPrefix(switchText);
  if (switchText.empty()) {
    doorSession.timeArg = timeArgDefault;
    return;
  }
  int32_t value = 0;
  if (!TextToInteger(switchText, value)) FatalError(fatalBadTimeArg, "");
  if (value < timeArgMin) FatalError(fatalTimeArgTooSmall, "");
  doorSession.timeArg = value > 65535 ? 65535 : static_cast<uint16_t>(value);
}

// ---------------------------------------------------------------- /X, /Y and /9
// The Hall of Fame's limit and path, and the program's own directory in which
// the Hall of Fame lies when no /Y says otherwise.
void TakeHofLimitSwitch(std::string& switchText) {
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  int32_t limit = 0;
  if (!TextToInteger(switchText, limit)) FatalError(fatalBadHallOfFameNumber, "");
  if (limit < 1 || limit > 19) FatalError(fatalHallOfFameLimitRange, "");
  doorSession.hofLimit = static_cast<uint8_t>(limit);
}

void TakeHofPathSwitch(std::string& switchText) {
  doorSession.hofPathGiven = 1;
  if (switchText.size() < 3) FatalError(fatalBadArgument, "");
  StripSwitchPrefix(switchText);
  std::string path = HallOfFamePath(switchText, initDoorArgs.hofFileName);
  if (!PathUsable(path)) FatalError(fatalBadHallOfFamePath, "");
  doorSession.hofPath = Cut(path, fileNameMax);
}

// No drop file: the program's directory, as DOS splits a path, up to its
// last "\" or ":".
void TakeNoDropFileSwitch() {
  doorSession.dropFileRead = 1;
  std::string path = ProgramPath();
  size_t end = path.find_last_of("\\:");
  doorSession.homeDir = end == std::string::npos ? "" : Cut(path.substr(0, end + 1), fileNameMax);
}

// ---------------------------------------------------------------- names
// The drop-file names that a switch text completes: LastUS01.Dat for /O01,
// DorInfo2.Def for /R2.
std::string LastUserFileName(std::string& switchText) {
  if (switchText.size() > 3 && HexDigitValue(switchText[2]) >= 0 &&
      HexDigitValue(switchText[3]) >= 0) {
    std::string name = "LastUS" + switchText.substr(2, 2) + ".Dat";
    switchText.erase(2, 2);
    return name;
  }
  return "LastUser.Dat";
}

std::string DorInfoFileName(std::string& switchText) {
  if (switchText.size() > 2 && switchText[2] >= '0' && switchText[2] <= '9') {
    std::string name = "DorInfo" + switchText.substr(2, 1) + ".Def";
    switchText.erase(2, 1);
    return name;
  }
  return "DoorInfo.Def";
}

// ---------------------------------------------------------------- the program's
// The program's own switches: accepted when their first character is one the
// program named, and for six characters their position is kept for it.
// In the order of extraSwitchIndex.
constexpr char recordedSwitchChars[] = {'+', '-', '=', ']', '[', '.'};
static_assert(sizeof recordedSwitchChars == sizeof doorSession.extraSwitchIndex);

void TakeProgramSwitch(const std::string& switchText, uint16_t position) {
  uint8_t first = static_cast<uint8_t>(switchText[0]);
  if (!initDoorArgs.extraSwitchChars.test(first)) FatalError(fatalBadArgument, "");
  for (size_t i = 0; i < sizeof recordedSwitchChars; ++i) {
    if (switchText[0] != recordedSwitchChars[i]) continue;
    if (doorSession.extraSwitchIndex[i] != 0) FatalError(fatalDuplicate, "");
    // A byte holds the position; past 255 the last it can name stands for it.
    doorSession.extraSwitchIndex[i] = static_cast<uint8_t>(position > 255 ? 255 : position);
  }
}

// ---------------------------------------------------------------- the table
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

void StripSwitchPrefix(std::string& switchText) {
  switchText.erase(0, 2);
  if (!switchText.empty() && switchText[0] == ':') switchText.erase(0, 1);
}

std::string HallOfFamePath(const std::string& value, const std::string& hofFileName) {
  if (value.find('.') != std::string::npos) return value;
  if (!value.empty() && (value.back() == ':' || value.back() == '\\')) return value + hofFileName;
  return value + "\\" + hofFileName;
}

void LookupPortSettings() {
  doorSession.portBase = portBaseTable[doorSession.comIndex];
  doorSession.irqVector = irqVectorTable[doorSession.irqNumber];
  doorSession.picMask = picMaskTable[doorSession.irqNumber];
}

// A text without a switch character is an unknown switch.
void DispatchSwitch(std::string& switchText, uint16_t position) {
  if (switchText.size() < 2) FatalError(fatalBadArgument, "");
  if (const SwitchRow* row = FindSwitch(UpCase(switchText[1]))) {
    ActOnSwitch(*row, switchText);
  } else {
    TakeProgramSwitch(switchText, position);
  }
}
