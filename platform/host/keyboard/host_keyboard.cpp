// Reading the keyboard costs a poll() with no wait and, when it has input, a
// read; the door asks before every platform operation, so the terminal is
// looked at once a millisecond at most, which no typist outruns. A terminal
// that hangs up is given up, so that a wait does not wake for it again.
#include "platform/host/keyboard/host_keyboard.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/host/clock/host_clock.h"
#include "platform/host/clock/plain/idle_watch.h"
#include "platform/host/console/host_charset.h"
#include "platform/host/keyboard/host_terminfo.h"
#include "platform/host/keyboard/plain/key_decoder.h"
#include "platform/host/terminal/host_terminal_modes.h"
#include "platform/pc/board.h"

namespace {

struct HostKeyboard {
  int fd = -1;
  KeyDecoder decoder;
  uint64_t lastLookMs = 0;
};

HostKeyboard keyboard;

}  // namespace

bool hostKeyboardLost = false;  // the terminal went away under the door

namespace {

// A program in the background of its terminal would be stopped by its first
// read or change of modes. A terminal that is not the controlling one
// (ENOTTY) has no foreground to be in.
bool InForeground(int fd) {
  pid_t foreground = tcgetpgrp(fd);
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

void Push(const DecodedKeys& decoded) {
  if (decoded.count > 0) NoteSomethingNew(idleWatch);
  for (int index = 0; index < decoded.count; ++index) {
    pc::PushKey(decoded.keys[index].character, decoded.keys[index].scanCode);
  }
}

// What the terminal holds now; false when it has gone.
bool ReadAvailable(uint64_t nowMs) {
  struct pollfd input = {keyboard.fd, POLLIN, 0};
  int ready = poll(&input, 1, 0);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  if ((input.revents & POLLIN) == 0) return false;  // POLLHUP, POLLERR, POLLNVAL
  uint8_t bytes[256];
  ssize_t got = read(keyboard.fd, bytes, sizeof bytes);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  for (ssize_t at = 0; at < got; ++at) Push(DecodeKeyByte(keyboard.decoder, bytes[at], nowMs));
  return true;
}

}  // namespace

void HostKeyboardStart(int fd) {
  keyboard = HostKeyboard{};
  hostKeyboardLost = false;
  if (fd < 0 || isatty(fd) != 1 || !InForeground(fd) || !SetPassThroughModes(fd)) return;
  keyboard.fd = fd;
  keyboard.decoder.utf8 = HostCharsetIsUtf8();
  TakeTerminfoFunctionKeys(fd, keyboard.decoder);
}

int HostKeyboardFd() {
  return keyboard.fd;
}

void HostKeyboardPoll(bool inputReady) {
  if (keyboard.fd < 0) return;
  uint64_t nowMs = HostSteadyMilliseconds();
  if (!inputReady && nowMs == keyboard.lastLookMs) return;
  keyboard.lastLookMs = nowMs;
  if (!ReadAvailable(nowMs)) {
    keyboard.fd = -1;
    hostKeyboardLost = true;
  }
  Push(DecodeKeyPause(keyboard.decoder, nowMs));
}

bool HostKeyboardHungUp() {
  if (keyboard.fd < 0) return hostKeyboardLost;
  struct pollfd terminal = {keyboard.fd, POLLIN, 0};
  if (poll(&terminal, 1, 0) <= 0 || (terminal.revents & POLLHUP) == 0) return false;
  keyboard.fd = -1;
  hostKeyboardLost = true;
  return true;
}

void HostKeyboardDrop() {
  keyboard.fd = -1;
}

int HostKeyboardPauseLeftMs() {
  if (keyboard.fd < 0) return -1;
  return static_cast<int>(KeyPauseLeftMs(keyboard.decoder, HostSteadyMilliseconds()));
}
