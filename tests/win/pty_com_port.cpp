/*
 * Lends a test one pty under a wine COM name: Open creates it and its link, TakeMaster gives the
 * caller's end away, and the destructor releases whatever is still owned, even after a failed
 * Open.
 */
#include "tests/win/pty_com_port.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace e2e {

PtyComPort::~PtyComPort() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  if (!link.empty()) unlink(link.c_str());
}

bool PtyComPort::Open(int number) {
  const char* prefix = getenv("WINEPREFIX");
  if (prefix == nullptr) {
    ADD_FAILURE() << "WINEPREFIX is not set: the wine fixture sets it";
    return false;
  }
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pty: " << strerror(errno);
    return false;
  }
  // A child that inherited the master would keep the line up after the test closes it.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  name = "COM" + std::to_string(number);
  link = std::string(prefix) + "/dosdevices/com" + std::to_string(number);
  // symlink fails on an existing name, so a leftover link goes first.
  unlink(link.c_str());
  if (symlink(ttyname(slave), link.c_str()) != 0) {
    ADD_FAILURE() << link << ": " << strerror(errno);
    return false;
  }
  return true;
}

int PtyComPort::TakeMaster() {
  int fd = master;
  master = -1;
  return fd;
}

}  // namespace e2e
