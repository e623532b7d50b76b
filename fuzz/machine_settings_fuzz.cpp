// The KELVO_* settings as a sysop may write them: each COM port's line, the
// console, the keyboard and the hang-up file. The input is the seven values
// in the order of settingNameTable, separated by NUL bytes; a value that is
// the single byte 01h is a setting that is not set.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/host/settings/plain/line_wiring.h"
#include "platform/host/settings/plain/machine_settings.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

constexpr std::string_view unset = "\x01";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

bool SameWiring(const LineWiring& a, const LineWiring& b) {
  return a.kind == b.kind && a.telnet == b.telnet && a.path == b.path && a.host == b.host &&
         a.port == b.port && a.fd == b.fd;
}

// The text that names a line the way the manual writes it, for the kinds
// whose record holds all of it.
bool CanonicalText(const LineWiring& wiring, std::string& text) {
  std::string telnet = wiring.telnet ? "telnet:" : "";
  switch (wiring.kind) {
    case lineFd:
      text = telnet + "fd:" + std::to_string(wiring.fd);
      return true;
    case lineTcp: {
      const std::string& host = wiring.host;
      bool brackets =
          host.find(':') != std::string::npos || (host.front() == '[' && host.back() == ']');
      text = telnet + "tcp:" + (brackets ? "[" + host + "]" : host) + ":" +
             std::to_string(wiring.port);
      return true;
    }
    case lineUnix:
      text = telnet + "unix:" + wiring.path;
      return true;
    case lineStdio:
      text = telnet + "stdio";
      return true;
    default:
      return false;
  }
}

void CheckWiring(std::string_view text, const LineWiring& wiring) {
  switch (wiring.kind) {
    case lineInvalid:
      FUZZ_CHECK(wiring.reason != nullptr && wiring.reason[0] != '\0');
      return;
    case lineTcp:
      FUZZ_CHECK(wiring.port != 0 && !wiring.host.empty());
      break;
    case lineFd:
      FUZZ_CHECK(wiring.fd >= 0);
      break;
    case lineDevice:
      FUZZ_CHECK(!wiring.telnet && !wiring.path.empty());
      FUZZ_CHECK(text.find(wiring.path) != std::string_view::npos);
      break;
    case lineUnix:
      FUZZ_CHECK(!wiring.path.empty());
      FUZZ_CHECK(text.ends_with(wiring.path));
      break;
    default:
      break;
  }
  std::string canonical;
  if (CanonicalText(wiring, canonical)) FUZZ_CHECK(SameWiring(ParseLineWiring(canonical), wiring));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> parts =
      SplitInput(AsText(data, size), std::string_view("\0", 1), settingCount);
  std::string owned[settingCount];
  const char* values[settingCount] = {};
  for (int i = 0; i < settingCount; ++i) {
    owned[i] = std::string(parts[i]);
    if (parts[i] != unset) values[i] = owned[i].c_str();
  }
  HostSettings settings = SettingsFromValues(values);

  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring& wiring = settings.comWiring[com];
    FUZZ_CHECK(SameWiring(wiring, ParseLineWiring(settings.comText[com])));
    CheckWiring(settings.comText[com], wiring);
    if (values[settingCom1 + com] == nullptr) {
      FUZZ_CHECK(settings.comText[com] == DefaultLineText(com));
      FUZZ_CHECK(wiring.kind == lineDevice && wiring.path == DefaultLineText(com));
    }
    // A message names the setting and shows its value safely: one line, of
    // a line's length, the value itself where it shows as it is.
    std::string shown = ComSettingText(settings, com);
    std::string name = std::string(settingNameTable[settingCom1 + com]) + "=";
    FUZZ_CHECK(shown == name + SafeExcerpt(settings.comText[com]));
    FUZZ_CHECK(shown.size() <= name.size() + settingMaxChars * 16 + 32);
    for (char c : shown) FUZZ_CHECK(static_cast<uint8_t>(c) >= 0x20 && c != 0x7F);
    std::string_view text = settings.comText[com];
    bool plain = text.size() <= settingMaxChars && text.find('\\') == std::string_view::npos;
    for (char c : text) plain = plain && c >= 0x20 && c < 0x7F;
    if (plain) FUZZ_CHECK(shown == name + settings.comText[com]);
  }
  // Unset, the console and the keyboard follow standard I/O; "none" in any
  // case is nowhere, and a text that is no such keyword is a path.
  for (bool isLine : {false, true}) {
    ConsoleKind console = ChooseConsole(settings, isLine);
    if (!settings.consoleGiven) {
      FUZZ_CHECK(console == (isLine ? consoleNowhere : consoleStdout));
    } else if (settings.console == "none") {
      FUZZ_CHECK(console == consoleNowhere);
    } else if (!EqualsIgnoringCase(settings.console, "none")) {
      FUZZ_CHECK(console == consolePath);
    }
    KeyboardKind keyboard = ChooseKeyboard(settings, true, isLine);
    if (!settings.keyboardGiven) {
      FUZZ_CHECK(keyboard == (isLine ? keyboardNone : keyboardStdin));
    } else if (settings.keyboard == "none") {
      FUZZ_CHECK(keyboard == keyboardNone);
    } else if (!EqualsIgnoringCase(settings.keyboard, "none")) {
      FUZZ_CHECK(keyboard == keyboardPath);
    }
  }
  return 0;
}
