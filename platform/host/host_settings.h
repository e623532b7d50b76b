// The settings of the emulated machine: which line is behind each COM port,
// where the local console goes, where the SysOp's keys come from, and what
// the hang-up creates. They describe the PC, like its cables, so only the
// host machine reads them, once, from the environment.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/line_wiring.h"

namespace host {

enum SettingIndex : uint8_t {
  settingCom1,
  settingCom2,
  settingCom3,
  settingCom4,
  settingConsole,
  settingKeyboard,
  settingHangupFile,
  settingCount,
};

extern const char* const settingNameTable[settingCount];

struct HostSettings {
  std::string comText[4];  // the setting, or the PC's own port when unset
  LineWiring comWiring[4];
  std::string console;  // as set; empty when unset
  bool consoleGiven = false;
  std::string keyboard;
  bool keyboardGiven = false;
  std::string hangupFile;  // empty: none
};

// values[i] is the text of setting i, or nullptr when it is not set. A
// setting set to the empty text counts as not set.
HostSettings SettingsFromValues(const char* const values[settingCount]);

// Read from the environment on the first call; the same record afterwards.
const HostSettings& Settings();

// "KELVO_COM2=/dev/ttyS9": how a message names a port's setting.
std::string ComSettingText(const HostSettings& settings, int comIndex);

// fd is one of the lines behind the COM ports (so the caller sees what is
// written to it).
bool FdIsWiredLine(const HostSettings& settings, int fd);

enum ConsoleKind : uint8_t { consoleStdout, consolePath, consoleNowhere };
enum KeyboardKind : uint8_t { keyboardStdin, keyboardPath, keyboardNone };

// Unset, the console is standard output, unless that is the caller's line;
// then it is nowhere, never the controlling terminal (on a board, the
// caller's too). "none" sends it nowhere.
ConsoleKind ChooseConsole(const HostSettings& settings, bool stdoutIsLine);
// Unset, the SysOp's keys come from standard input when it is a terminal that
// is not the caller's line; else there is no keyboard.
KeyboardKind ChooseKeyboard(const HostSettings& settings, bool stdinIsTerminal, bool stdinIsLine);

}  // namespace host
