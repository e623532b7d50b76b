// What kelvo --check asks of the machine it runs on, the Linux host or the
// Windows machine: its settings, what a door32 port's DOOR32.SYS says, and
// whether a line, the console and the keyboard would open. Each is answered
// as the door would find it, without sending, drawing or changing anything.
// Internal to the sysop's option; the door itself never surveys.
#pragma once

#include <string>
#include <string_view>

#include "platform/host/settings/plain/machine_settings.h"

// The file the door opens for a DOS name in the current directory, found in
// any name case, and a path with its symbolic links followed as the door's
// create follows them: the DOS layer's answers, the same on every machine
// (platform/dos/dos_survey.cpp).
std::string SurveyedFileFor(std::string_view dosName);
std::string SurveyedCreatePath(const std::string& path);

// The machine counts as started, with no console, keyboard or handlers, so
// that the door's own readers run on it without touching a terminal.
void StartSurvey();

const HostSettings& SurveyedSettings();

// The DOOR32.SYS that COMn's door32 wiring (setting) reads.
struct Door32Facts {
  bool named = false;  // it names a line: wiring holds it
  LineWiring wiring;
  std::string file;  // the file read, or where it was looked for
  std::string kind;  // its lines 1 and 2, as written
  std::string handle;
  std::string reason;  // when not named: the file and why
  bool read = false;   // bytes holds the file as read
  std::string bytes;
};
Door32Facts SurveyDoor32(int comIndex, const LineWiring& setting);

// COMn's line opened as the door would open it and closed at once; false
// with the door's message when it cannot be opened.
bool ProbeLine(int comIndex, std::string& failure);

// Standard error is one of the callers' lines, where no note may go.
bool StandardErrorIsCallersLine();

// Where the console and the keyboard would be on a milestone: a
// description, or false with the message the door would give.
bool ProbeConsole(std::string& description, std::string& failure);
bool ProbeKeyboard(std::string& description, std::string& failure);
