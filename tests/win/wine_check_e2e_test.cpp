// kelvo.exe --check under wine: the node read as the door reads it, through
// the Windows machine's own answers for the line, the console and the
// keyboard; a DOOR32.SYS handle that is no socket of the door's is the
// problem it names, and a clean node says so. A COM port by name is opened
// and closed again, and one the machine lacks is the problem.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/kelvo_process.h"
#include "tests/e2e/remote_caller.h"
#include "tests/win/wine_board.h"

namespace {

class WineCheck : public e2e::NodeTest {};

TEST_F(WineCheck, SaysWhatACallWouldDo) {
  node = e2e::MakeRemoteNode(e2e::minorCount);
  e2e::NodeFiles files = e2e::ReadNodeDirectory(node);
  e2e::RemoveNodeDirectory(node);
  files["DOOR32.SYS"] = "2\r\n77777\r\n38400\r\n";
  node = e2e::MakeNodeDirectory(files);
  e2e::WineProgram check =
      e2e::StartUnderWine(KELVO_WIN_KELVO, {"--check"}, node, {{"KELVO_COM1", "door32"}});
  e2e::WineRun run = e2e::WaitUnderWine(check);
  EXPECT_EQ(run.end.exitCode, 1) << run.output << run.errors;
  EXPECT_NE(run.output.find("decision: 500 is a minor milestone"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("problem: KELVO_COM1=door32: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("DOOR32.SYS line 2: 77777 is not an open descriptor"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("console: standard output"), std::string::npos) << run.output;

  e2e::PtyComPort port;
  ASSERT_TRUE(port.Open(10));
  check = e2e::StartUnderWine(KELVO_WIN_KELVO, {"--check"}, node, {{"KELVO_COM1", "COM10"}});
  run = e2e::WaitUnderWine(check);
  EXPECT_NE(run.output.find("COM1: KELVO_COM1=COM10: the device COM10"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("line: COM1 opens (opened and closed at once, nothing sent)"),
            std::string::npos)
      << run.output;
  check = e2e::StartUnderWine(KELVO_WIN_KELVO, {"--check"}, node, {{"KELVO_COM1", "COM199"}});
  run = e2e::WaitUnderWine(check);
  EXPECT_NE(run.output.find("problem: KELVO_COM1=COM199: no such COM port"), std::string::npos)
      << run.output;

  e2e::RemoveNodeDirectory(node);
  files.erase("DOOR32.SYS");
  files["DOOR.SYS"] = e2e::SampleNodeFile("DOOR.SYS");  // a local session
  files["SFDoors.Dat"] = e2e::SampleNodeFile("SFDoors.Dat");
  node = e2e::MakeNodeDirectory(files);
  check = e2e::StartUnderWine(KELVO_WIN_KELVO, {"--check"}, node, {{"KELVO_CONSOLE", "none"}});
  run = e2e::WaitUnderWine(check);
  EXPECT_EQ(run.end.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("console: nowhere (none)"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("result: a call on this node runs cleanly"), std::string::npos)
      << run.output;

  // stdio: standard output is the caller's, so the console is nowhere.
  check = e2e::StartUnderWine(KELVO_WIN_KELVO, {"--check"}, node, {{"KELVO_COM1", "stdio"}});
  run = e2e::WaitUnderWine(check);
  EXPECT_NE(run.output.find("console: nowhere: standard output is the caller's line"),
            std::string::npos)
      << run.output;
}

}  // namespace
