// KELVO_COM1 to KELVO_COM4, KELVO_CONSOLE, KELVO_KEYBOARD, KELVO_HANGUP_FILE.
#include "platform/host/host_settings.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

const char* const settingNameTable[settingCount] = {
    "KELVO_COM1",    "KELVO_COM2",     "KELVO_COM3",        "KELVO_COM4",
    "KELVO_CONSOLE", "KELVO_KEYBOARD", "KELVO_HANGUP_FILE",
};
static_assert(sizeof settingNameTable / sizeof settingNameTable[0] == settingCount);

namespace {

bool Given(const char* value) {
  return value != nullptr && value[0] != '\0';
}

bool SameFile(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WiringIsFd(const LineWiring& wiring, int fd, const struct stat& fdStat) {
  struct stat other;
  switch (wiring.kind) {
    case lineStdio:
      return fd == STDIN_FILENO || fd == STDOUT_FILENO ||
             (fstat(STDIN_FILENO, &other) == 0 && SameFile(other, fdStat)) ||
             (fstat(STDOUT_FILENO, &other) == 0 && SameFile(other, fdStat));
    case lineFd:
      return wiring.fd == fd || (fstat(wiring.fd, &other) == 0 && SameFile(other, fdStat));
    case lineDevice:
      return stat(wiring.path.c_str(), &other) == 0 && SameFile(other, fdStat);
    case lineTcp:
    case lineUnix:
    case lineInvalid:
      return false;
  }
  return false;
}

}  // namespace

HostSettings SettingsFromValues(const char* const values[settingCount]) {
  HostSettings settings;
  for (int com = 0; com < 4; ++com) {
    const char* value = values[settingCom1 + com];
    settings.comText[com] = Given(value) ? std::string(value) : DefaultLineText(com);
    settings.comWiring[com] = ParseLineWiring(settings.comText[com]);
  }
  settings.consoleGiven = Given(values[settingConsole]);
  if (settings.consoleGiven) settings.console = values[settingConsole];
  settings.keyboardGiven = Given(values[settingKeyboard]);
  if (settings.keyboardGiven) settings.keyboard = values[settingKeyboard];
  if (Given(values[settingHangupFile])) settings.hangupFile = values[settingHangupFile];
  return settings;
}

const HostSettings& Settings() {
  static const HostSettings settings = [] {
    const char* values[settingCount];
    for (int i = 0; i < settingCount; ++i) values[i] = getenv(settingNameTable[i]);
    return SettingsFromValues(values);
  }();
  return settings;
}

std::string ComSettingText(const HostSettings& settings, int comIndex) {
  return std::string(settingNameTable[settingCom1 + comIndex]) + "=" + settings.comText[comIndex];
}

bool FdIsWiredLine(const HostSettings& settings, int fd) {
  struct stat fdStat;
  if (fstat(fd, &fdStat) != 0) return false;
  for (const LineWiring& wiring : settings.comWiring) {
    if (WiringIsFd(wiring, fd, fdStat)) return true;
  }
  return false;
}

ConsoleKind ChooseConsole(const HostSettings& settings, bool stdoutIsLine) {
  if (settings.consoleGiven) return settings.console == "none" ? consoleNowhere : consolePath;
  return stdoutIsLine ? consoleNowhere : consoleStdout;
}

KeyboardKind ChooseKeyboard(const HostSettings& settings, bool stdinIsTerminal, bool stdinIsLine) {
  if (settings.keyboardGiven) return settings.keyboard == "none" ? keyboardNone : keyboardPath;
  return stdinIsTerminal && !stdinIsLine ? keyboardStdin : keyboardNone;
}

}  // namespace host
