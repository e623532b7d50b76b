// The test-side ANSI screen model.
#include "support/ansi_screen.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

std::vector<int> SplitParameters(const std::string& text) {
  std::vector<int> values;
  std::string::size_type start = 0;
  while (true) {
    std::string::size_type end = text.find(';', start);
    std::string part = text.substr(start, end == std::string::npos ? end : end - start);
    values.push_back(part.empty() ? -1 : std::atoi(part.c_str()));
    if (end == std::string::npos) return values;
    start = end + 1;
  }
}

}  // namespace

void AnsiScreen::Feed(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<uint8_t>(c));
}

void AnsiScreen::Put(uint8_t byte) {
  switch (state) {
    case text:
      if (byte == 0x1B) {
        state = escape;
      } else {
        Print(byte);
      }
      return;
    case escape:
      if (byte == '[') {
        state = sequence;
        parameters.clear();
      } else {
        state = text;
        Put(byte);
      }
      return;
    case sequence:
      if ((byte >= '0' && byte <= '9') || byte == ';') {
        parameters.push_back(static_cast<char>(byte));
      } else if (byte >= 0x40 && byte <= 0x7E) {
        state = text;
        Sequence(byte);
      } else if (byte != '?' && byte != '=') {
        state = text;
        Print(byte);
      }
      return;
  }
}

void AnsiScreen::LineFeed() {
  if (row < rows - 1) {
    ++row;
    return;
  }
  for (int r = 1; r < rows; ++r) std::copy(cells[r], cells[r] + columns, cells[r - 1]);
  AnsiCell blank = pen;
  blank.character = ' ';
  std::fill(cells[rows - 1], cells[rows - 1] + columns, blank);
}

void AnsiScreen::Print(uint8_t byte) {
  switch (byte) {
    case '\r':
      column = 0;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (column > 0) --column;
      return;
    case '\a':
      ++bells;
      return;
    case '\t':
      do {
        Print(' ');
      } while (column % 8 != 0);
      return;
    default:
      cells[row][column] = pen;
      cells[row][column].character = byte;
      if (++column == columns) {
        column = 0;
        LineFeed();
      }
  }
}

int AnsiScreen::Parameter(int index, int missing) const {
  std::vector<int> values = SplitParameters(parameters);
  if (index >= static_cast<int>(values.size()) || values[index] <= 0) return missing;
  return values[index];
}

void AnsiScreen::Graphics() {
  for (int value : SplitParameters(parameters)) {
    if (value <= 0) {
      pen = AnsiCell{};
    } else if (value == 1) {
      pen.bold = true;
    } else if (value == 5) {
      pen.blink = true;
    } else if (value >= 30 && value <= 37) {
      pen.foreground = static_cast<uint8_t>(value - 30);
    } else if (value >= 40 && value <= 47) {
      pen.background = static_cast<uint8_t>(value - 40);
    }
  }
}

void AnsiScreen::Sequence(uint8_t final) {
  AnsiCell blank = pen;
  blank.character = ' ';
  switch (final) {
    case 'H':
    case 'f':
      row = std::min(Parameter(0, 1), rows) - 1;
      column = std::min(Parameter(1, 1), columns) - 1;
      break;
    case 'J':
      if (Parameter(0, 0) != 2) break;
      for (auto& line : cells) std::fill(line, line + columns, blank);
      row = column = 0;
      break;
    case 'K':
      std::fill(cells[row] + column, cells[row] + columns, blank);
      break;
    case 'A':
      row = std::max(row - Parameter(0, 1), 0);
      break;
    case 'B':
      row = std::min(row + Parameter(0, 1), rows - 1);
      break;
    case 'C':
      column = std::min(column + Parameter(0, 1), columns - 1);
      break;
    case 'D':
      column = std::max(column - Parameter(0, 1), 0);
      break;
    case 's':
      savedRow = row;
      savedColumn = column;
      break;
    case 'u':
      row = savedRow;
      column = savedColumn;
      break;
    case 'm':
      Graphics();
      break;
    default:
      break;
  }
}

std::string AnsiScreen::RowText(int r) const {
  std::string line;
  for (const AnsiCell& cell : cells[r - 1]) line.push_back(static_cast<char>(cell.character));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string AnsiScreen::Text() const {
  std::string all;
  int last = rows;
  while (last > 0 && RowText(last).empty()) --last;
  for (int r = 1; r <= last; ++r) all += RowText(r) + "\n";
  return all;
}

const AnsiCell& AnsiScreen::Cell(int r, int c) const {
  return cells[r - 1][c - 1];
}
