// The announcer's flow: the log-on count, the configuration, the milestone
// decision and the milestone screen.
#pragma once

#include <cstdint>
#include <string>

struct AnnouncerState {
  std::string countText;  // at most 255
  int32_t logOnCount = 0;
  std::string configLines[9];  // 1 to 8 used, each at most 79
  uint16_t configLineCount = 0;
  int32_t minorInterval = 0;
  int32_t majorInterval = 0;
  bool intervalsSwapped = false;  // line 1 was larger than line 2
  bool minorHit = false;
  bool majorHit = false;
};

extern AnnouncerState announcer;

// The whole program: decides, and on a milestone shows the screen. Ends the
// program on every path but a return on no milestone.
void RunAnnouncer();
