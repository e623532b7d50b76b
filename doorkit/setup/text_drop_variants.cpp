// The extra steps of the line-oriented formats: identification texts put
// together from several lines, and the formats' own signs of a local caller.
// They look at no port switch.
#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/setup/text_drop_file.h"
#include "doorkit/util.h"

namespace {

bool BeginsWithZero(const std::string& line) {
  return !line.empty() && line[0] == '0';
}

std::string WithoutLeadingSpaces(const std::string& line) {
  size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? "" : line.substr(first);
}

void AppendToName(const std::string& line) {
  doorSession.userName = Cut(doorSession.userName + " " + line, userTextMax);
}

void TakeDetail(const std::string& detail) {
  doorSession.userDetailKnown = 1;
  doorSession.userDetail = Cut(detail, userTextMax);
}

void DetectLocalWord(uint8_t lineNumber) {
  if (ReadDropLine(lineNumber).find("LOCAL") != std::string::npos) {
    doorSession.localDetected = 1;
  }
}

}  // namespace

void RunNameVariant(NameVariant nameVariant) {
  switch (nameVariant) {
    case nameVariantDorInfo:
      AppendToName(ReadDropLine(8));
      break;
    case nameVariantChain: {
      if (BeginsWithZero(WithoutLeadingSpaces(ReadDropLine(15)))) doorSession.localDetected = 1;
      TakeDetail(ReadDropLine(3));
      std::string number = ReadDropLine(1);
      doorSession.userDetail = Cut("#" + number + " " + doorSession.userDetail, userTextMax);
      break;
    }
    case nameVariantCallInfo:
      DetectLocalWord(28);
      break;
    case nameVariantJumper:
      AppendToName(ReadDropLine(6));
      TakeDetail(ReadDropLine(3));
      break;
    case nameVariantInfo:
      DetectLocalWord(2);
      break;
    case nameVariantSfDoors:
      TakeDetail("#" + ReadDropLine(1));
      if (BeginsWithZero(ReadDropLine(5))) doorSession.localDetected = 1;
      break;
    case nameVariantNone:
      break;
  }
}
