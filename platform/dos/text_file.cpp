// DOS text files read line by line, shared by the announcer's own files and
// the text drop files.
#include "platform/platform.h"

namespace {

constexpr uint8_t CR = 0x0D;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t ctrlZ = 0x1A;

// Makes sure a byte is buffered; false at the end of the file or on a
// failed read (whose code goes to error).
bool Fill(DosTextFile& file, int& error) {
  if (file.atEnd) return false;
  if (file.bufferPos < file.bufferLen) return true;
  size_t got = 0;
  int status = file.readToEnd ? dosOk : DosRead(file.handle, file.buffer, sizeof file.buffer, got);
  file.bufferPos = 0;
  file.bufferLen = static_cast<uint16_t>(got);
  if (status != dosOk) error = status;
  // DosRead reads on until the buffer is full or the file ends, so a short
  // read has met the end, and asking again would only return nothing.
  if (status == dosOk && got < sizeof file.buffer) file.readToEnd = true;
  if (got == 0) file.atEnd = true;
  return got > 0;
}

// The next byte without taking it; -1 at the end of the text.
int Peek(DosTextFile& file, int& error) {
  if (!Fill(file, error)) return -1;
  uint8_t b = file.buffer[file.bufferPos];
  if (b == ctrlZ) {
    file.atEnd = true;
    return -1;
  }
  return b;
}

}  // namespace

int TextOpenRead(DosTextFile& file, std::string_view name) {
  if (file.isOpen) TextClose(file);
  file.atEnd = file.readToEnd = false;
  file.bufferPos = file.bufferLen = 0;
  int status = DosOpen(name, dosReadOnly, file.handle);
  file.isOpen = status == dosOk;
  if (!file.isOpen) file.handle = -1;
  return status;
}

int TextReadLine(DosTextFile& file, std::string& line, size_t maxChars) {
  line.clear();
  if (!file.isOpen) return dosInvalidHandle;
  int error = dosOk;
  for (;;) {
    int b = Peek(file, error);
    if (b < 0) break;
    ++file.bufferPos;
    if (b == CR) {
      if (Peek(file, error) == LF) ++file.bufferPos;
      break;
    }
    if (b == LF) break;
    if (line.size() < maxChars) line += static_cast<char>(b);
  }
  return error;
}

bool TextEof(DosTextFile& file) {
  if (!file.isOpen) return true;
  int error = dosOk;
  return Peek(file, error) < 0;
}

int TextClose(DosTextFile& file) {
  if (!file.isOpen) return dosInvalidHandle;
  file.isOpen = false;
  int status = DosClose(file.handle);
  file.handle = -1;
  return status;
}
