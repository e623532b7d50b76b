// The door's own side of two telnet options on a line marked telnet: ECHO
// and SUPPRESS-GO-AHEAD, which together put the caller's client into sending
// each key as it is typed, with no local echo. A board that negotiated them
// before it handed the connection over leaves nothing to change; one that did
// not leaves the client in line mode, where only Enter reaches the door. The
// door asks for both when the line opens and, at its end, takes back what its
// own asking turned on, so that the board's next prompt finds the client as
// the board left it.
//
// Negotiated by RFC 1143's Q method, so that no loop of answers can start: a
// request is sent only from NO or YES, an answer only for a change, and a
// client's repeat of the state in force is not answered. The door never asks
// for the opposite while a request is open, so the method's queue stays
// empty and is not kept.
#pragma once

#include <cstdint>
#include <string>

enum TelnetOptionState : uint8_t {
  optionNo,
  optionYes,
  optionWantNo,   // WONT sent, DONT awaited
  optionWantYes,  // WILL sent, DO awaited
};

struct TelnetOption {
  TelnetOptionState state = optionNo;
  bool turnedOnByDoor = false;  // the client's DO answered the door's own WILL
};

struct TelnetOptions {
  TelnetOption echo, suppressGoAhead;
};

// The line opens: WILL for each of the two options not on, appended to send.
void TelnetAskCharacterMode(TelnetOptions& options, std::string& send);

// The caller's client sent command (WILL, WONT, DO, DONT) for option; the
// answer, if any, is appended to send. Only DO and DONT for the two options
// concern the door's side; everything else is left unanswered, as before.
void TelnetOptionHeard(TelnetOptions& options, uint8_t command, uint8_t option, std::string& send);

// The door ends: WONT for each option that the client turned on at the
// door's own request, appended to send.
void TelnetPutBackOptions(TelnetOptions& options, std::string& send);
