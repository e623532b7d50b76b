// The host machine's settings: what each KELVO_COMn form wires to a COM port,
// and where the local console and the SysOp's keys go.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

#include "platform/host/host_settings.h"
#include "platform/host/line_wiring.h"
#include "platform/host/open_failure.h"

namespace {

using host::LineKind;

TEST(HostLineWiring, EveryFormOfTheSetting) {
  struct Case {
    const char* text;
    LineKind kind;
    bool telnet;
    std::string path, host;
    int port, fd;
  } cases[] = {
      {"/dev/ttyS0", host::lineDevice, false, "/dev/ttyS0", "", 0, -1},
      {"/dev/pts/7", host::lineDevice, false, "/dev/pts/7", "", 0, -1},
      {"ttyUSB0", host::lineDevice, false, "ttyUSB0", "", 0, -1},
      {"stdio", host::lineStdio, false, "", "", 0, -1},
      {"stdio2", host::lineDevice, false, "stdio2", "", 0, -1},
      {"fd:0", host::lineFd, false, "", "", 0, 0},
      {"fd:17", host::lineFd, false, "", "", 0, 17},
      {"fd:2147483647", host::lineFd, false, "", "", 0, 2147483647},
      {"fd:2147483648", host::lineInvalid, false, "", "", 0, -1},
      {"fd:", host::lineInvalid, false, "", "", 0, -1},
      {"fd:-1", host::lineInvalid, false, "", "", 0, -1},
      {"fd:3x", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:127.0.0.1:2323", host::lineTcp, false, "", "127.0.0.1", 2323, -1},
      {"tcp:bbs.example:1", host::lineTcp, false, "", "bbs.example", 1, -1},
      {"tcp:localhost:65535", host::lineTcp, false, "", "localhost", 65535, -1},
      {"tcp:[::1]:23", host::lineTcp, false, "", "::1", 23, -1},
      {"tcp:::1:23", host::lineTcp, false, "", "::1", 23, -1},
      {"tcp:localhost:0", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost:65536", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost:", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:localhost", host::lineInvalid, false, "", "", 0, -1},
      {"tcp::23", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:[]:23", host::lineInvalid, false, "", "", 0, -1},
      {"tcp:h:2x", host::lineInvalid, false, "", "", 0, -1},
      {"unix:/run/bbs/node1.sock", host::lineUnix, false, "/run/bbs/node1.sock", "", 0, -1},
      {"unix:", host::lineInvalid, false, "", "", 0, -1},
      {"telnet:fd:5", host::lineFd, true, "", "", 0, 5},
      {"telnet:tcp:10.0.0.2:23", host::lineTcp, true, "", "10.0.0.2", 23, -1},
      {"telnet:unix:/tmp/s", host::lineUnix, true, "/tmp/s", "", 0, -1},
      {"telnet:stdio", host::lineInvalid, false, "", "", 0, -1},
      {"telnet:/dev/ttyS0", host::lineInvalid, false, "", "", 0, -1},
      {"telnet:fd:x", host::lineInvalid, false, "", "", 0, -1},
      {"telnet:", host::lineInvalid, false, "", "", 0, -1},
      {"", host::lineInvalid, false, "", "", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host::LineWiring wiring = host::ParseLineWiring(c.text);
    EXPECT_EQ(wiring.kind, c.kind);
    EXPECT_EQ(wiring.telnet, c.telnet);
    EXPECT_EQ(wiring.path, c.path);
    EXPECT_EQ(wiring.host, c.host);
    EXPECT_EQ(wiring.port, c.port);
    EXPECT_EQ(wiring.fd, c.fd);
    EXPECT_EQ(wiring.kind == host::lineInvalid, std::string(wiring.reason) != "");
  }
}

TEST(HostLineWiring, UnsetPortsAreThePcsOwnAndMessagesNameTheSetting) {
  const char* values[host::settingCount] = {nullptr, "/dev/ttyS9", "", "fd:4",
                                            nullptr, nullptr,      ""};
  host::HostSettings settings = host::SettingsFromValues(values);
  EXPECT_EQ(settings.comText[0], "/dev/ttyS0");
  EXPECT_EQ(settings.comText[2], "/dev/ttyS2");
  EXPECT_EQ(settings.comWiring[2].kind, host::lineDevice);
  EXPECT_EQ(settings.comWiring[3].fd, 4);
  EXPECT_EQ(host::ComSettingText(settings, 1), "KELVO_COM2=/dev/ttyS9");
  EXPECT_EQ(host::ComSettingText(settings, 0), "KELVO_COM1=/dev/ttyS0");
  EXPECT_FALSE(settings.consoleGiven);
  EXPECT_FALSE(settings.keyboardGiven);
  EXPECT_EQ(settings.hangupFile, "");
}

TEST(HostLineWiring, WhereTheConsoleAndTheKeyboardGo) {
  struct Case {
    const char* console;
    const char* keyboard;
    bool stdioIsLine, stdinIsTerminal;
    host::ConsoleKind consoleKind;
    host::KeyboardKind keyboardKind;
  } cases[] = {
      {nullptr, nullptr, false, true, host::consoleStdout, host::keyboardStdin},
      {nullptr, nullptr, false, false, host::consoleStdout, host::keyboardNone},
      {nullptr, nullptr, true, true, host::consoleNowhere, host::keyboardNone},
      {"", "", true, true, host::consoleNowhere, host::keyboardNone},
      {"/var/log/node1.ans", "/dev/pts/3", true, false, host::consolePath, host::keyboardPath},
      {"/tmp/fifo", "/dev/pts/3", false, true, host::consolePath, host::keyboardPath},
      {"none", "none", false, true, host::consoleNowhere, host::keyboardNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.console ? c.console : "(unset)") + " " +
                 (c.stdioIsLine ? "stdio is the line" : ""));
    const char* values[host::settingCount] = {};
    values[host::settingConsole] = c.console;
    values[host::settingKeyboard] = c.keyboard;
    host::HostSettings settings = host::SettingsFromValues(values);
    EXPECT_EQ(host::ChooseConsole(settings, c.stdioIsLine), c.consoleKind);
    EXPECT_EQ(host::ChooseKeyboard(settings, c.stdinIsTerminal, c.stdioIsLine), c.keyboardKind);
  }
}

TEST(HostLineWiring, ADescriptorIsTheLineWhenAnyPortNamesItsFile) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string slavePath = ttyname(slave);
  std::string slaveFd = "fd:" + std::to_string(slave);
  std::string other = "/dev/null";
  struct Case {
    const char* com3;
    bool isLine;
  } cases[] = {
      {slavePath.c_str(), true},   {slaveFd.c_str(), true}, {other.c_str(), false},
      {"tcp:localhost:23", false}, {"unix:/tmp/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.com3);
    const char* values[host::settingCount] = {};
    values[host::settingCom3] = c.com3;
    host::HostSettings settings = host::SettingsFromValues(values);
    EXPECT_EQ(host::FdIsWiredLine(settings, slave), c.isLine);
  }
  const char* stdioValues[host::settingCount] = {"stdio"};
  host::HostSettings stdio = host::SettingsFromValues(stdioValues);
  EXPECT_TRUE(host::FdIsWiredLine(stdio, STDOUT_FILENO));
  EXPECT_TRUE(host::FdIsWiredLine(stdio, STDIN_FILENO));
  close(master);
  close(slave);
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
    EXPECT_EQ(host::DosCodeForOpenErrno(c.err), c.dosCode);
  }
}

}  // namespace
