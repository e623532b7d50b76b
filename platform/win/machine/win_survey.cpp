// kelvo --check's questions, answered by the Windows machine's own modules.
#include "platform/machine_survey.h"
#include "platform/win/console/win_console.h"
#include "platform/win/keyboard/win_keyboard.h"
#include "platform/win/line/win_door32.h"
#include "platform/win/line/win_line.h"
#include "platform/win/machine/win_run.h"
#include "platform/win/settings/win_settings.h"

void StartSurvey() {
  WinStartSurvey();
}

const HostSettings& SurveyedSettings() {
  return WinSettings();
}

// The duplicate the door would take stays with the line: a probe of the
// same port closes it.
Door32Facts SurveyDoor32(int comIndex, const LineWiring& setting) {
  const WinDoor32& line = WinDoor32For(comIndex, setting);
  return Door32Facts{line.named,  line.wiring, line.file, line.kind,
                     line.handle, line.reason, line.read, line.bytes};
}

bool ProbeLine(int comIndex, std::string& failure) {
  return WinLineProbe(comIndex, failure);
}

// The Windows lines are sockets, COM ports or standard input and output,
// never standard error.
bool StandardErrorIsCallersLine() {
  return false;
}

bool ProbeConsole(std::string& description, std::string& failure) {
  return WinConsoleProbe(description, failure);
}

bool ProbeKeyboard(std::string& description, std::string& failure) {
  return WinKeyboardProbe(description, failure);
}
