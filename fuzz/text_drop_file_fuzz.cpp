// The line-oriented drop files: every text layout, with the port, name and
// time switches that change what the reader takes. The input is a layout
// byte, a switches byte, then the drop file's bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "announcer/kit_identity.h"
#include "doorkit/session.h"
#include "doorkit/setup/switches.h"
#include "fuzz/fuzz_support.h"
#include "platform/scripted/scripted.h"

namespace {

// How the layout builds the caller's name from its lines.
enum NameKind : uint8_t {
  nameOneLine,     // the name line alone
  nameJoinedWith,  // the name line, a blank and the line extraLine
};

struct LayoutRow {
  const char* switchText;
  const char* fileName;  // where the file is written, as the reader finds it
  uint8_t nameLine;
  NameKind nameKind;
  uint8_t extraLine;
};

constexpr LayoutRow layoutTable[] = {
    {"/2", "Jumper.Dat", 5, nameJoinedWith, 6},
    {"/4", "Chain.Txt", 2, nameOneLine, 0},
    {"/5", "CurrUser.BBS", 1, nameOneLine, 0},
    {"/6", "SFDoors.Dat", 2, nameOneLine, 0},
    {"/6:NODE", "NODE/SFDoors.Dat", 2, nameOneLine, 0},
    {"/d", "Door.Sys", 1, nameOneLine, 0},
    {"/F", "UserInfo.Txt", 1, nameOneLine, 0},
    {"/H", "Info.Txt", 1, nameOneLine, 0},
    {"/M", "Number.Txt", 1, nameOneLine, 0},
    {"/R", "DoorInfo.Def", 7, nameJoinedWith, 8},
    {"/R3", "DorInfo3.Def", 7, nameJoinedWith, 8},
    {"/S", "Door.Sys", 10, nameOneLine, 0},
    {"/W", "CallInfo.BBS", 1, nameOneLine, 0},
};
constexpr size_t layoutCount = sizeof layoutTable / sizeof layoutTable[0];
static_assert(layoutCount == 13, "the eleven text layouts, a directory and a DorInfo number");

// Switches byte: which of these stand in the list, in this order, around the
// layout's switch.
constexpr uint8_t withCom = 1;         // /C:2 before
constexpr uint8_t withLocal = 2;       // /L before: with /C, refused after the list
constexpr uint8_t withCapBefore = 4;   // /Z:30 before
constexpr uint8_t withName = 8;        // /N before: the text readers replace it
constexpr uint8_t withCapAfter = 16;   // /Z:40 after: with /Z:30, a duplicate
constexpr uint8_t withNoCarrier = 32;  // /K before

std::vector<std::string_view> SwitchList(uint8_t switches, const LayoutRow& layout) {
  std::vector<std::string_view> list;
  if (switches & withCom) list.push_back("/C:2");
  if (switches & withLocal) list.push_back("/L");
  if (switches & withCapBefore) list.push_back("/Z:30");
  if (switches & withName) list.push_back("/N:Switch_Name");
  if (switches & withNoCarrier) list.push_back("/K");
  list.push_back(layout.switchText);
  if (switches & withCapAfter) list.push_back("/Z:40");
  return list;
}

std::string ExpectedName(const LayoutRow& layout, const std::vector<std::string>& lines) {
  std::string name = LineOf(lines, layout.nameLine).substr(0, 39);
  if (layout.nameKind == nameJoinedWith) {
    name = (name + " " + LineOf(lines, layout.extraLine)).substr(0, 39);
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const LayoutRow& layout = layoutTable[data[0] % layoutCount];
  uint8_t switches = data[1];
  std::string_view file = AsText(data + 2, size - 2);
  StartRun();
  std::filesystem::create_directory("NODE");
  scripted::WriteFile(layout.fileName, file);

  std::vector<std::string_view> list = SwitchList(switches, layout);
  int exitCode = scripted::Run([&] {
    InitDoorWithSwitches(list, kelvoIdentity.docFileName, "", kelvoIdentity.errorLogName,
                         kelvoIdentity.programTitle, kelvoIdentity.programVersion, {});
  });

  bool duplicateCap = (switches & withCapBefore) && (switches & withCapAfter);
  bool localWithCom = (switches & withCom) && (switches & withLocal);
  if (exitCode == 0) {
    // Only the time and screen lines can be wrong in a file that is there.
    int code = FatalCodeOnConsole();
    FUZZ_CHECK(code == 5 || (code == 7 && duplicateCap) || (code == 16 && localWithCom));
    std::string record = "\r\nERROR " + std::to_string(code) + "\r\n";
    FUZZ_CHECK(scripted::ReadFile("KELVOERR.LOG").find(record) != std::string::npos);
    return 0;
  }
  FUZZ_CHECK(exitCode == -1);
  FUZZ_CHECK(!duplicateCap && !localWithCom);
  FUZZ_CHECK(scripted::Console().empty());
  CheckSettledSession();
  FUZZ_CHECK(doorSession.userNameKnown);
  FUZZ_CHECK(doorSession.userName == ExpectedName(layout, DosTextLines(file, 255)));
  FUZZ_CHECK(doorSession.timeLimitActive);
  // A port switch keeps the file's port indication from being read.
  if (switches & withCom) {
    FUZZ_CHECK(doorSession.comIndex == 1 && doorSession.irqNumber == 4);
    FUZZ_CHECK(doorSession.localOnly == doorSession.localDetected);
  }
  if (switches & withLocal) FUZZ_CHECK(doorSession.localOnly);
  return 0;
}
