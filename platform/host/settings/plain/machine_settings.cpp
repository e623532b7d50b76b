// KELVO_COM1 to KELVO_COM4, KELVO_CONSOLE, KELVO_KEYBOARD, KELVO_HANGUP_FILE.
#include "platform/host/settings/plain/machine_settings.h"

#include "platform/host/settings/plain/quoted_text.h"

const char* const settingNameTable[settingCount] = {
    "KELVO_COM1",    "KELVO_COM2",     "KELVO_COM3",        "KELVO_COM4",
    "KELVO_CONSOLE", "KELVO_KEYBOARD", "KELVO_HANGUP_FILE",
};
static_assert(sizeof settingNameTable / sizeof settingNameTable[0] == settingCount);

const char* const emptySettingReason =
    "an empty setting; unset it for the default, or give it a value";

namespace {

constexpr std::string_view consoleUtf8Prefix = "utf8:";

}  // namespace

HostSettings SettingsFromValues(const char* const values[settingCount]) {
  HostSettings settings;
  for (int com = 0; com < comPortCount; ++com) {
    const char* value = values[settingCom1 + com];
    settings.comGiven[com] = value != nullptr;
    settings.comText[com] = value != nullptr ? std::string(value) : DefaultLineText(com);
    settings.comWiring[com] = ParseLineWiring(settings.comText[com]);
    if (value != nullptr && value[0] == '\0') settings.comWiring[com].reason = emptySettingReason;
  }
  settings.consoleGiven = values[settingConsole] != nullptr;
  if (settings.consoleGiven) {
    std::string_view console = values[settingConsole];
    settings.consoleUtf8 = TakeKeyword(console, consoleUtf8Prefix);
    settings.console = std::string(console);
  }
  settings.keyboardGiven = values[settingKeyboard] != nullptr;
  if (settings.keyboardGiven) settings.keyboard = values[settingKeyboard];
  settings.hangupFileGiven = values[settingHangupFile] != nullptr;
  if (settings.hangupFileGiven) settings.hangupFile = values[settingHangupFile];
  return settings;
}

std::string SettingText(SettingIndex setting, const std::string& value) {
  return std::string(settingNameTable[setting]) + "=" + SafeExcerpt(value);
}

std::string ComSettingText(const HostSettings& settings, int comIndex) {
  return SettingText(static_cast<SettingIndex>(settingCom1 + comIndex), settings.comText[comIndex]);
}

std::string TelnetFoundNote(const HostSettings& settings, int comIndex) {
  const LineWiring& wiring = settings.comWiring[comIndex];
  std::string note =
      ComSettingText(settings, comIndex) + ": the caller's line is a telnet connection";
  if (!TakesTelnet(wiring.kind)) return note;
  return note + "; " +
         SettingText(static_cast<SettingIndex>(settingCom1 + comIndex),
                     TelnetMarkedText(settings.comText[comIndex], wiring)) +
         " says so from the start";
}

ConsoleKind ChooseConsole(const HostSettings& settings, bool stdoutIsLine) {
  if (settings.consoleGiven) {
    return SameKeyword(settings.console, "none") ? consoleNowhere : consolePath;
  }
  return stdoutIsLine ? consoleNowhere : consoleStdout;
}

KeyboardKind ChooseKeyboard(const HostSettings& settings, bool stdinIsTerminal, bool stdinIsLine) {
  if (settings.keyboardGiven) {
    return SameKeyword(settings.keyboard, "none") ? keyboardNone : keyboardPath;
  }
  return stdinIsTerminal && !stdinIsLine ? keyboardStdin : keyboardNone;
}
