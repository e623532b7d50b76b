// The sysop's options of kelvo and their usage text. The version comes from
// the build (KELVO_VERSION), the one place every program takes it from.
#include "companions/check/sysop_options.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "companions/check/node_check.h"
#include "kelvo_version.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/machine_survey.h"

namespace {

constexpr const char* usageText =
    "Usage: kelvo [--check | --version | --help]\n"
    "A BBS starts kelvo without arguments on every log-on, in the node directory\n"
    "where it wrote DOOR.SYS and SFDoors.Dat; ZAKELVO.CFG is there too. On a minor\n"
    "or major milestone the door shows its screen; on every other call it ends at\n"
    "once. The KELVO_* environment variables wire its COM ports (man kelvo).\n"
    "\n"
    "  --check    read the node in this directory as the door would, with this\n"
    "             environment, and say what a call would do; exit status 0 when it\n"
    "             would run cleanly, 1 otherwise. Writes no file, sends nothing.\n"
    "  --version  show the version and exit\n"
    "  --help     show this text and exit\n";

}  // namespace

bool IsSysopOption(const char* argument) {
  return std::strcmp(argument, "--check") == 0 || std::strcmp(argument, "--version") == 0 ||
         std::strcmp(argument, "--help") == 0;
}

// A board passes its doors arguments of its own, which the door ignores; one
// that begins with "-" is more likely a sysop's mistyped option (-h,
// --chek), which would otherwise run the door on whatever port SFDoors.Dat
// names without a word. The note keeps off standard error when that is the
// caller's line.
void NoteMistypedOption(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '-') return;
  if (StandardErrorIsCallersLine()) return;
  std::string note = "kelvo: " + QuotedExcerpt(argv[1]) + (argc == 2 ? "" : " with more after it") +
                     " is not an option of kelvo: its options are --check, --version and --help, "
                     "each alone (kelvo --help); the door reads no command line and runs as a "
                     "door\n";
  std::fputs(note.c_str(), stderr);
}

int RunSysopOption(const char* argument) {
  if (std::strcmp(argument, "--check") == 0) return CheckNode();
  if (std::strcmp(argument, "--version") == 0) {
    std::fputs("kelvo " KELVO_VERSION "\n", stdout);
  } else {
    std::fputs(usageText, stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
