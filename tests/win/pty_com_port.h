// A pty standing in for the caller's modem on a COM port of wine.
#pragma once

#include <string>

namespace e2e {

// A pty as COMn of the tests' wine prefix: its dosdevices link names the
// pty's slave, which wine opens when a program opens \\.\COMn; the test
// holds the master as the caller's end, and the slave open too, so that the
// master sees no hang-up until the test makes one.
class PtyComPort {
 public:
  PtyComPort() = default;
  ~PtyComPort();
  PtyComPort(const PtyComPort&) = delete;
  PtyComPort& operator=(const PtyComPort&) = delete;

  // false, with a failure added, when there is no pty or no prefix.
  bool Open(int number);
  // The caller's end, the test's to close from now on.
  int TakeMaster();
  std::string name;  // COMn

 private:
  int master = -1;
  int slave = -1;
  std::string link;
};

}  // namespace e2e
