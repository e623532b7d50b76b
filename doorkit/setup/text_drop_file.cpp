// The line-oriented drop-file reader and its formats' extra steps. Every line
// fetch reopens the file and reads from its start: a drop file is a few
// hundred bytes.
#include "doorkit/setup/text_drop_file.h"

#include "doorkit/convert.h"
#include "doorkit/fatal.h"
#include "doorkit/session.h"
#include "doorkit/setup/drop_file_common.h"
#include "doorkit/util.h"
#include "platform/platform.h"

namespace {

constexpr size_t lineMax = 255;

// The drop file being read, and its full name for the reports.
DosTextFile dropFile;
std::string dropFileName;

std::string Trimmed(const std::string& line) {
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

void TakeTimeLeft(const TextDropFormat& format) {
  double value = 0;
  if (!TextToReal(Trimmed(ReadDropLine(format.timeLine)), value)) {
    FatalError(fatalDropFileError, dropFileName);
  }
  TakeMinutesLeft(WholeMinutes(format.timeInMinutes ? value : value / 60.0));
}

// A length beyond a byte is held at its ends.
void TakeScreenLength(const TextDropFormat& format) {
  int32_t value = 0;
  if (!TextToInteger(Trimmed(ReadDropLine(format.screenLine)), value)) {
    FatalError(fatalDropFileError, dropFileName);
  }
  uint8_t lines = value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value);
  doorSession.screenLines = lines > 24 ? static_cast<uint8_t>(lines - 1) : lines;
}

void TakePort(const TextDropFormat& format) {
  std::string line = ReadDropLine(format.portLine);
  if (format.portPos == 0 || line.size() < format.portPos) return;
  char c = line[format.portPos - 1];
  if (c == '0') doorSession.localDetected = 1;
  if (c >= '1' && c <= '4') TakePortNumber(static_cast<uint8_t>(c - '0'));
}

}  // namespace

std::string ReadDropLine(uint8_t n) {
  if (int status = TextOpenRead(dropFile, dropFileName); status != dosOk) RunTimeError(status);
  std::string line;
  int error = dosOk;
  for (int i = 1; i <= n; ++i) {  // a byte's counter would never pass line 255
    if (int status = TextReadLine(dropFile, line, lineMax); status != dosOk) error = status;
  }
  if (error != dosOk) FatalError(fatalDropFileError, dropFileName);
  return line;
}

// ---------------------------------------------------------------- variants
// The extra steps of the line-oriented formats: identification texts put
// together from several lines, and the formats' own signs of a local caller.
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

// The format's extra step: its identification texts and local caller test.
// It looks at no port switch.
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

}  // namespace

void ReadTextDropFile(std::string_view fileName, const TextDropFormat& format,
                      std::string& switchText) {
  dropFileName = OpenDropFile(switchText, fileName);
  if (format.readName) {
    doorSession.userName = Cut(ReadDropLine(format.nameLine), userTextMax);
    doorSession.userNameKnown = 1;
  } else {
    doorSession.userNameKnown = 0;
  }
  if (format.readTime) {
    TakeTimeLeft(format);
  } else {
    doorSession.timeLimitActive = 0;
  }
  if (format.readScreen) TakeScreenLength(format);
  if (!PortSwitchGiven()) TakePort(format);
  RunNameVariant(format.nameVariant);
  if (dropFile.isOpen) {
    if (int status = TextClose(dropFile); status != dosOk) RunTimeError(status);
  }
}
