// The door's own decision and screen code, run on the scripted machine for a
// caller that the preview makes up.
#include "companions/preview/preview_run.h"

#include <unistd.h>

#include <filesystem>

#include "announcer/announcer.h"
#include "announcer/announcer_flow.h"
#include "announcer/kit_identity.h"
#include "announcer/milestone_screen.h"
#include "doorkit/session.h"
#include "doorkit/setup/init_door.h"
#include "platform/scripted/scripted.h"

namespace {

constexpr uint8_t spaceKey = ' ';
constexpr uint8_t spaceScanCode = 0x39;

std::string DoorSysWithCount(const std::string& count) {
  std::string text;
  for (int line = 1; line <= 15; ++line) text += (line == 1 ? "COM1:" : "0") + std::string("\r\n");
  return text + count + "\r\n";
}

std::string SfDoorsFor(const std::string& name) {
  return "1\r\n" + name + "\r\n\r\n" + name.substr(0, name.find(' ')) + "\r\n38400\r\n1\r\n60\r\n";
}

// RunAnnouncer's decision and ShowMilestoneScreen's two steps, with the
// screen length that the preview was asked for set in between; InitDoor gets
// the program's own values.
void PreviewProgram(int screenLines) {
  if (!ReadLogOnCount() || !ReadConfiguration()) return;
  DecideMilestone();
  if (!announcer.minorHit && !announcer.majorHit) return;
  InitKelvoDoor();
  doorSession.screenLines = static_cast<uint8_t>(screenLines);
  AnnounceMilestone();
}

// Puts the current directory back and removes the scripted machine's.
struct LeaveScriptedDirectory {
  std::filesystem::path home = std::filesystem::current_path();
  ~LeaveScriptedDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(home, ignored);
    std::filesystem::remove_all(scripted::Directory(), ignored);
  }
};

}  // namespace

PreviewResult RunPreview(const PreviewOptions& options, const std::string& configBytes) {
  LeaveScriptedDirectory leave;
  scripted::Reset();
  announcer = AnnouncerState{};
  doorSession = DoorSession{};
  scripted::WriteFile("DOOR.SYS", DoorSysWithCount(options.count));
  scripted::WriteFile("ZAKELVO.CFG", configBytes);
  scripted::WriteFile("SFDoors.Dat", SfDoorsFor(options.userName));
  // The key waits in the BIOS buffer, as if the SysOp had typed ahead, so the
  // screen ends however long it took to draw.
  scripted::KeyAt(0, spaceKey, spaceScanCode);
  scripted::Run([&] { PreviewProgram(options.screenLines); });

  PreviewResult result;
  result.milestone = announcer.minorHit || announcer.majorHit;
  result.major = announcer.majorHit;
  result.minorInterval = announcer.minorInterval;
  result.majorInterval = announcer.majorInterval;
  result.callerStream = scripted::LineOutput();
  result.console = scripted::Console();
  return result;
}
