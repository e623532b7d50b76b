// What the door kit makes of the SFDoors.Dat that kelvo-sfdoors writes: the
// caller, the port and the time as each board's DOOR.SYS gave them.
#include <gtest/gtest.h>

#include <string>

#include "announcer/kit_identity.h"
#include "companions/sfdoors/door_sys.h"
#include "companions/sfdoors/sfdoors_dat.h"
#include "doorkit/session.h"
#include "doorkit/setup/init_door.h"
#include "platform/scripted/scripted.h"
#include "sysop/run_program.h"

namespace {

TEST(SfDoorsForTheKit, EachBoardsCallerAsTheDoorSeesThem) {
  struct Case {
    std::string fixture;
    std::string userName;
    bool local;
    uint16_t portBase;
    int16_t minutesLeft;
  } cases[] = {
      {"synchronet/DOOR.SYS", "Ada Lovelace", false, 0x3F8, 50},
      {"synchronet-local/door.sys", "Ada Lovelace", true, 0, 50},
      {"mystic/DOOR.SYS", "Grace Hopper", false, 0x3F8, 43},
      {"wwiv/door.sys", "Alan Turing", false, 0x3F8, 28},
      {"enigma/DOOR.SYS", "Margaret Hamilton", false, 0x3F8, 50},
      {"gap31/DOOR.SYS", "Rick Smith", false, 0x2F8, 50},
      {"dosemu/door.sys", "KATHERINE JOHNSON", false, 0x3F8, 38},
  };
  for (const Case& c : cases) {
    DoorSysCaller caller;
    DoorSysProblem problem;
    std::string doorSys = ReadFileBytes(KELVO_SOURCE_DIR "/tests/fixtures/sfdoors/" + c.fixture);
    ASSERT_TRUE(ReadDoorSys(SplitDosLines(doorSys), caller, problem)) << problem.reason;

    scripted::Reset();
    doorSession = DoorSession{};
    scripted::WriteFile("SFDoors.Dat", SfDoorsText(caller));
    int end = scripted::Run([] { InitKelvoDoor(); });
    ASSERT_EQ(end, -1) << c.fixture << "\n" << scripted::Console();
    EXPECT_EQ(doorSession.userName, c.userName) << c.fixture;
    EXPECT_EQ(doorSession.localOnly != 0, c.local) << c.fixture;
    if (!c.local) {
      EXPECT_EQ(doorSession.portBase, c.portBase) << c.fixture;
    }
    EXPECT_EQ(doorSession.minutesLeft, c.minutesLeft) << c.fixture;
  }
}

}  // namespace
