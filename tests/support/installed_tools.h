// The external programs and libraries the tests drive (tmux, telnet, socat,
// picocom, infocmp, libfaketime), looked up once a run each: a program on
// PATH as the shell finds it, a library at the paths its package puts it.
// A test skips without its tool, saying why; with the tool there, whatever
// it does wrong fails the test as ever.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>

// Why a test skips: the tool, what the test needs it for, and where it comes from.
inline std::string NotInstalled(const std::string& tool, const std::string& use) {
  return tool + " is not installed: " + use + "; scripts/install-deps.sh installs it";
}

// An executable regular file named name in one of PATH's directories (an
// empty entry is the working directory, as for the shell).
inline bool HaveProgram(const std::string& name) {
  static std::map<std::string, bool> looked;
  auto known = looked.find(name);
  if (known != looked.end()) return known->second;
  const char* variable = getenv("PATH");
  std::string path = variable != nullptr ? variable : "";
  bool found = false;
  for (size_t start = 0; !found && start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string directory = end > start ? path.substr(start, end - start) : ".";
    std::string file = directory + "/" + name;
    struct stat status;
    found = stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(file.c_str(), X_OK) == 0;
    start = end + 1;
  }
  looked[name] = found;
  return found;
}

// The first of paths that is a file, or "" when none is.
inline std::string InstalledFile(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    struct stat status;
    if (stat(path, &status) == 0 && S_ISREG(status.st_mode)) return path;
  }
  return "";
}
