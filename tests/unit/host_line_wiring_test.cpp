// The host machine's settings: what each KELVO_COMn form wires to a COM port,
// and where the local console and the SysOp's keys go.
#include <errno.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dos_errors.h"
#include "platform/host/settings/plain/line_wiring.h"
#include "platform/host/settings/plain/machine_settings.h"

namespace {

TEST(HostLineWiring, EveryFormOfTheSetting) {
  struct Case {
    const char* text;
    LineKind kind;
    bool telnet;
    std::string path, host;
    int port, fd;
    bool utf8 = false;
  } cases[] = {
      {"/dev/ttyS0", lineDevice, false, "/dev/ttyS0", "", 0, -1},
      {"/dev/pts/7", lineDevice, false, "/dev/pts/7", "", 0, -1},
      {"ttyUSB0", lineDevice, false, "ttyUSB0", "", 0, -1},
      {"stdio", lineStdio, false, "", "", 0, -1},
      {"stdio2", lineDevice, false, "stdio2", "", 0, -1},
      {"fd:0", lineFd, false, "", "", 0, 0},
      {"fd:17", lineFd, false, "", "", 0, 17},
      {"fd:2147483647", lineFd, false, "", "", 0, 2147483647},
      {"fd:2147483648", lineInvalid, false, "", "", 0, -1},
      {"fd:", lineInvalid, false, "", "", 0, -1},
      {"fd:-1", lineInvalid, false, "", "", 0, -1},
      {"fd:3x", lineInvalid, false, "", "", 0, -1},
      {"tcp:127.0.0.1:2323", lineTcp, false, "", "127.0.0.1", 2323, -1},
      {"tcp:bbs.example:1", lineTcp, false, "", "bbs.example", 1, -1},
      {"tcp:localhost:65535", lineTcp, false, "", "localhost", 65535, -1},
      {"tcp:[::1]:23", lineTcp, false, "", "::1", 23, -1},
      {"tcp:::1:23", lineTcp, false, "", "::1", 23, -1},
      {"tcp:localhost:0", lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost:65536", lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost:", lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost", lineInvalid, false, "", "", 0, -1},
      {"tcp::23", lineInvalid, false, "", "", 0, -1},
      {"tcp:[]:23", lineInvalid, false, "", "", 0, -1},
      {"tcp:h:2x", lineInvalid, false, "", "", 0, -1},
      {"unix:/run/bbs/node1.sock", lineUnix, false, "/run/bbs/node1.sock", "", 0, -1},
      {"unix:", lineInvalid, false, "", "", 0, -1},
      {"telnet:fd:5", lineFd, true, "", "", 0, 5},
      {"telnet:tcp:10.0.0.2:23", lineTcp, true, "", "10.0.0.2", 23, -1},
      {"telnet:unix:/tmp/s", lineUnix, true, "/tmp/s", "", 0, -1},
      {"telnet:stdio", lineInvalid, false, "", "", 0, -1},
      {"telnet:/dev/ttyS0", lineInvalid, false, "", "", 0, -1},
      {"telnet:fd:x", lineInvalid, false, "", "", 0, -1},
      {"telnet:", lineInvalid, false, "", "", 0, -1},
      {"", lineInvalid, false, "", "", 0, -1},
      // Keywords in any case; a path as written.
      {"STDIO", lineStdio, false, "", "", 0, -1},
      {"Fd:3", lineFd, false, "", "", 0, 3},
      {"TCP:Host:23", lineTcp, false, "", "Host", 23, -1},
      {"Unix:/Run/S", lineUnix, false, "/Run/S", "", 0, -1},
      {"TELNET:FD:4", lineFd, true, "", "", 0, 4},
      {"/dev/TTYS0", lineDevice, false, "/dev/TTYS0", "", 0, -1},
      {"door32", lineDoor32, false, "", "", 0, -1},
      {"Door32", lineDoor32, false, "", "", 0, -1},
      {"door32:/sbbs/node1/DOOR32.SYS", lineDoor32, false, "/sbbs/node1/DOOR32.SYS", "", 0, -1},
      {"DOOR32:/bbs/Temp1", lineDoor32, false, "/bbs/Temp1", "", 0, -1},
      {"telnet:door32", lineDoor32, true, "", "", 0, -1},
      {"door32:", lineInvalid, false, "", "", 0, -1},
      {"door32x", lineDevice, false, "door32x", "", 0, -1},
      {"utf8:stdio", lineStdio, false, "", "", 0, -1, true},
      {"utf8:/dev/ttyUSB0", lineDevice, false, "/dev/ttyUSB0", "", 0, -1, true},
      {"utf8:telnet:fd:3", lineFd, true, "", "", 0, 3, true},
      {"utf8:tcp:127.0.0.1:2323", lineTcp, false, "", "127.0.0.1", 2323, -1, true},
      {"telnet:utf8:fd:3", lineInvalid, false, "", "", 0, -1},
      {"utf8:telnet:stdio", lineInvalid, false, "", "", 0, -1},
      {"utf8:", lineInvalid, false, "", "", 0, -1},
      {"utf8:utf8:stdio", lineDevice, false, "utf8:stdio", "", 0, -1, true},
      {"UTF8:Telnet:door32", lineDoor32, true, "", "", 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineWiring wiring = ParseLineWiring(c.text);
    EXPECT_EQ(wiring.kind, c.kind);
    EXPECT_EQ(wiring.telnet, c.telnet);
    EXPECT_EQ(wiring.path, c.path);
    EXPECT_EQ(wiring.host, c.host);
    EXPECT_EQ(wiring.port, c.port);
    EXPECT_EQ(wiring.fd, c.fd);
    EXPECT_EQ(wiring.utf8, c.utf8);
    EXPECT_EQ(wiring.kind == lineInvalid, std::string(wiring.reason) != "");
  }
}

TEST(HostLineWiring, UnsetPortsAreThePcsOwnAndMessagesNameTheSetting) {
  const char* values[settingCount] = {nullptr, "/dev/ttyS9", "", "fd:4", nullptr, nullptr, nullptr};
  HostSettings settings = SettingsFromValues(values);
  EXPECT_EQ(settings.comText[0], "/dev/ttyS0");
  EXPECT_FALSE(settings.comGiven[0]);
  EXPECT_TRUE(settings.comGiven[2]);
  EXPECT_EQ(settings.comText[2], "") << "an empty setting is no default";
  EXPECT_EQ(settings.comWiring[2].kind, lineInvalid);
  EXPECT_STREQ(settings.comWiring[2].reason, emptySettingReason);
  EXPECT_EQ(ComSettingText(settings, 2), "KELVO_COM3=");
  EXPECT_EQ(settings.comWiring[3].fd, 4);
  EXPECT_EQ(ComSettingText(settings, 1), "KELVO_COM2=/dev/ttyS9");
  EXPECT_EQ(ComSettingText(settings, 0), "KELVO_COM1=/dev/ttyS0");
  EXPECT_FALSE(settings.consoleGiven);
  EXPECT_FALSE(settings.keyboardGiven);
  EXPECT_FALSE(settings.hangupFileGiven);
  values[settingHangupFile] = "";
  EXPECT_TRUE(SettingsFromValues(values).hangupFileGiven);
}

// How the note on a line that turned out to be telnet says to mark it.
TEST(HostLineWiring, TheTelnetMarkGoesAfterUtf8) {
  for (auto [text, marked] : {std::pair{"fd:3", "telnet:fd:3"},
                              std::pair{"utf8:tcp:127.0.0.1:23", "utf8:telnet:tcp:127.0.0.1:23"}}) {
    EXPECT_EQ(TelnetMarkedText(text, ParseLineWiring(text)), marked);
  }
}

TEST(HostLineWiring, WhereTheConsoleAndTheKeyboardGo) {
  struct Case {
    const char* console;
    const char* keyboard;
    bool stdioIsLine, stdinIsTerminal;
    ConsoleKind consoleKind;
    KeyboardKind keyboardKind;
    std::string consolePath = "";
    bool consoleUtf8 = false;
  } cases[] = {
      {nullptr, nullptr, false, true, consoleStdout, keyboardStdin},
      {nullptr, nullptr, false, false, consoleStdout, keyboardNone},
      {nullptr, nullptr, true, true, consoleNowhere, keyboardNone},
      {"", "", true, true, consolePath, keyboardPath},  // opened as paths: an empty one fails
      {"/var/log/node1.ans", "/dev/pts/3", true, false, consolePath, keyboardPath},
      {"/tmp/fifo", "/dev/pts/3", false, true, consolePath, keyboardPath},
      {"none", "none", false, true, consoleNowhere, keyboardNone, "none"},
      {"NONE", "None", false, true, consoleNowhere, keyboardNone, "NONE"},
      {"utf8:/var/log/node1.txt", nullptr, true, false, consolePath, keyboardNone,
       "/var/log/node1.txt", true},
      {"Utf8:none", nullptr, true, false, consoleNowhere, keyboardNone, "none", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.console ? c.console : "(unset)") + " " +
                 (c.stdioIsLine ? "stdio is the line" : ""));
    const char* values[settingCount] = {};
    values[settingConsole] = c.console;
    values[settingKeyboard] = c.keyboard;
    HostSettings settings = SettingsFromValues(values);
    EXPECT_EQ(ChooseConsole(settings, c.stdioIsLine), c.consoleKind);
    EXPECT_EQ(ChooseKeyboard(settings, c.stdinIsTerminal, c.stdioIsLine), c.keyboardKind);
    if (c.consoleKind != consoleStdout && c.consolePath != "") {
      EXPECT_EQ(settings.console, c.consolePath);
    }
    EXPECT_EQ(settings.consoleUtf8, c.consoleUtf8);
  }
}

TEST(HostLineWiring, ExitCodesOfALineThatCannotBeOpened) {
  struct Case {
    int err, dosCode;
  } cases[] = {
      {ENOENT, 2}, {ENXIO, 2},  {ECONNREFUSED, 2}, {ENOTDIR, 3},   {ENAMETOOLONG, 3},
      {EMFILE, 4}, {EACCES, 5}, {EPERM, 5},        {ETIMEDOUT, 5}, {EBADF, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(DosErrorForLine(c.err), c.dosCode);
  }
}

}  // namespace
