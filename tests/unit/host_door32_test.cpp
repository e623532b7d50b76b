// DOOR32.SYS as the boards write it, and the line the door takes from it.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/settings/plain/door32_sys.h"

namespace {

TEST(HostDoor32, LinesAsBoardsWriteThem) {
  struct Case {
    const char* what;
    std::string text;
    std::string kind, handle;
    int lines;
  } cases[] = {
      {"CR LF", "2\r\n5\r\n", "2", "5", 2},
      {"LF", "2\n5\n", "2", "5", 2},
      {"lone CR", "1\r7\r", "1", "7", 2},
      {"blanks around", " 2 \t\r\n  12\r\n", "2", "12", 2},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "2\r\n5\r\n",
       "2", "5", 2},
      {"Ctrl-Z after line 1",
       "2\r\n\x1A"
       "5\r\n",
       "2", "", 1},
      {"one line, no end", "0", "0", "", 1},
      {"line 3, the baud", "2\n5\n 38400 \nBBS\n", "2", "5", 3},
      {"empty", "", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Door32Sys file = ReadDoor32Text(c.text);
    EXPECT_EQ(file.kindText, c.kind);
    EXPECT_EQ(file.handleText, c.handle);
    EXPECT_EQ(file.lines, c.lines);
  }
}

TEST(HostDoor32, TheLineEachBoardMeans) {
  struct Case {
    const char* what;
    std::string text;
    Door32Handle handle;
    bool telnet;
    LineKind kind;
    int fd;
    std::string problem;  // empty: the line is named
  } cases[] = {
      {"Synchronet socket I/O: a decoded socket", "2\n7\n", {true, true}, false, lineFd, 7, ""},
      {"Magicka: the raw telnet socket, telnet:door32",
       "2\r\n9\r\n",
       {true, true},
       true,
       lineFd,
       9,
       ""},
      {"a serial line by descriptor", "1\n4\n", {true, false}, false, lineFd, 4, ""},
      {"kind 1 on a socket", "1\n4\n", {true, true}, false, lineFd, 4, ""},
      {"Synchronet standard I/O: 0, -1", "0\n-1\n", {}, false, lineStdio, -1, ""},
      {"WWIV on Unix: 0", "0\n0\n", {}, false, lineStdio, -1, ""},
      {"kind 0 with no line 2", "0\n", {}, false, lineStdio, -1, ""},
      {"Mystic on Unix: standard output", "2\n1\n", {true, false}, false, lineStdio, -1, ""},
      {"Mystic on Unix: standard input", "1\n0\n", {true, false}, false, lineStdio, -1, ""},
      {"ENiGMA before its fix: 2, -1",
       "2\n-1\n",
       {},
       false,
       lineInvalid,
       -1,
       "line 2: -1 is no descriptor, and line 1 says 2 (a telnet socket)"},
      {"kind 2 on a terminal",
       "2\n5\n",
       {true, false},
       false,
       lineInvalid,
       -1,
       "line 2: 5 is not a socket, and line 1 says 2 (a telnet socket)"},
      {"not open",
       "2\n77\n",
       {false, false},
       false,
       lineInvalid,
       -1,
       "line 2: 77 is not an open descriptor"},
      {"a word for a handle",
       "1\nCOM1\n",
       {},
       false,
       lineInvalid,
       -1,
       "line 2: COM1 is no descriptor number, and line 1 says 1 (serial)"},
      {"no line 2",
       "2\n",
       {},
       false,
       lineInvalid,
       -1,
       "line 2: (empty) is no descriptor number, and line 1 says 2 (a telnet socket)"},
      {"kind 3",
       "3\n5\n",
       {true, true},
       false,
       lineInvalid,
       -1,
       "line 1: 3 is no kind of line (0 local, 1 serial, 2 telnet)"},
      {"a word for a kind",
       "telnet\n5\n",
       {true, true},
       false,
       lineInvalid,
       -1,
       "line 1: telnet is no kind of line (0 local, 1 serial, 2 telnet)"},
      {"empty file",
       "",
       {},
       false,
       lineInvalid,
       -1,
       "line 1: (empty) is no kind of line (0 local, 1 serial, 2 telnet)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Door32Sys file = ReadDoor32Text(c.text);
    LineWiring wiring;
    Door32Problem problem;
    bool named = Door32Wiring(file, c.handle, c.telnet, wiring, problem);
    EXPECT_EQ(named, c.problem.empty());
    if (named) {
      EXPECT_EQ(wiring.kind, c.kind);
      EXPECT_EQ(wiring.telnet, c.telnet);
      if (c.kind == lineFd) {
        EXPECT_EQ(wiring.fd, c.fd);
      }
    } else {
      EXPECT_EQ(Door32ProblemText(problem), c.problem);
    }
  }
}

TEST(HostDoor32, TheHandleLooked) {
  EXPECT_EQ(Door32HandleNumber(ReadDoor32Text("2\n17\n")), 17);
  EXPECT_EQ(Door32HandleNumber(ReadDoor32Text("2\n-1\n")), -1);
  EXPECT_EQ(Door32HandleNumber(ReadDoor32Text("2\nx\n")), -1);
  EXPECT_EQ(Door32HandleNumber(ReadDoor32Text("2\n99999999999\n")), -1);
}

}  // namespace
