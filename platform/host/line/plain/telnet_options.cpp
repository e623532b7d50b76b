// The "us" half of RFC 1143's table, for the two options the door offers.
#include "platform/host/line/plain/telnet_options.h"

#include "platform/host/line/plain/telnet_filter.h"

namespace {

constexpr uint8_t optionEcho = 0x01, optionSuppressGoAhead = 0x03;

void Send(std::string& send, uint8_t command, uint8_t option) {
  send += static_cast<char>(commandIac);
  send += static_cast<char>(command);
  send += static_cast<char>(option);
}

TelnetOption* OptionFor(TelnetOptions& options, uint8_t option) {
  if (option == optionEcho) return &options.echo;
  if (option == optionSuppressGoAhead) return &options.suppressGoAhead;
  return nullptr;
}

// The door agrees to both options whoever asks: its keys are never echoed.
void HeardDo(TelnetOption& option, uint8_t code, std::string& send) {
  switch (option.state) {
    case optionNo:
      option.state = optionYes;
      option.turnedOnByDoor = false;
      Send(send, commandWill, code);
      break;
    case optionYes:
      break;
    case optionWantNo:  // a WONT answered by DO: the client is wrong, and off
      option.state = optionNo;
      break;
    case optionWantYes:
      option.state = optionYes;
      option.turnedOnByDoor = true;
      break;
  }
}

void HeardDont(TelnetOption& option, uint8_t code, std::string& send) {
  if (option.state == optionYes) Send(send, commandWont, code);
  option.state = optionNo;  // from YES, WANTNO (agreed) or WANTYES (refused)
  option.turnedOnByDoor = false;
}

void Ask(TelnetOption& option, uint8_t code, std::string& send) {
  if (option.state != optionNo) return;
  option.state = optionWantYes;
  Send(send, commandWill, code);
}

void PutBack(TelnetOption& option, uint8_t code, std::string& send) {
  if (option.state != optionYes || !option.turnedOnByDoor) return;
  option.state = optionWantNo;
  option.turnedOnByDoor = false;
  Send(send, commandWont, code);
}

}  // namespace

void TelnetAskCharacterMode(TelnetOptions& options, std::string& send) {
  Ask(options.echo, optionEcho, send);
  Ask(options.suppressGoAhead, optionSuppressGoAhead, send);
}

void TelnetOptionHeard(TelnetOptions& options, uint8_t command, uint8_t option, std::string& send) {
  TelnetOption* ours = OptionFor(options, option);
  if (ours == nullptr) return;
  if (command == commandDo) HeardDo(*ours, option, send);
  if (command == commandDont) HeardDont(*ours, option, send);
}

void TelnetPutBackOptions(TelnetOptions& options, std::string& send) {
  PutBack(options.echo, optionEcho, send);
  PutBack(options.suppressGoAhead, optionSuppressGoAhead, send);
}
