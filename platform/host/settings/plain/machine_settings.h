// The settings of the emulated machine as a record: which line is behind
// each COM port, where the local console goes, where the SysOp's keys come
// from, and what the hang-up creates. They describe the PC, like its cables,
// so only the host machine reads them (host_settings), once.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/settings/plain/line_wiring.h"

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

constexpr int comPortCount = 4;

struct HostSettings {
  std::string comText[comPortCount];  // the setting, or the PC's own port when unset
  bool comGiven[comPortCount] = {};
  LineWiring comWiring[comPortCount];
  std::string console;  // as set, without "utf8:"; empty when unset
  bool consoleGiven = false;
  bool consoleUtf8 = false;  // utf8:PATH, the mirror in UTF-8 for a file watched in a terminal
  std::string keyboard;
  bool keyboardGiven = false;
  std::string hangupFile;
  bool hangupFileGiven = false;
};

// values[i] is the text of setting i, or nullptr when it is not set. A
// setting set to the empty text is set: a line, console or keyboard that
// cannot be opened, with emptySettingReason, never the default.
HostSettings SettingsFromValues(const char* const values[settingCount]);

extern const char* const emptySettingReason;

// How a message names a setting: "KELVO_COM2=/dev/ttyS9", the value shown
// safely (SafeExcerpt), so a message stays one line of a readable length.
std::string ComSettingText(const HostSettings& settings, int comIndex);
std::string SettingText(SettingIndex setting, const std::string& value);

// The console's note when COMn's line turns out to be a telnet connection;
// where the setting's form takes "telnet:", it shows the setting that says so
// from the start.
std::string TelnetFoundNote(const HostSettings& settings, int comIndex);

enum ConsoleKind : uint8_t { consoleStdout, consolePath, consoleNowhere };
enum KeyboardKind : uint8_t { keyboardStdin, keyboardPath, keyboardNone };

// Unset, the console is standard output, unless that is the caller's line;
// then it is nowhere, never the controlling terminal (on a board, the
// caller's too). "none", in any case, sends it nowhere.
ConsoleKind ChooseConsole(const HostSettings& settings, bool stdoutIsLine);
// Unset, the SysOp's keys come from standard input when it is a terminal that
// is not the caller's line; else there is no keyboard. "none": no keyboard.
// An empty setting is a path that cannot be opened.
KeyboardKind ChooseKeyboard(const HostSettings& settings, bool stdinIsTerminal, bool stdinIsLine);
