// kelvo-sfdoors: writes the SFDoors.Dat that the kelvo door reads from the
// DOOR.SYS that a board wrote, for boards that write only DOOR.SYS.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/sfdoors/door32_caller.h"
#include "companions/sfdoors/door_sys.h"
#include "companions/sfdoors/node_dir.h"
#include "companions/sfdoors/sfdoors_dat.h"
#include "kelvo_version.h"
#include "platform/host/settings/plain/quoted_text.h"

namespace {

// Exit codes, as the manual page gives them.
constexpr int exitDone = 0;
constexpr int exitUsage = 1;
constexpr int exitDoorSys = 2;
constexpr int exitNotWritten = 3;
constexpr int exitStaleBoardFile = 4;

constexpr const char* program = "kelvo-sfdoors";
constexpr const char* sfDoorsName = "SFDoors.Dat";
constexpr const char* doorSysName = "DOOR.SYS";
constexpr const char* door32SysName = "DOOR32.SYS";

constexpr const char* usageText =
    "Usage: kelvo-sfdoors NODE-DIR\n"
    "Writes NODE-DIR/SFDoors.Dat for the kelvo door from the DOOR.SYS that the\n"
    "board wrote in NODE-DIR (any name case, CR LF or LF line ends). The caller's\n"
    "password is never copied. An SFDoors.Dat that the board wrote is never\n"
    "overwritten.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Exit codes: 0 SFDoors.Dat written, or the board's own is there for the door;\n"
    "1 wrong usage; 2 no DOOR.SYS, or a line of it could not be read; 3 SFDoors.Dat\n"
    "could not be written; 4 the board's SFDoors.Dat is older than DOOR.SYS.\n";

// What to do about a DOOR.SYS line that cannot be read: it is the board's
// file, so the remedy is in the board's setting for this door.
constexpr const char* doorSysLayout =
    " (the door reads the standard DOOR.SYS: look at the drop file the board writes for this "
    "door)";

void Say(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// The node directory's SFDoors.Dat files that this program wrote, and the
// others, which the board wrote.
struct SfDoorsFiles {
  std::vector<std::string> ours;
  std::vector<std::string> boards;
};

SfDoorsFiles SortSfDoorsFiles(const std::string& dir, const std::vector<std::string>& names) {
  SfDoorsFiles files;
  for (const std::string& name : names) {
    std::string text, failure;
    bool ours = ReadNodeFile(PathIn(dir, name), text, failure) && MadeBySfDoors(text);
    (ours ? files.ours : files.boards).push_back(name);
  }
  return files;
}

// A file of ours that no longer matches DOOR.SYS would show the door the
// previous caller, so it goes whenever no new one replaces it.
void RemoveOurs(const std::string& dir, const SfDoorsFiles& files) {
  for (const std::string& name : files.ours) std::remove(PathIn(dir, name).c_str());
}

// Where SFDoors.Dat is to go there is something that is no file (a
// directory, a named pipe): the door cannot read it and nothing replaces it.
bool SfDoorsPlaceTaken(const std::string& dir, const std::vector<std::string>& others) {
  for (const std::string& name : others) {
    if (name != sfDoorsName) continue;
    Say(SafeExcerpt(PathIn(dir, name)) + ": " + NotAFileReason(PathIn(dir, name)) +
        ": the door cannot read it, and it is not replaced; remove it");
    return true;
  }
  return false;
}

// The DOOR.SYS the door reads, or why there is none.
bool FindDoorSys(const std::string& dir, const std::vector<std::string>& names,
                 const std::vector<std::string>& others, std::string& doorSys) {
  doorSys = DoorsChoice(doorSysName, names);
  if (!doorSys.empty()) return true;
  if (others.empty()) {
    Say(SafeExcerpt(PathIn(dir, doorSysName)) +
        ": no DOOR.SYS in any name case: run kelvo-sfdoors after the board's DOOR.SYS for this "
        "caller is there (the wrapper links it in)");
  } else {
    std::string path = PathIn(dir, others.front());
    Say(SafeExcerpt(path) + ": " + NotAFileReason(path) +
        ": the door reads only a regular file or a link to one; put the DOOR.SYS the board "
        "wrote for this caller there");
  }
  return false;
}

// A DOOR32.SYS beside DOOR.SYS says whether the caller is on a line, as
// the door reads it; false, said, when it cannot be read.
bool ReadDoor32Sys(const std::string& dir, DoorSysCaller& caller) {
  std::vector<std::string> names;
  int error = 0;
  if (!NamesLike(dir, door32SysName, names, error)) return true;
  std::string name = DoorsChoice(door32SysName, names);
  if (name.empty()) return true;
  std::string path = PathIn(dir, name), text, failure;
  if (!ReadNodeFile(path, text, failure)) {
    Say(SafeExcerpt(path) + ": " + failure);
    return false;
  }
  DoorSysProblem problem;
  if (!ApplyDoor32Sys(text, caller, problem)) {
    Say(SafeExcerpt(path) + " line " + std::to_string(problem.line) + ": " + problem.reason +
        ": look at the DOOR32.SYS the board writes for this door");
    return false;
  }
  return true;
}

int MakeSfDoors(const std::string& dir) {
  std::vector<std::string> sfDoorsNames, sfDoorsOthers, doorSysNames, doorSysOthers;
  int error = 0;
  if (!NamesLike(dir, sfDoorsName, sfDoorsNames, error, &sfDoorsOthers) ||
      !NamesLike(dir, doorSysName, doorSysNames, error, &doorSysOthers)) {
    Say(SafeExcerpt(dir) + ": " + std::strerror(error));
    return exitDoorSys;
  }
  SfDoorsFiles files = SortSfDoorsFiles(dir, sfDoorsNames);
  std::string doorSys = DoorsChoice(doorSysName, doorSysNames);

  if (!files.boards.empty()) {
    RemoveOurs(dir, files);
    for (const std::string& name : files.boards) {
      if (!doorSys.empty() && ChangedBefore(PathIn(dir, name), PathIn(dir, doorSys))) {
        Say(SafeExcerpt(PathIn(dir, name)) + " is older than " + SafeExcerpt(doorSys) +
            ": left alone, but it is not this caller's; remove it or have the board write it");
        return exitStaleBoardFile;
      }
    }
    return exitDone;
  }
  if (SfDoorsPlaceTaken(dir, sfDoorsOthers)) {
    RemoveOurs(dir, files);
    return exitNotWritten;
  }

  if (!FindDoorSys(dir, doorSysNames, doorSysOthers, doorSys)) {
    RemoveOurs(dir, files);
    return exitDoorSys;
  }
  std::string path = PathIn(dir, doorSys), text, failure;
  if (!ReadNodeFile(path, text, failure)) {
    RemoveOurs(dir, files);
    Say(SafeExcerpt(path) + ": " + failure);
    return exitDoorSys;
  }
  DoorSysCaller caller;
  DoorSysProblem problem;
  if (!ReadDoorSysText(text, caller, problem)) {
    RemoveOurs(dir, files);
    Say(SafeExcerpt(path) + " line " + std::to_string(problem.line) + ": " + problem.reason +
        doorSysLayout);
    return exitDoorSys;
  }
  if (!ReadDoor32Sys(dir, caller)) {
    RemoveOurs(dir, files);
    return exitDoorSys;
  }

  if (!ReplaceFile(dir, sfDoorsName, SfDoorsText(caller), failure)) {
    RemoveOurs(dir, files);
    Say(failure);
    return exitNotWritten;
  }
  for (const std::string& name : files.ours) {
    if (name != sfDoorsName) std::remove(PathIn(dir, name).c_str());
  }
  return exitDone;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(usageText, stdout);
      return exitDone;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", program, KELVO_VERSION);
      return exitDone;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      Say("unknown option " + SafeExcerpt(arg));
      std::fputs(usageText, stderr);
      return exitUsage;
    }
    dirs.push_back(arg);
  }
  if (dirs.size() != 1) {
    std::fputs(usageText, stderr);
    return exitUsage;
  }
  return MakeSfDoors(dirs.front());
}
