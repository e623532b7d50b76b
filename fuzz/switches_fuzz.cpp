// InitDoor's switch dispatch over any switch list: every handler, refusal and
// settlement, next to a drop file of each kind. The input is the list, one
// switch a line. Path separators and ".." in the switches become "_", and a
// switch whose directory would be empty (the kit makes that the root) gets
// "_" as its directory, so that every file the kit probes, creates or reads
// lies in the run's own directory.
#include <cstdint>
#include <string>
#include <vector>

#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr size_t switchesMax = 24;

struct DropFileRow {
  const char* name;
  const char* text;
};

// A remote caller on COM2 in each text layout's file, and binary records of
// zeros but for a port.
const DropFileRow dropFileTable[] = {
    {"SFDoors.Dat", "7\r\nFile Caller\r\n\r\n\r\n1\r\n2\r\n45\r\n"},
    {"Door.Sys", "COM2:\r\n2400\r\n8\r\n1\r\n"},
    {"CallInfo.BBS", "File Caller\r\n"},
    {"Chain.Txt", "1\r\nFILE\r\nFile Caller\r\n"},
};

std::string PcBoardRecord() {
  std::string record(128, ' ');
  record[125] = '2';
  record[61] = 45;
  record[62] = 0;
  return record;
}

// Keeps the first character, the prefix that no handler reads.
std::string WithinDirectory(std::string_view line) {
  std::string text(line);
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '/' || text[i] == '\\') text[i] = '_';
    if (text[i] == '.' && text[i - 1] == '.') text[i] = '_';
  }
  // "/6:", "/Y:", and "/O0a:" or "/R3:" once their name part is taken off.
  if (text.size() >= 3 && text.size() <= 5 && text.back() == ':') text += '_';
  return text;
}

SwitchCharSet ProgramSwitchChars() {
  SwitchCharSet chars;
  for (char c : std::string_view("+-=][.!")) chars.set(static_cast<uint8_t>(c));
  return chars;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> switches;
  std::string_view input = AsText(data, size);
  while (!input.empty() && switches.size() < switchesMax) {
    size_t end = std::min(input.find('\n'), input.size());
    switches.push_back(WithinDirectory(input.substr(0, end)));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  std::vector<std::string_view> list(switches.begin(), switches.end());
  StartRun();
  for (const DropFileRow& row : dropFileTable) scripted::WriteFile(row.name, row.text);
  scripted::WriteFile("PCBoard.Sys", PcBoardRecord());
  scripted::SetProgramPath("C:\\BBS\\DOORS\\KELVO.EXE");

  int exitCode = scripted::Run([&] {
    InitDoorWithSwitches(list, kelvoIdentity.docFileName, "HOF.DAT", kelvoIdentity.errorLogName,
                         kelvoIdentity.programTitle, kelvoIdentity.programVersion,
                         ProgramSwitchChars());
  });

  int code = FatalCodeOnConsole();
  if (exitCode == 0) {
    FUZZ_CHECK(code >= 2 && code <= 20 && code != 6 && code != 10 && code != 14 && code != 15);
    FUZZ_CHECK(scripted::Console().ends_with("Now returning to BBS.\r\n"));
    return 0;
  }
  FUZZ_CHECK(exitCode == -1 && code == -1);
  CheckSettledSession();
  const DoorSession& s = doorSession;
  if (s.localGiven) FUZZ_CHECK(s.localOnly && !s.comGiven && !s.irqGiven);
  if (!s.dropFileRead) FUZZ_CHECK(!s.userNameKnown || s.nameGiven);
  if (!s.hofPathGiven) FUZZ_CHECK(s.hofPath == s.homeDir + "HOF.DAT");
  return 0;
}
