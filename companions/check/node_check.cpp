// The door's own readers and decision run on the machine in survey: the
// announcer's files, InitDoor on SFDoors.Dat with its fatal report caught
// rather than logged, and each COM port's line opened and closed as the
// door would open it.
#include "companions/check/node_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "announcer/announcer.h"
#include "announcer/announcer_flow.h"
#include "announcer/kit_identity.h"
#include "companions/check/file_facts.h"
#include "companions/files/file_calls.h"
#include "companions/files/regular_file.h"
#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/util.h"
#include "kelvo_version.h"
#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/machine_survey.h"
#include "platform/platform.h"

namespace {

constexpr int countLine = 16;
constexpr size_t lineMaxChars = 255;  // what the door's text reader keeps of a line

int problems = 0;
bool noMilestone = false;  // the count was decided, and is no milestone

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
}

void Problem(const std::string& what) {
  ++problems;
  Say("problem: " + what);
}

// A drop file that the door reads, as found (its name, or its path when it
// may be elsewhere), and what its bytes are.
void SayFound(const std::string& name, const std::string& found, const FileFacts& facts) {
  std::string text = name + ": found as " + found + ", " + LineEndsText(facts) + ", " +
                     std::to_string(facts.lines.size()) + " lines";
  if (facts.utf8Bom) text += ", a UTF-8 byte-order mark at its start";
  if (facts.ctrlZ) text += ", a Ctrl-Z ends its text";
  Say(text);
}

// The file the door opens for name, and what its bytes are; false when
// there is none. Only a regular file is read, as the door reads only one,
// and no more of it than the door's readers can reach, so a pipe or a device
// under the name can neither hold the check nor fill its memory.
bool LookAt(const char* name, FileFacts& facts) {
  std::string path = SurveyedFileFor(name);
  std::string found = path.substr(path.rfind('/') + 1);
  std::string bytes;
  std::string failure;
  bool cut = false;
  if (!ReadRegularFile(path, bytes, failure, dropFileMaxBytes)) {
    if (bytes.size() > dropFileMaxBytes) {
      bytes.resize(dropFileMaxBytes);
      cut = true;
    } else if (!NotAFileKind(path).empty()) {
      Say(std::string(name) + ": " + found + " is " + failure + ": the door does not read it");
      return false;
    } else if (EntryIsThere(path)) {
      // There, but the door's open fails as this one did (EACCES, ELOOP).
      Say(std::string(name) + ": " + SafeExcerpt(found) + ": " + failure +
          ": the door cannot read it");
      return false;
    } else {
      Say(std::string(name) + ": not found in any name case");
      return false;
    }
  }
  facts = FactsOf(bytes);
  SayFound(name, found, facts);
  if (cut) {
    Say(std::string(name) + ": longer than " + std::to_string(dropFileMaxBytes) +
        " bytes: only its first " + std::to_string(dropFileMaxBytes) + " looked at");
  }
  return true;
}

// Line n of a drop file as the door's text reader reads it, however long the
// lines before it; false when the file ends before it.
bool DoorLine(const char* name, int n, std::string& line) {
  DosTextFile file;
  if (TextOpenRead(file, name) != dosOk) return false;
  bool found = true;
  for (int at = 1; at <= n && found; ++at) {
    found = !TextEof(file) && TextReadLine(file, line, lineMaxChars) == dosOk;
  }
  TextClose(file);
  return found;
}

// The sample DOOR.SYS of a caller on COM1 at a minor milestone, as
// installed beside this kelvo (PREFIX/bin/kelvo, PREFIX/share/doc/kelvo),
// else where the Debian package puts it.
std::string SampleDoorSysPath() {
  const std::string sample = "/share/doc/kelvo/examples/remote-minor/DOOR.SYS";
  std::string prefix = LinkTarget("/proc/self/exe");
  for (int up = 0; up < 2 && !prefix.empty(); ++up) prefix.erase(prefix.rfind('/'));
  struct stat status;
  for (const std::string& path : {prefix + sample, "/usr" + sample, "/usr/local" + sample}) {
    if (stat(path.c_str(), &status) == 0) return path;
  }
  return "/usr" + sample;
}

// A node directory between calls holds no drop file: the wrapper links the
// board's DOOR.SYS in at each call. That is said once, with how to try the
// node, rather than as each file not found.
void SayNoDropFileYet() {
  Say("drop files: no DOOR.SYS here, as in a node directory between calls: the wrapper "
      "kelvo-node.sh links the board's DOOR.SYS in at each call, and kelvo-sfdoors writes "
      "SFDoors.Dat from it");
  Say("to try this node with a sample caller on COM1: ln -sf " + SafeExcerpt(SampleDoorSysPath()) +
      " . && kelvo-sfdoors . && KELVO_COM1=LINE kelvo --check, with LINE as the door entry "
      "gives it; the wrapper replaces the link at the next call");
}

// A regular file (or a link to one) under name in any case, as the door
// would open it; its bytes, as far as the door reads.
bool Present(const char* name, std::string& bytes) {
  std::string failure;
  return ReadRegularFile(SurveyedFileFor(name), bytes, failure, dropFileMaxBytes);
}

// The node as the wrapper leaves it after a call: the board's DOOR.SYS gone
// (a link to a file the board has removed, or nothing), and at most the
// SFDoors.Dat that kelvo-sfdoors wrote, which carries its mark on line 8
// (companions/sfdoors/sfdoors_dat.h).
bool BetweenCalls() {
  std::string bytes;
  if (Present("DOOR.SYS", bytes)) return false;
  if (!Present("SFDoors.Dat", bytes)) return true;
  std::vector<std::string> lines = FactsOf(bytes).lines;
  return lines.size() >= 8 && lines[7] == "kelvo-sfdoors";
}

bool CheckLogOnCount(bool betweenCalls) {
  if (betweenCalls) {
    SayNoDropFileYet();
    Problem(
        "no DOOR.SYS yet: the door says \"Can not find DOOR.SYS.\" and ends with exit status 1");
    return false;
  }
  FileFacts facts;
  LookAt("DOOR.SYS", facts);
  if (!ReadLogOnCount()) {
    Problem(
        "DOOR.SYS cannot be read: the door says \"Can not find DOOR.SYS.\" and ends with exit "
        "status 1");
    return false;
  }
  // The door's own rule, kept: a count it cannot read is 100000, so every
  // caller gets the same screen; --check calls that a problem.
  const std::string everyCall = ": the door counts every call as " +
                                std::to_string(announcer.logOnCount) +
                                " log-ons; line 16 is the caller's total log-ons";
  int32_t value = 0;
  std::string line;
  if (!DoorLine("DOOR.SYS", countLine, line)) {
    Say("log-on count: DOOR.SYS has no line 16: counts as " + std::to_string(announcer.logOnCount));
    Problem("DOOR.SYS has " + std::to_string(facts.lines.size()) + " lines, no line 16" +
            everyCall + ": set the board to write the whole DOOR.SYS (52 lines)");
  } else if (!TextToInteger(announcer.countText, value)) {
    Say("log-on count: line 16 " + QuotedExcerpt(line) + " is no number: counts as " +
        std::to_string(announcer.logOnCount));
    Problem("DOOR.SYS line 16 " + QuotedExcerpt(line) + " is no number" + everyCall + ", a number");
  } else {
    Say("log-on count: " + std::to_string(announcer.logOnCount) + " (line 16 " +
        QuotedExcerpt(line) + ", shown as " + QuotedExcerpt(announcer.countText) + ")");
  }
  return true;
}

// How interval line n (1 minor, 2 major) came to its value.
void SayIntervalLine(int n, const FileFacts& facts, uint16_t fileLines, const std::string& held) {
  bool first = (n == 1) != announcer.intervalsSwapped;
  int32_t value = first ? announcer.minorInterval : announcer.majorInterval;
  std::string text = "ZAKELVO.CFG line " + std::to_string(n) + ": ";
  int32_t converted = 0;
  if (fileLines < n) {
    text += "not in the file: the default " + std::to_string(value);
  } else {
    const std::string& whole =
        facts.lines.size() >= static_cast<size_t>(n) ? facts.lines[n - 1] : held;
    // Shown as far as the door keeps it and one more character, so that
    // what the cut leaves out can be seen.
    text += QuotedExcerpt(whole, std::max(excerptMaxChars, held.size() + 1));
    if (whole.size() > held.size()) {
      text += ", cut at " + std::to_string(held.size()) + " characters,";
    }
    if (TextToInteger(announcer.configLines[n], converted)) {
      text += " gives " + std::to_string(value);
    } else {
      text += " is no number: the default " + std::to_string(value);
    }
  }
  if (value == 0) text += " (0 never hits)";
  Say(text);
}

void CheckConfiguration(bool countRead) {
  FileFacts facts;
  LookAt("ZAKELVO.CFG", facts);
  if (!ReadConfigurationLines()) {
    Problem(
        "ZAKELVO.CFG cannot be read: the door says \"Can not find ZAKELVO.CFG.\" and ends with "
        "exit status 1");
    return;
  }
  uint16_t fileLines = announcer.configLineCount;
  std::string held[3] = {"", announcer.configLines[1], announcer.configLines[2]};
  ApplyConfigDefaults();
  DecideMilestone();
  SayIntervalLine(1, facts, fileLines, held[1]);
  SayIntervalLine(2, facts, fileLines, held[2]);
  std::string text = "intervals: minor " + std::to_string(announcer.minorInterval) + ", major " +
                     std::to_string(announcer.majorInterval);
  if (announcer.intervalsSwapped) text += " (line 1 was larger than line 2: the two exchanged)";
  Say(text);
  if (!countRead) return;
  const char* decision = announcer.majorHit   ? "a major milestone: the screen is shown"
                         : announcer.minorHit ? "a minor milestone: the screen is shown"
                                              : "no milestone: the door ends at once, silently";
  Say("decision: " + std::to_string(announcer.logOnCount) + " is " + decision);
  noMilestone = !announcer.majorHit && !announcer.minorHit;
}

struct FatalReport {
  FatalCode code;
  std::string message;
};

void ThrowFatalReport(FatalCode code, const std::string& message) {
  throw FatalReport{code, message};
}

// The directory in which a file at path would be made.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Whether dir takes a new file, as a create there would find: no directory
// to make it in, or one that refuses it; why holds the reason when not.
enum class NewFile { takes, noDirectory, refused };
NewFile NewFileIn(const std::string& dir, std::string& why) {
  struct stat status;
  if (stat(dir.c_str(), &status) != 0) {
    why = std::strerror(errno);
    return NewFile::noDirectory;
  }
  if (!S_ISDIR(status.st_mode)) {
    why = "not a directory";
    return NewFile::noDirectory;
  }
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    why = std::strerror(errno);
    return NewFile::refused;
  }
  return NewFile::takes;
}

// Whether the fatal report's record would reach the error log, tried as the
// door opens it, without writing: the log there opened for appending and
// closed again; else the create, by whether its directory takes a new file.
// dosOk, or the run-time error the door would end in.
int ErrorLogStatus() {
  const std::string& name = fatalErrorTexts.errorLogName;
  std::string path = SurveyedFileFor(name);
  struct stat entry;
  // A log the door's look does not find (a read-only one) is met by its
  // create-new, and appended to after all.
  if (FileExists(name) || stat(path.c_str(), &entry) == 0) {
    DosHandle log = -1;
    int status = DosOpenAppend(name, log);
    if (status == dosOk) DosClose(log);
    return status;
  }
  // A link to make the log at is followed as the door's create follows it.
  std::string why;
  NewFile made = NewFileIn(DirectoryOf(SurveyedCreatePath(path)), why);
  return made == NewFile::takes         ? dosOk
         : made == NewFile::noDirectory ? dosPathNotFound
                                        : dosAccessDenied;
}

std::string FatalReportEnd() {
  int status = ErrorLogStatus();
  if (status == dosOk) return " (the door's fatal report, recorded in KELVOERR.LOG)";
  std::string error = "Runtime error " + std::to_string(status) + ": " + DosErrorName(status) + ".";
  return " (the door's fatal report; KELVOERR.LOG cannot be written: " +
         std::string(DosErrorName(status)) + ", so the door ends with \"" + error +
         "\" and exit status " + std::to_string(status) + ")";
}

// The minutes left as the kit takes them from SFDoors.Dat line 7, said with
// its rule, so that 43 against the file's 45 is no surprise.
std::string MinutesText() {
  std::string text = std::to_string(doorSession.minutesLeft) + " minutes left";
  std::string line;
  if (!DoorLine("SFDoors.Dat", 7, line)) return text;
  return text + " (line 7 " + QuotedExcerpt(line) +
         ": the door kit keeps 2 minutes back, gives 8 below 10, and at most 50)";
}

// InitDoor as the milestone call runs it; false when it would end in its
// fatal report (and KELVOERR.LOG, or the run-time error of a log that cannot
// be written). A node between calls has no session to look at, which the
// count's check said already.
bool CheckSession(bool betweenCalls) {
  if (betweenCalls) return false;
  FileFacts facts;
  LookAt("SFDoors.Dat", facts);
  SetFatalReportHook(ThrowFatalReport);
  try {
    InitKelvoDoor();
  } catch (const FatalReport& report) {
    SetFatalReportHook(nullptr);
    Problem("SFDoors.Dat: ERROR " + std::to_string(report.code) +
            (report.message.empty() ? "" : ": " + report.message) + FatalReportEnd());
    if (report.code == fatalDropFileMissing) {
      Say("SFDoors.Dat: kelvo-sfdoors writes it from DOOR.SYS, as the wrapper does at each "
          "call: kelvo-sfdoors .");
    }
    return false;
  }
  SetFatalReportHook(nullptr);
  std::string where = doorSession.localOnly ? std::string("a local session: no line is opened")
                                            : "COM" + std::to_string(doorSession.comIndex + 1);
  Say("caller: " + QuotedExcerpt(doorSession.userName) + ", " + where + ", " + MinutesText());
  return true;
}

std::string Door32Text(const Door32Facts& door32) {
  if (!door32.named) return "DOOR32.SYS names no line: " + door32.reason;
  return SafeExcerpt(door32.file) + " (line 1 " + QuotedExcerpt(door32.kind) + ", line 2 " +
         QuotedExcerpt(door32.handle) + "): " + DescribeWiring(door32.wiring);
}

// The DOOR32.SYS that a door32 port read, said as the other drop files are,
// once however many ports read it; a file not read is said in the port's line.
void SayDoor32Sys(const Door32Facts& door32, std::vector<std::string>& said) {
  if (!door32.read) return;
  for (const std::string& file : said) {
    if (file == door32.file) return;
  }
  said.push_back(door32.file);
  SayFound(door32SysName, door32.file, FactsOf(door32.bytes));
}

void CheckComPorts() {
  const HostSettings& settings = SurveyedSettings();
  std::vector<std::string> door32Said;
  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring& wiring = settings.comWiring[com];
    std::string name = "KELVO_COM" + std::to_string(com + 1);
    std::string text = "COM" + std::to_string(com + 1) + ": " +
                       (settings.comGiven[com] ? ComSettingText(settings, com) : name + " unset") +
                       ": " + DescribeWiring(wiring);
    if (wiring.kind == lineDoor32) {
      Door32Facts door32 = SurveyDoor32(com, wiring);
      SayDoor32Sys(door32, door32Said);
      text += ", " + Door32Text(door32);
    }
    Say(text);
    if (wiring.kind == lineInvalid) {
      Problem(ComSettingText(settings, com) + ": " + wiring.reason);
    }
  }
}

void CheckLine(bool sessionRead) {
  if (!sessionRead || doorSession.localOnly) return;
  int com = doorSession.comIndex;
  std::string failure;
  if (ProbeLine(com, failure)) {
    Say("line: COM" + std::to_string(com + 1) + " opens (opened and closed at once, nothing sent)");
  } else {
    Problem(failure);
  }
}

// Why F9 could not create the hang-up file, which the door finds out only
// when F9 is pressed (and then says only in its log): empty when it can.
std::string HangupFileCannotBeMade(const std::string& path) {
  if (EntryIsThere(path)) {
    return access(path.c_str(), W_OK) == 0 ? "" : SafeExcerpt(path) + ": " + std::strerror(errno);
  }
  std::string dir = DirectoryOf(path), why;
  if (NewFileIn(dir, why) == NewFile::takes) return "";
  return "its directory " + SafeExcerpt(dir) + ": " + why;
}

void CheckHangupFile(bool keyboard) {
  const HostSettings& settings = SurveyedSettings();
  if (!settings.hangupFileGiven) return;
  std::string setting = SettingText(settingHangupFile, settings.hangupFile);
  if (settings.hangupFile.empty()) {
    Problem(setting + ": " + std::string(emptySettingReason));
    return;
  }
  Say("hang-up file: F9 creates " + SafeExcerpt(settings.hangupFile));
  if (std::string why = HangupFileCannotBeMade(settings.hangupFile); !why.empty()) {
    Problem(setting + ": F9 could not create it: " + why +
            ": make the directory, writable for the board's user, or name another file");
  }
  if (!keyboard) {
    Problem(setting +
            ": there is no SysOp keyboard, so F9 can never be pressed: set "
            "KELVO_KEYBOARD to the terminal you watch, or leave KELVO_HANGUP_FILE unset");
  }
}

void CheckLocalSide() {
  std::string description, failure;
  if (ProbeConsole(description, failure)) {
    Say("console: " + description);
  } else {
    Problem(failure);
  }
  // A keyboard that cannot be opened is a problem of its own; "none" is
  // how the probe describes having no keyboard.
  bool keyboard = true;
  if (ProbeKeyboard(description, failure)) {
    Say("keyboard: " + description);
    keyboard = description.rfind("none", 0) != 0;
  } else {
    Problem(failure);
  }
  CheckHangupFile(keyboard);
}

std::string CurrentDirectory() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
}

}  // namespace

int CheckNode() {
  StartSurvey();
  Say("kelvo " KELVO_VERSION ": the node in " + SafeExcerpt(CurrentDirectory(), 4096));
  // No drop file at all: the node as the wrapper leaves it between calls.
  bool betweenCalls = BetweenCalls();
  bool countRead = CheckLogOnCount(betweenCalls);
  CheckConfiguration(countRead);
  bool everyCallClean = problems == 0;
  bool sessionRead = CheckSession(betweenCalls);
  CheckComPorts();
  CheckLine(sessionRead);
  CheckLocalSide();
  // A count that is no milestone ends the door at once; what follows the
  // decision was checked for the milestone calls, and the result says so.
  std::string count = std::to_string(announcer.logOnCount);
  if (problems == 0) {
    Say(noMilestone ? "result: a call on this node runs cleanly: " + count +
                          " ends at once, and a milestone, checked too, would run cleanly"
                    : "result: a call on this node runs cleanly");
    return 0;
  }
  std::string counted = std::to_string(problems) + (problems == 1 ? " problem" : " problems");
  Say(noMilestone && everyCallClean
          ? "result: " + counted + ": " + count +
                " ends at once, but a milestone call on this node, checked too, would "
                "not run cleanly"
          : "result: " + counted + ": a call on this node would not run cleanly");
  return 1;
}
