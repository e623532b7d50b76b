// Another program that has a file open, for the wine tests: it opens FILE
// as most programs do, sharing its reading and writing but not its
// deletion, runs COMMAND with the handles it was given, and keeps the file
// open until COMMAND ends.
//
//   kelvo-test-hold-file FILE COMMAND...
//
// COMMAND is the rest of the command line as written. The exit code is
// COMMAND's; 200 and up when the file cannot be opened or COMMAND started.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line after its first count arguments, as written.
const char* After(const char* line, int count) {
  for (int skipped = 0; skipped < count; ++skipped) {
    while (*line == ' ' || *line == '\t') ++line;
    bool quoted = false;
    while (*line != '\0' && (quoted || (*line != ' ' && *line != '\t'))) {
      if (*line == '"') quoted = !quoted;
      ++line;
    }
  }
  while (*line == ' ' || *line == '\t') ++line;
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: kelvo-test-hold-file FILE COMMAND...\n", stderr);
    return 200;
  }
  HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "kelvo-test-hold-file: %s cannot be opened (error %lu)\n", argv[1],
                 GetLastError());
    return 201;
  }
  std::string command = After(GetCommandLineA(), 2);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                      &child)) {
    std::fprintf(stderr, "kelvo-test-hold-file: cannot start %s (error %lu)\n", command.c_str(),
                 GetLastError());
    return 202;
  }
  WaitForSingleObject(child.hProcess, INFINITE);
  DWORD code = 202;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(file);
  return static_cast<int>(code);
}
