// DoorSession: the door kit's whole shared state, one record for the run.
// Session setup fills it; the terminal, the UART driver and the milestone
// screen read it and keep their own fields in it. Counted texts are
// std::string values that their writers cut to the declared maximum.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr uint16_t rxRingSize = 1024;

struct DoorSession {
  uint8_t maxMinutesGiven = 0;
  uint8_t dropFileRead = 0;
  uint8_t hofPathGiven = 0;
  uint8_t comGiven = 0;
  uint8_t irqGiven = 0;
  uint8_t localGiven = 0;
  uint8_t nameGiven = 0;
  uint8_t localDetected = 0;
  uint8_t irqNumber = 4;
  uint8_t winLeft = 1;
  uint8_t winTop = 1;
  uint8_t savedX = 1;
  uint8_t savedY = 1;
  uint8_t winRight = 80;
  uint8_t winBottom = 24;
  uint8_t colorDisplay = 0;
  uint8_t localOnly = 1;
  uint8_t echoLocal = 0;
  uint8_t stripBells = 0;
  uint8_t ctsFlowControl = 0;
  uint8_t timeArgGiven = 0;
  uint8_t extendedKey = 0;
  uint8_t carrierCheck = 1;
  uint16_t timeArg = 10;
  uint16_t portBase = 0x3F8;
  uint16_t comIndex = 0;
  uint16_t irqVector = 0x0C;
  uint8_t picMask = 0xEF;
  uint8_t hofLimit = 20;
  std::string homeDir;               // at most 79
  uint8_t extraSwitchIndex[6] = {};  // "+", "-", "=", "]", "[", "."
  uint8_t maxMinutes = 0;
  BiosRegs biosRegs;
  std::string statusLine;  // at most 255

  // The UART driver's own state; rxRing is indexed 1 to rxSize.
  uint8_t rxRing[rxRingSize + 1] = {};
  int16_t rxSize = 0;
  int16_t rxCount = 0;
  uint16_t rxHead = 0;
  uint16_t rxTail = 0;
  InterruptHandler savedComVector = nullptr;

  uint8_t screenLines = 0;
  std::string userName;  // at most 39
  uint8_t userNameKnown = 0;
  std::string userDetail;  // at most 39
  uint8_t userDetailKnown = 0;
  int16_t minutesLeft = 0;
  uint8_t timeLimitActive = 0;
  DosTime sessionStart;
  std::string hofPath;  // at most 79
};

// The standard PC assignments.
constexpr uint16_t portBaseTable[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr uint8_t irqVectorTable[16] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                        0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};
constexpr uint8_t picMaskTable[16] = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F,
                                      0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB, 0xFB};

extern DoorSession doorSession;
