// InitDoor: the kit's entry. Works through the switch list, then settles
// local mode, the echo, the port and the Hall of Fame path.
#include "doorkit/setup/init_door.h"

#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/switches.h"
#include "doorkit/util.h"

InitDoorArgs initDoorArgs;

namespace {

constexpr size_t programTextMax = 255;
constexpr uint8_t defaultScreenLines = 24;

void TakeArguments(std::string_view docFileName, std::string_view hofFileName,
                   std::string_view errorLogName, std::string_view programTitle,
                   std::string_view programVersion, const SwitchCharSet& extraSwitchChars) {
  fatalErrorTexts.docFileName = Cut(docFileName, fileNameMax);
  fatalErrorTexts.errorLogName = Cut(errorLogName, fileNameMax);
  fatalErrorTexts.programTitle = Cut(programTitle, programTextMax);
  fatalErrorTexts.programVersion = Cut(programVersion, programTextMax);
  initDoorArgs.hofFileName = Cut(hofFileName, fileNameMax);
  initDoorArgs.extraSwitchChars = extraSwitchChars;
}

// A local indication, from /L or from the drop file, always wins.
void SettleSession() {
  if (doorSession.localGiven && (doorSession.comGiven || doorSession.irqGiven)) {
    FatalError(fatalLocalWithPort, "");
  }
  if (doorSession.localGiven || doorSession.localDetected) doorSession.localOnly = 1;
  doorSession.echoLocal = doorSession.localOnly ? 0 : 1;
  if (!doorSession.localOnly && !doorSession.irqGiven) LookupPortSettings();
  if (!doorSession.hofPathGiven) {
    doorSession.hofPath = Cut(doorSession.homeDir + initDoorArgs.hofFileName, fileNameMax);
  }
}

}  // namespace

void InitDoorWithSwitches(std::span<const std::string_view> switchList,
                          std::string_view docFileName, std::string_view hofFileName,
                          std::string_view errorLogName, std::string_view programTitle,
                          std::string_view programVersion, const SwitchCharSet& extraSwitchChars) {
  TakeArguments(docFileName, hofFileName, errorLogName, programTitle, programVersion,
                extraSwitchChars);
  doorSession.timeLimitActive = 0;
  doorSession.userNameKnown = 0;
  doorSession.userDetailKnown = 0;
  doorSession.screenLines = defaultScreenLines;
  uint16_t position = 0;
  for (std::string_view entry : switchList) {
    std::string switchText = Cut(entry, switchTextMax);
    DispatchSwitch(switchText, ++position);
  }
  SettleSession();
}

// The program's switch list is fixed; its command line is not read.
void InitDoor(std::string_view docFileName, std::string_view hofFileName,
              std::string_view errorLogName, std::string_view programTitle,
              std::string_view programVersion, const SwitchCharSet& extraSwitchChars) {
  static constexpr std::string_view switchList[] = {"/6"};
  InitDoorWithSwitches(switchList, docFileName, hofFileName, errorLogName, programTitle,
                       programVersion, extraSwitchChars);
}
