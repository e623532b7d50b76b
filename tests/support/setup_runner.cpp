// Running session setup on the scripted machine.
#include "support/setup_runner.h"

#include "announcer/kit_identity.h"
#include "doorkit/setup/switches.h"
#include "platform/scripted/scripted.h"

int RunSetup(const std::vector<std::string_view>& switches, std::string_view hofFileName,
             const SwitchCharSet& extraSwitchChars) {
  return scripted::Run([&] {
    InitDoorWithSwitches(switches, kelvoIdentity.docFileName, hofFileName,
                         kelvoIdentity.errorLogName, kelvoIdentity.programTitle,
                         kelvoIdentity.programVersion, extraSwitchChars);
  });
}

FatalReport ReportOnConsole() {
  FatalReport report;
  const std::string& console = scripted::Console();
  size_t at = console.find("\r\nERROR ");
  if (at == std::string::npos) return report;
  at += 8;
  size_t end = console.find("\r\n", at);
  report.code = std::stoi(console.substr(at, end - at));
  size_t next = console.find("\r\n", end + 2);
  report.message = console.substr(end + 2, next - end - 2);
  return report;
}

std::string DropFileText(const std::map<int, std::string>& lines, std::string_view lineEnd) {
  std::string text;
  int last = lines.empty() ? 0 : lines.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    auto given = lines.find(n);
    text += given != lines.end() ? given->second : "line " + std::to_string(n);
    text += lineEnd;
  }
  return text;
}
