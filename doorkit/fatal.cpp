// The fatal-error report of session setup: the banner and the error on the
// local console, a dated four-line record appended to the error log, a pause
// and the return to the BBS. Every console write and every operation on the
// log that fails ends the program with a run-time error of its DOS code.
#include "doorkit/fatal.h"

#include <string>

#include "doorkit/util.h"
#include "platform/platform.h"

FatalErrorTexts fatalErrorTexts;

namespace {

enum MessageKind : uint8_t {
  messageNone,      // the code has no message and writes no record
  messageFixed,     // the text before alone
  messageWithText,  // the text before, the report's text, the text after
};

struct MessageRow {
  uint8_t code;
  MessageKind kind;
  const char* before;
  const char* after;
};

// One row per code, in the order of the codes; code 0 has no message.
constexpr MessageRow messageTable[] = {
    {0, messageNone, "", ""},
    {fatalTooManyArguments, messageFixed, "Too many command line arguments.", ""},
    {fatalBadArgument, messageFixed, "Unknown or incorrect argument on command line.", ""},
    {fatalFormatNotSupported, messageWithText, "", " file format not supported yet."},
    {fatalDropFileMissing, messageWithText, "Unable to find ",
     ".  Check implementation or notify Sysop."},
    {fatalDropFileError, messageWithText, "Error in ", ".  Check implementation."},
    {fatalNoMessage6, messageNone, "", ""},
    {fatalDuplicate, messageFixed, "Duplicate directives.", ""},
    {fatalBadHallOfFamePath, messageFixed, "Path/Filename for Hall of Fame is not valid.", ""},
    {fatalBadPath, messageWithText, "", " is not a valid path."},
    {fatalBadPortSettings, messageWithText, "Invalid port setting(s) in ", "."},
    {fatalBadHallOfFameNumber, messageFixed, "Invalid or missing numeric in /X:nn.", ""},
    {fatalHallOfFameLimitRange, messageFixed, "Hall of Fame limit out of range, must be in 1-19.",
     ""},
    {fatalBadComNumber, messageFixed, "Invalid or missing value in /C:n.  'n' should be 1-4", ""},
    {fatalNoMessage14, messageNone, "", ""},
    {fatalNoMessage15, messageNone, "", ""},
    {fatalLocalWithPort, messageFixed, "/L can not be used with either /C or /I", ""},
    {fatalBadIrqFormat, messageFixed, "Invalid format in /I:i:nnnn.", ""},
    {fatalBadPortAddress, messageWithText, "",
     " is not a valid Hexadecimal address in /I statement."},
    {fatalBadTimeArg, messageFixed, "Invalid numeric in /A:x.", ""},
    {fatalTimeArgTooSmall, messageFixed, "/A timeleft should be at least 5.", ""},
    {fatalDataFileError, messageFixed,
     "Error reading data file, check documentation for proper switch.", ""},
};
static_assert(sizeof messageTable / sizeof messageTable[0] == fatalCodes, "a row for each code");

constexpr bool RowsInCodeOrder() {
  for (uint8_t code = 0; code < fatalCodes; ++code) {
    if (messageTable[code].code != code) return false;
  }
  return true;
}
static_assert(RowsInCodeOrder(), "messageTable is indexed by the code");

constexpr size_t messageMax = 255;
constexpr uint16_t pauseMs = 5000;

// The wording of the kit's maker.
constexpr const char* noticeLines[3] = {
    "Kelvo door kit.",
    "Session setup and error report for BBS doors.",
    "Provided as is, without warranty of any kind.",
};

FatalReportHook fatalReportHook = nullptr;

// The log between its opening and its close, and the code of the report.
DosHandle errorLog = -1;
uint8_t reportCode = 0;

// False when the code has no message.
bool BuildMessage(FatalCode code, std::string_view text, std::string& message) {
  if (code >= fatalCodes) return false;
  const MessageRow& row = messageTable[code];
  switch (row.kind) {
    case messageNone:
      return false;
    case messageFixed:
      message = row.before;
      break;
    case messageWithText:
      message = std::string(row.before) + std::string(text) + row.after;
      break;
  }
  message = Cut(message, messageMax);
  return true;
}

void OpenErrorLog() {
  const std::string& name = fatalErrorTexts.errorLogName;
  int status = FileExists(name) ? DosOpenAppend(name, errorLog) : DosCreateNew(name, errorLog);
  // Another node's report may have made the log since it was looked for:
  // appending keeps that node's record where a create would empty it. A
  // read-only log ends here too, with access denied.
  if (status == dosFileExists) status = DosOpenAppend(name, errorLog);
  if (status != dosOk) RunTimeError(status);
}

void CloseErrorLog() {
  if (int status = DosClose(errorLog); status != dosOk) RunTimeError(status);
  errorLog = -1;
}

// The time is read before the date. The record goes to the log in one write,
// so that the records of two nodes failing at the same moment never mix; the
// message reaches the console after it, so that a console that fails there
// leaves a whole record rather than its first two lines.
void WriteAbnormalEnd(const std::string& message) {
  DosTime time;
  DosGetTime(time);
  std::string record = "Abnormal termination of program at" + std::to_string(time.hour) + ":" +
                       std::to_string(time.minute) + ":" + std::to_string(time.second) + "  ";
  DosDate date;
  DosGetDate(date);
  record += std::to_string(date.month) + "/" + std::to_string(date.day) + "/" +
            std::to_string(date.year) + ".\r\n";
  record += "ERROR " + std::to_string(reportCode) + "\r\n";
  record += message + "\r\n\r\n";
  ConsoleFlush();  // a console that failed since the log was opened adds no record
  if (int status = DosWrite(errorLog, record.data(), record.size()); status != dosOk) {
    RunTimeError(status);
  }
  ConsoleWriteLine(message);
}

void WriteBanner() {
  ConsoleWriteLine(fatalErrorTexts.programTitle + " version " + fatalErrorTexts.programVersion +
                   ".");
  for (const char* line : noticeLines) ConsoleWriteLine(line);
  ConsoleWriteLine("");
  ConsoleWriteLine("Abnormal termination of program:");
  ConsoleWriteLine("");
}

void WriteAdvice() {
  ConsoleWriteLine("");
  ConsoleWriteLine("Check " + fatalErrorTexts.docFileName +
                   " for proper installation of this program.");
  ConsoleWriteLine("Report error message to SysOp.");
  ConsoleWriteLine("");
  ConsoleWriteLine("Error saved in " + fatalErrorTexts.errorLogName + ".");
}

}  // namespace

void SetFatalReportHook(FatalReportHook hook) {
  fatalReportHook = hook;
}

void FatalError(FatalCode code, std::string_view text) {
  if (fatalReportHook != nullptr) {
    std::string message;
    if (!BuildMessage(code, text, message)) message.clear();
    fatalReportHook(code, message);
    DosExit(0);
  }
  reportCode = code;
  ConsoleWrite("\x1B[2J");
  ConsoleFlush();  // the console keeps what it is given: a failure is known here
  OpenErrorLog();
  WriteBanner();
  ConsoleWriteLine("ERROR " + std::to_string(code));
  std::string message;
  if (BuildMessage(code, text, message)) WriteAbnormalEnd(message);
  WriteAdvice();
  ConsoleFlush();
  BiosDelay(pauseMs);
  ConsoleWriteLine("Now returning to BBS.");
  CloseErrorLog();
  DosExit(0);
}
