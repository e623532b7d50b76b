// kelvo --check's questions, answered by the host's own modules.
#include <unistd.h>

#include "platform/host/line/caller_descriptor.h"
#include "platform/host/line/door32_line.h"
#include "platform/host/line/host_line.h"
#include "platform/host/machine/console_wiring.h"
#include "platform/host/machine/host_run.h"
#include "platform/host/settings/host_settings.h"
#include "platform/machine_survey.h"

void StartSurvey() {
  HostStartSurvey();
}

const HostSettings& SurveyedSettings() {
  return ReadHostSettings();
}

Door32Facts SurveyDoor32(int comIndex, const LineWiring& setting) {
  const Door32Line& line = Door32LineFor(comIndex, setting);
  return Door32Facts{line.named,  line.wiring, line.file, line.kind,
                     line.handle, line.reason, line.read, line.bytes};
}

bool ProbeLine(int comIndex, std::string& failure) {
  return HostLineProbe(comIndex, failure);
}

bool StandardErrorIsCallersLine() {
  return FdIsACallersLine(ReadHostSettings(), STDERR_FILENO);
}

bool ProbeConsole(std::string& description, std::string& failure) {
  return HostConsoleProbe(description, failure);
}

bool ProbeKeyboard(std::string& description, std::string& failure) {
  return HostKeyboardProbe(description, failure);
}
