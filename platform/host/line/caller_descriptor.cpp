// Whether a descriptor is one of the callers' lines: compared with each COM
// port's wiring by the file it names, a door32 line as its DOOR32.SYS says.
#include "platform/host/line/caller_descriptor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/host/line/door32_line.h"
#include "platform/host/settings/host_settings.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameFileAsFd(int other, const struct stat& fdStatus) {
  struct stat status;
  return fstat(other, &status) == 0 && SameFile(status, fdStatus);
}

// The file each COM port's device wiring names, looked at once a run: the
// console, its note on standard error and the keyboard each ask about it,
// within microseconds of one another as the host starts.
struct DeviceLook {
  std::string path;
  bool found = false;
  struct stat status = {};
};
DeviceLook* deviceLooks[comPortCount] = {};

bool DeviceStatus(int com, const std::string& path, struct stat& status) {
  DeviceLook*& look = deviceLooks[com];
  if (look == nullptr || look->path != path) {
    if (look == nullptr) look = new DeviceLook;
    look->path = path;
    look->found = stat(path.c_str(), &look->status) == 0;
  }
  status = look->status;
  return look->found;
}

bool WiringIsFd(int com, const LineWiring& wiring, int fd, const struct stat& fdStatus) {
  struct stat status;
  switch (wiring.kind) {
    case lineStdio:
      return fd == STDIN_FILENO || fd == STDOUT_FILENO || SameFileAsFd(STDIN_FILENO, fdStatus) ||
             SameFileAsFd(STDOUT_FILENO, fdStatus);
    case lineFd:  // a number the board never passed names no line, whatever holds it now
      return HostFdInherited(wiring.fd) && (wiring.fd == fd || SameFileAsFd(wiring.fd, fdStatus));
    case lineDevice:
      return DeviceStatus(com, wiring.path, status) && SameFile(status, fdStatus);
    case lineTcp:
    case lineUnix:
    case lineDoor32:
    case lineInvalid:
      return false;
  }
  return false;
}

}  // namespace

bool FdIsACallersLine(const HostSettings& settings, int fd) {
  struct stat fdStatus;
  if (fstat(fd, &fdStatus) != 0) return false;
  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring* wiring = &settings.comWiring[com];
    if (wiring->kind == lineDoor32) {
      const Door32Line& door32 = Door32LineFor(com, *wiring);
      if (!door32.named) continue;
      wiring = &door32.wiring;
    }
    if (WiringIsFd(com, *wiring, fd, fdStatus)) return true;
  }
  return false;
}
