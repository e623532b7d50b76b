// A test-side 80x25 ANSI screen: renders the bytes a caller's terminal or the
// SysOp's console receives into cells, as a PC's ANSI driver would show them,
// so that tests assert what a person sees. Rows and columns are 1-based, as
// in the escape sequences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct AnsiCell {
  uint8_t character = ' ';  // a byte of the PC character set
  uint8_t foreground = 7;   // 0-7, from SGR 30-37
  uint8_t background = 0;   // 0-7, from SGR 40-47
  bool bold = false;        // SGR 1
  bool blink = false;       // SGR 5
};

class AnsiScreen {
 public:
  static constexpr int rows = 25;
  static constexpr int columns = 80;

  // Renders bytes; a sequence may be split across calls. Handled: text with
  // wrap after column 80 and scroll below row 25, CR, LF, BS, TAB, BEL
  // (counted, not shown), ESC [ r ; c H (and f), ESC [2J (clears and homes),
  // ESC [K, ESC [s, ESC [u, ESC [ n A/B/C/D and ESC [ ... m.
  void Feed(std::string_view bytes);

  // The row's characters with trailing blanks removed.
  std::string RowText(int row) const;
  // Every row's text, one line each, trailing empty rows left out: for messages.
  std::string Text() const;
  const AnsiCell& Cell(int row, int column) const;

  int CursorRow() const { return row + 1; }
  int CursorColumn() const { return column + 1; }
  int Bells() const { return bells; }

 private:
  void Put(uint8_t byte);
  void Print(uint8_t byte);
  void LineFeed();
  void Sequence(uint8_t final);
  void Graphics();
  int Parameter(int index, int missing) const;

  AnsiCell cells[rows][columns];
  AnsiCell pen;  // the attributes new text gets
  int row = 0;
  int column = 0;
  int savedRow = 0;
  int savedColumn = 0;
  int bells = 0;
  enum { text, escape, sequence } state = text;
  std::string parameters;  // of the sequence being read
};
