// The settings are the Linux host's, read the same way: the plain record
// from the variables' values, so a node's settings mean the same on both.
#include "platform/win/settings/win_settings.h"

#include <stdlib.h>

#include "platform/machine.h"
#include "platform/win/console/win_console.h"
#include "platform/win/line/win_door32.h"

const HostSettings& WinSettings() {
  static const HostSettings settings = [] {
    const char* values[settingCount];
    for (int i = 0; i < settingCount; ++i) values[i] = getenv(settingNameTable[i]);
    HostSettings read = SettingsFromValues(values);
    // A COM port with no setting is the PC's own, COMn on Windows.
    for (int com = 0; com < comPortCount; ++com) {
      if (read.comGiven[com]) continue;
      read.comText[com] = "COM" + std::to_string(com + 1);
      read.comWiring[com] = ParseLineWiring(read.comText[com]);
    }
    return read;
  }();
  return settings;
}

// A door32 port is standard I/O where its DOOR32.SYS says kind 0.
bool WinStdioIsALine() {
  const HostSettings& settings = WinSettings();
  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring& wiring = settings.comWiring[com];
    if (wiring.kind == lineStdio) return true;
    if (wiring.kind != lineDoor32) continue;
    const WinDoor32& door32 = WinDoor32For(com, wiring);
    if (door32.named && door32.wiring.kind == lineStdio) return true;
  }
  return false;
}

void WinReportSettingFailure(const std::string& text) {
  if (!WinConsoleIsStandardError()) WinConsoleNote(text);
  MachineReportError(text);
}
