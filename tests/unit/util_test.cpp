// The kit's shared services: MinWord, the time marks on the BIOS tick count,
// the file probes and the BIOS wait.
#include "doorkit/util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "doorkit/session.h"
#include "platform/scripted/scripted.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t ticksPerDay = 1573040;

class UtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doorSession = DoorSession{};
    scripted::Reset();
  }
};

TEST_F(UtilTest, MinWordIsAnUnsignedMinimum) {
  struct Case {
    uint16_t a, b, smaller;
  } cases[] = {
      {80, 100, 80}, {100, 24, 24}, {5, 5, 5}, {65535, 0, 0}, {0, 65535, 0}, {65535, 65534, 65534},
  };
  for (const Case& c : cases) EXPECT_EQ(MinWord(c.a, c.b), c.smaller) << c.a << " " << c.b;
}

TEST_F(UtilTest, MarkTimeCopiesTheTickCount) {
  scripted::SetTicks(1234567);
  uint32_t mark = 0;
  MarkTime(mark);
  EXPECT_EQ(mark, 1234567u);
}

TEST_F(UtilTest, SecondsSinceIsMoreThanLimitWholeSeconds) {
  struct Case {
    uint32_t markTick;
    uint32_t elapsedTicks;
    uint16_t limitSeconds;
    bool passed;
  } cases[] = {
      {1000, 0, 0, false},
      {1000, 18, 0, false},
      {1000, 19, 0, true},
      {1000, 54, 2, false},
      {1000, 55, 2, true},
      {1000, 1110, 60, false},
      {1000, 1111, 60, true},
      {1000, 2202, 120, false},
      {1000, 2203, 120, true},
      {0, 100000, 65535, false},
      // Across midnight the count restarts at 0.
      {ticksPerDay - 10, 2300, 120, true},
      {ticksPerDay - 10, 2200, 120, false},
      {ticksPerDay - 10, 110, 60, false},  // 100 ticks after midnight
      {ticksPerDay - 10, 110, 5, true},
      {ticksPerDay - 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    scripted::SetTicks(c.markTick);
    uint32_t mark = 0;
    MarkTime(mark);
    scripted::AdvanceTicks(c.elapsedTicks);
    EXPECT_EQ(SecondsSince(mark, c.limitSeconds), c.passed)
        << "mark " << c.markTick << " + " << c.elapsedTicks << " limit " << c.limitSeconds;
  }
}

// On a clock that moves on while the loop asks, each answer is about the
// moment it is asked: 18 ticks after the mark is not yet a second, and the
// very next question, a tick later, is.
TEST_F(UtilTest, SecondsSinceAnswersForTheMomentItIsAsked) {
  scripted::SetTicks(500);
  uint32_t mark = 0;
  MarkTime(mark);
  scripted::SetTicks(500 + 18);
  scripted::SetTicksPerPoll(1);
  EXPECT_FALSE(SecondsSince(mark, 0));  // at 18 ticks
  EXPECT_TRUE(SecondsSince(mark, 0));   // at 19 ticks
}

class FileProbeTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    fs::create_directory("DIR");
    scripted::WriteFile("HERE.DAT", "here");
    scripted::WriteFile("RO.DAT", "read only");
    fs::permissions("RO.DAT",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
};

TEST_F(FileProbeTest, FileExistsNeedsAWritableFile) {
  std::string longName(79, 'N');
  scripted::WriteFile(longName, "x");
  struct Case {
    std::string name;
    bool exists;
  } cases[] = {
      {"HERE.DAT", true},        {"here.dat", true},     {"DIR", false},
      {"RO.DAT", false},         {"MISSING.DAT", false}, {"NODIR\\HERE.DAT", false},
      {longName + "TAIL", true},  // the name is cut to 79 characters
  };
  for (const Case& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << c.name;
}

TEST_F(FileProbeTest, PathUsableLeavesTheDirectoryAsItWas) {
  struct Case {
    std::string name;
    bool usable;
  } cases[] = {
      {"NEW.DAT", true},  {"DIR\\NEW.DAT", true},
      {"HERE.DAT", true}, {"RO.DAT", false},
      {"DIR", false},     {"NODIR\\NEW.DAT", false},
      {"NODIR\\", false},  // a directory's name, and none that exists
      {"DIR\\", false},   {std::string(79, 'P') + "TAIL", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PathUsable(c.name), c.usable) << c.name;
  EXPECT_FALSE(scripted::FileIsThere("NEW.DAT"));
  EXPECT_FALSE(scripted::FileIsThere("DIR/NEW.DAT"));
  EXPECT_FALSE(scripted::FileIsThere("NODIR"));
  EXPECT_FALSE(scripted::FileIsThere(std::string(79, 'P')));
  EXPECT_EQ(scripted::ReadFile("HERE.DAT"), "here");
  EXPECT_EQ(scripted::ReadFile("RO.DAT"), "read only");
  EXPECT_TRUE(fs::is_directory("DIR"));
}

// Through the BIOS wait service, whatever the registers held before.
TEST_F(UtilTest, BiosDelayWaitsMilliseconds) {
  doorSession.biosRegs.ax = 0x0012;
  doorSession.biosRegs.dx = 0xFFFF;
  struct Case {
    uint16_t count;
    uint64_t waitedMicroseconds;  // in all, since the test began
  } cases[] = {{5000, 5000000}, {1, 5001000}, {65535, 70536000}, {0, 70536000}};
  for (const Case& c : cases) {
    BiosDelay(c.count);
    EXPECT_EQ(scripted::WaitedMicroseconds(), c.waitedMicroseconds) << c.count;
  }
}

}  // namespace
