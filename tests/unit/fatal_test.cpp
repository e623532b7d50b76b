// The fatal report: its console text, the four-line record in the error log,
// the pause, and the run-time errors of a log that cannot be written.
#include "doorkit/fatal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "platform/scripted/scripted.h"
#include "support/door_test.h"
#include "support/file_kinds.h"

namespace {

namespace fs = std::filesystem;

// What the console shows ahead of the ERROR line, from the clear-screen sequence on. Tests compare
// the whole console with it, so a changed word or line end in the report has to be changed here
// too.
const std::string banner =
    "\x1B[2J"
    "Kelvo version " KELVO_VERSION
    ".\r\n"
    "Kelvo door kit.\r\n"
    "Session setup and error report for BBS doors.\r\n"
    "Provided as is, without warranty of any kind.\r\n"
    "\r\n"
    "Abnormal termination of program:\r\n"
    "\r\n";

// Closes each completed report, even one whose code has no message and leaves the log empty. The
// two file names are those StartCase sets; a test that renames the log has to look for its own
// line.
const std::string advice =
    "\r\n"
    "Check BBSNOTES.DOC for proper installation of this program.\r\n"
    "Report error message to SysOp.\r\n"
    "\r\n"
    "Error saved in KELVOERR.LOG.\r\n"
    "Now returning to BBS.\r\n";

// One log record: heading, code, message and an empty line. The heading has the scripted clock's
// starting time and date built in, so a test that sets the clock must spell out its own. "at14"
// without a blank is the expected text.
std::string Record(const std::string& code, const std::string& message) {
  return "Abnormal termination of program at14:5:9  3/7/1991.\r\nERROR " + code + "\r\n" + message +
         "\r\n\r\n";
}

class FatalTest : public DoorTest {
 protected:
  // FatalError is given only a code and a text; the file names and the title come from
  // fatalErrorTexts. Setting them here undoes a log name that an earlier case replaced.
  void StartCase() override {
    DoorTest::StartCase();
    fatalErrorTexts = {kelvoIdentity.docFileName, kelvoIdentity.errorLogName,
                       kelvoIdentity.programTitle, kelvoIdentity.programVersion};
  }

  // Returns the exit code the run ended with: 0 for a completed report, otherwise the run-time
  // error that stopped it, not the fatal code. The plain number lets a table pass codes such as 6
  // or 255 that have no message.
  int Report(uint8_t code, std::string_view text) {
    return scripted::Run([&] { FatalError(static_cast<FatalCode>(code), text); });
  }
};

TEST_F(FatalTest, ReportOnTheConsoleAndInTheLog) {
  EXPECT_EQ(Report(4, "SFDoors.Dat"), 0);
  const std::string message = "Unable to find SFDoors.Dat.  Check implementation or notify Sysop.";
  EXPECT_EQ(scripted::Console(), banner + "ERROR 4\r\n" + message + "\r\n" + advice);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), Record("4", message));
  // The pause is five seconds, counted by the scripted platform.
  EXPECT_EQ(scripted::WaitedMicroseconds(), 5000000u);
}

// The text goes into the message unchanged, so the blank ending "XBBS " gives two blanks in a row.
// Code 2 ignores its text.
TEST_F(FatalTest, EveryCodeAndItsMessage) {
  struct Case {
    uint8_t code;
    std::string text;
    const char* message;  // nullptr: no message and no record
  } cases[] = {
      {0, "X", nullptr},
      {1, "X", "Too many command line arguments."},
      {2, "", "Unknown or incorrect argument on command line."},
      {2, "ignored", "Unknown or incorrect argument on command line."},
      {3, "XBBS ", "XBBS  file format not supported yet."},
      {4, "C:\\BBS\\SFDoors.Dat",
       "Unable to find C:\\BBS\\SFDoors.Dat.  Check implementation or notify Sysop."},
      {5, "SFDoors.Dat", "Error in SFDoors.Dat.  Check implementation."},
      {6, "X", nullptr},
      {7, "", "Duplicate directives."},
      {8, "", "Path/Filename for Hall of Fame is not valid."},
      {9, "C:\\NONE\\", "C:\\NONE\\ is not a valid path."},
      {10, "PORTS.CFG", "Invalid port setting(s) in PORTS.CFG."},
      {11, "", "Invalid or missing numeric in /X:nn."},
      {12, "", "Hall of Fame limit out of range, must be in 1-19."},
      {13, "", "Invalid or missing value in /C:n.  'n' should be 1-4"},
      {14, "X", nullptr},
      {15, "X", nullptr},
      {16, "", "/L can not be used with either /C or /I"},
      {17, "", "Invalid format in /I:i:nnnn."},
      {18, "02G8", "02G8 is not a valid Hexadecimal address in /I statement."},
      {19, "", "Invalid numeric in /A:x."},
      {20, "", "/A timeleft should be at least 5."},
      {21, "", "Error reading data file, check documentation for proper switch."},
      {22, "X", nullptr},
      {255, "X", nullptr},
  };
  for (const Case& c : cases) {
    // Reports append to the log, so without a new start each row would also find the records of
    // the rows before it.
    StartCase();
    EXPECT_EQ(Report(c.code, c.text), 0) << int{c.code};
    std::string code = std::to_string(c.code);
    std::string shown =
        c.message ? "ERROR " + code + "\r\n" + c.message + "\r\n" : "ERROR " + code + "\r\n";
    EXPECT_EQ(scripted::Console(), banner + shown + advice) << int{c.code};
    // A code without a message still creates the log, only with nothing in it.
    EXPECT_TRUE(scripted::FileIsThere("KELVOERR.LOG")) << int{c.code};
    EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), c.message ? Record(code, c.message) : "")
        << int{c.code};
  }
}

TEST_F(FatalTest, MessageIsCutTo255Characters) {
  std::string name(300, 'N');
  EXPECT_EQ(Report(4, name), 0);
  // "Unable to find " takes 15 of the 255 characters, so 240 of the 300 N's remain and the closing
  // advice of the sentence is lost. The line end is added after the cut.
  std::string message = ("Unable to find " + name).substr(0, 255);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), Record("4", message));
  EXPECT_NE(scripted::Console().find("\r\n" + message + "\r\n"), std::string::npos);
}

// The date is given as year, month, day and printed as month/day/year: {1991, 3, 7} becomes
// 3/7/1991. The fourth number of the time, 99 in the second row, is not printed.
TEST_F(FatalTest, TimeAndDateWithoutLeadingZeros) {
  struct Case {
    DosTime time;
    DosDate date;
    std::string line;
  } cases[] = {
      {{14, 5, 9, 0}, {1991, 3, 7}, "Abnormal termination of program at14:5:9  3/7/1991."},
      {{0, 0, 0, 99}, {2000, 1, 1}, "Abnormal termination of program at0:0:0  1/1/2000."},
      {{23, 59, 59, 0}, {2024, 12, 31}, "Abnormal termination of program at23:59:59  12/31/2024."},
  };
  for (const Case& c : cases) {
    StartCase();
    scripted::SetTime(c.time);
    scripted::SetDate(c.date);
    EXPECT_EQ(Report(7, ""), 0);
    EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"),
              c.line + "\r\nERROR 7\r\nDuplicate directives.\r\n\r\n");
  }
}

TEST_F(FatalTest, SecondReportAppendsAfterTheFirst) {
  EXPECT_EQ(Report(7, ""), 0);
  scripted::ClearConsole();
  // Only the time moves on, so the second heading shows 15:30:0 with the same date.
  scripted::SetTime({15, 30, 0, 0});
  EXPECT_EQ(Report(2, ""), 0);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"),
            Record("7", "Duplicate directives.") +
                "Abnormal termination of program at15:30:0  3/7/1991.\r\nERROR 2\r\n"
                "Unknown or incorrect argument on command line.\r\n\r\n");
}

// The log is found case-insensitively, and may lie in another directory.
TEST_F(FatalTest, LogNameIsADosName) {
  fs::create_directory("LOGS");
  scripted::WriteFile("LOGS/kelvoerr.log", "OLD\r\n");
  fatalErrorTexts.errorLogName = "LOGS\\KELVOERR.LOG";
  EXPECT_EQ(Report(7, ""), 0);
  EXPECT_EQ(scripted::ReadFile("LOGS/kelvoerr.log"),
            "OLD\r\n" + Record("7", "Duplicate directives."));
  // The console names the log as it was set, not as the file is spelled on disk.
  EXPECT_NE(scripted::Console().find("Error saved in LOGS\\KELVOERR.LOG.\r\n"), std::string::npos);
}

TEST_F(FatalTest, ReadOnlyLogEndsWithError5AndStaysUnchanged) {
  scripted::WriteFile("KELVOERR.LOG", "OLD\r\n");
  fs::permissions("KELVOERR.LOG",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Report(4, "SFDoors.Dat"), 5);
  EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), "OLD\r\n");
  const std::string& console = scripted::Console();
  // The screen is cleared before the log is opened and the title is printed after it, so a log
  // that cannot be opened leaves the first without the second.
  EXPECT_EQ(console.substr(0, 4), "\x1B[2J");
  EXPECT_EQ(console.find("Kelvo version"), std::string::npos);
  // The search minds case: this is the run-time error's own text, not an "ERROR" line of the
  // report.
  EXPECT_NE(console.find("error 5"), std::string::npos);
}

// What stands at the log's name decides between a new log, an appended one
// and error 5: only a regular file (or a link to one, or to where one may be
// made) takes the record.
TEST_F(FatalTest, WhatStandsAtTheLogsName) {
  const std::string record = Record("7", "Duplicate directives.");
  struct Case {
    const char* what;
    std::function<void()> make;
    int exitCode;
    const char* file;  // where the record goes; "" for none
    std::string holds;
    // An empty reason means that the case can be made here.
    std::string (*unavailable)();  // why the system cannot make the case, or nullptr
  } cases[] = {
      {"a directory", [] { fs::create_directory("KELVOERR.LOG"); }, 5, "", "", nullptr},
      {"a directory beside a file of another case",
       [] {
         // The directory has the name exactly as asked for, yet the record must go to the file
         // that differs in case.
         fs::create_directory("KELVOERR.LOG");
         scripted::WriteFile("kelvoerr.log", "OLD\r\n");
       },
       0, "kelvoerr.log", "OLD\r\n" + record, CaseSensitiveHere},
      {"a link to a file",
       [] {
         scripted::WriteFile("shared.log", "OLD\r\n");
         fs::create_symlink("shared.log", "KELVOERR.LOG");
       },
       0, "shared.log", "OLD\r\n" + record, SymbolicLinksHere},
      {"a link to a name not there yet", [] { fs::create_symlink("shared.log", "KELVOERR.LOG"); },
       0, "shared.log", record, SymbolicLinksHere},
  };
  // Cases this system cannot make are gathered and reported after the loop; a skip inside it would
  // return at once and drop the remaining rows.
  std::string leftOut;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the previous row's entries: the last row's create_symlink would throw if the
    // link before it were still there.
    StartCase();
    if (std::string why = c.unavailable != nullptr ? c.unavailable() : ""; !why.empty()) {
      leftOut += std::string(leftOut.empty() ? "" : "; ") + c.what + ": " + why;
      continue;
    }
    c.make();
    EXPECT_EQ(Report(7, ""), c.exitCode);
    if (*c.file != '\0') {
      EXPECT_EQ(scripted::ReadFile(c.file), c.holds);
    }
    if (c.exitCode != 0) {
      // The failed report must not have replaced the directory.
      EXPECT_TRUE(fs::is_directory("KELVOERR.LOG"));
    }
  }
  if (!leftOut.empty()) GTEST_SKIP() << "left out: " << leftOut;
}

TEST_F(FatalTest, LogInAMissingDirectoryEndsWithError3) {
  fatalErrorTexts.errorLogName = "NODIR\\KELVOERR.LOG";
  EXPECT_EQ(Report(4, "SFDoors.Dat"), 3);
  // The missing directory is not created for the log's sake.
  EXPECT_FALSE(scripted::FileIsThere("NODIR"));
  EXPECT_EQ(scripted::Console().find("Kelvo version"), std::string::npos);
}

// /dev/full can be opened but fails each write for lack of space. The title and the ERROR line
// therefore appear, and the run ends at the log before the message reaches the console.
TEST_F(FatalTest, FullDiskEndsWithError101AfterTheErrorLine) {
  if (std::string why = MakeSymbolicLink("/dev/full", "KELVOERR.LOG"); !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_EQ(Report(4, "SFDoors.Dat"), 101);
  const std::string& console = scripted::Console();
  EXPECT_NE(console.find("ERROR 4\r\n"), std::string::npos);
  EXPECT_EQ(console.find("Unable to find"), std::string::npos);
  EXPECT_EQ(console.find("Now returning to BBS."), std::string::npos);
}

// At once, or only when the console writes what it was given (the host's
// console keeps the door's writes until a flush): either way the report ends
// with 101 before it touches the log, which is neither created nor added to.
TEST_F(FatalTest, ConsoleThatCannotBeWrittenEndsWithError101) {
  // A failure held back until the flush is seen in time only if the console is flushed before the
  // log is opened.
  for (bool atFlush : {false, true}) {
    for (bool logThere : {false, true}) {
      SCOPED_TRACE(std::string(atFlush ? "failing at the flush" : "failing at once") +
                   (logThere ? ", an older log" : ""));
      StartCase();
      if (logThere) scripted::WriteFile("KELVOERR.LOG", Record("5", "older"));
      if (atFlush) {
        scripted::FailConsoleAtFlush(true);
      } else {
        scripted::FailConsoleWrites(true);
      }
      EXPECT_EQ(Report(4, "SFDoors.Dat"), 101);
      // An older log must still be there, and where there was none, none may appear.
      EXPECT_EQ(scripted::FileIsThere("KELVOERR.LOG"), logThere);
      if (logThere) {
        EXPECT_EQ(scripted::ReadFile("KELVOERR.LOG"), Record("5", "older"));
      }
    }
  }
}

}  // namespace
