// The door's own readers and decision run on the machine in inspection: the
// announcer's files, InitDoor on SFDoors.Dat with its fatal report caught
// rather than logged, and each COM port's line opened and closed as the
// door would open it.
#include "companions/check/node_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
#include "platform/dos/dos_names.h"
#include "platform/dos/file_system.h"
#include "platform/host/settings/plain/door32_sys.h"
#include "platform/host/settings/plain/quoted_text.h"
#include "platform/inspection.h"
#include "platform/platform.h"

namespace {

constexpr int countLine = 16;
constexpr size_t lineMaxChars = 255;  // what the door's text reader keeps of a line

int problems = 0;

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
  std::string path = HostPathFor(name);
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

bool CheckLogOnCount() {
  FileFacts facts;
  LookAt("DOOR.SYS", facts);
  if (!ReadLogOnCount()) {
    Problem(
        "DOOR.SYS cannot be read: the door says \"Can not find DOOR.SYS.\" and ends with exit "
        "status 1");
    return false;
  }
  int32_t value = 0;
  std::string line;
  if (!DoorLine("DOOR.SYS", countLine, line)) {
    Say("log-on count: DOOR.SYS has no line 16: counts as " + std::to_string(announcer.logOnCount));
  } else if (!TextToInteger(announcer.countText, value)) {
    Say("log-on count: line 16 " + QuotedExcerpt(line) + " is no number: counts as " +
        std::to_string(announcer.logOnCount));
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
}

struct FatalReport {
  FatalCode code;
  std::string message;
};

void ThrowFatalReport(FatalCode code, const std::string& message) {
  throw FatalReport{code, message};
}

// Whether the fatal report's record would reach the error log, tried as the
// door opens it, without writing: the log there opened for appending and
// closed again; else the create, by whether its directory takes a new file.
// dosOk, or the run-time error the door would end in.
int ErrorLogStatus() {
  const std::string& name = fatalErrorTexts.errorLogName;
  std::string path = HostPathFor(name);
  struct stat entry;
  // A log the door's look does not find (a read-only one) is met by its
  // create-new, and appended to after all.
  if (FileExists(name) || stat(path.c_str(), &entry) == 0) {
    DosHandle log = -1;
    int status = DosOpenAppend(name, log);
    if (status == dosOk) DosClose(log);
    return status;
  }
  path = FollowLinks(path);  // a link to make the log at, followed as the door's create follows it
  std::string dir = path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
  struct stat status;
  if (stat(dir.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return dosPathNotFound;
  return access(dir.c_str(), W_OK | X_OK) == 0 ? dosOk : dosAccessDenied;
}

std::string FatalReportEnd() {
  int status = ErrorLogStatus();
  if (status == dosOk) return " (the door's fatal report, recorded in KELVOERR.LOG)";
  std::string error = "Runtime error " + std::to_string(status) + ": " + DosErrorName(status) + ".";
  return " (the door's fatal report; KELVOERR.LOG cannot be written: " +
         std::string(DosErrorName(status)) + ", so the door ends with \"" + error +
         "\" and exit status " + std::to_string(status) + ")";
}

// InitDoor as the milestone call runs it; false when it would end in its
// fatal report (and KELVOERR.LOG, or the run-time error of a log that cannot
// be written).
bool CheckSession() {
  FileFacts facts;
  LookAt("SFDoors.Dat", facts);
  SetFatalReportHook(ThrowFatalReport);
  try {
    InitKelvoDoor();
  } catch (const FatalReport& report) {
    SetFatalReportHook(nullptr);
    Problem("SFDoors.Dat: ERROR " + std::to_string(report.code) +
            (report.message.empty() ? "" : ": " + report.message) + FatalReportEnd());
    return false;
  }
  SetFatalReportHook(nullptr);
  std::string where = doorSession.localOnly ? std::string("a local session: no line is opened")
                                            : "COM" + std::to_string(doorSession.comIndex + 1);
  Say("caller: " + QuotedExcerpt(doorSession.userName) + ", " + where + ", " +
      std::to_string(doorSession.minutesLeft) + " minutes left");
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
  const HostSettings& settings = InspectedSettings();
  std::vector<std::string> door32Said;
  for (int com = 0; com < comPortCount; ++com) {
    const LineWiring& wiring = settings.comWiring[com];
    std::string name = "KELVO_COM" + std::to_string(com + 1);
    std::string text = "COM" + std::to_string(com + 1) + ": " +
                       (settings.comGiven[com] ? ComSettingText(settings, com) : name + " unset") +
                       ": " + DescribeWiring(wiring);
    if (wiring.kind == lineDoor32) {
      Door32Facts door32 = InspectDoor32(com, wiring);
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

void CheckLocalSide() {
  std::string description, failure;
  if (ProbeConsole(description, failure)) {
    Say("console: " + description);
  } else {
    Problem(failure);
  }
  if (ProbeKeyboard(description, failure)) {
    Say("keyboard: " + description);
  } else {
    Problem(failure);
  }
  const HostSettings& settings = InspectedSettings();
  if (settings.hangupFileGiven && settings.hangupFile.empty()) {
    Problem("KELVO_HANGUP_FILE=: " + std::string(emptySettingReason));
  } else if (settings.hangupFileGiven) {
    Say("hang-up file: F9 creates " + SafeExcerpt(settings.hangupFile));
  }
}

std::string CurrentDirectory() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
}

}  // namespace

int CheckNode() {
  StartInspection();
  Say("kelvo " KELVO_VERSION ": the node in " + SafeExcerpt(CurrentDirectory(), 4096));
  bool countRead = CheckLogOnCount();
  CheckConfiguration(countRead);
  bool sessionRead = CheckSession();
  CheckComPorts();
  CheckLine(sessionRead);
  CheckLocalSide();
  if (problems == 0) {
    Say("result: a call on this node runs cleanly");
    return 0;
  }
  Say("result: " + std::to_string(problems) + (problems == 1 ? " problem" : " problems") +
      ": a call on this node would not run cleanly");
  return 1;
}
