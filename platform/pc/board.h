// The emulated PC's board as the machines see it (internal to platform/): the
// four 8250s at 3F8h, 2F8h, 3E8h and 2E8h (IRQ 4, 3, 4, 3), the master and
// slave 8259, the 256 interrupt vectors, the BIOS data area with the keyboard
// buffer, and the local console's cursor.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/serial_line.h"

namespace pc {

// Power-on state of every device; the tick count is the machine's.
void ResetBoard();

// Wires a line to COM1 to COM4 (index 0 to 3); nullptr leaves the port with
// no line: no carrier, the transmitter always empty, nothing received.
void AttachLine(int comIndex, SerialLine* line);

// The BIOS keyboard interrupt: puts a key into the BIOS buffer at 0040h:001Eh;
// false when the buffer is full (the key is lost, as on a PC).
bool PushKey(uint8_t character, uint8_t scanCode);

// Brings the UARTs' receivers up to date from their lines and lets the PIC
// deliver a pending interrupt by calling the handler at its vector. Every
// platform operation runs this (with the machine's MachinePoll) first.
void DeliverInterrupts();

// The console's cursor on an 80x25 screen, kept from the bytes the console
// is given (text, CR, LF, BS, ESC [ row ; col H, ESC [2J, ESC [s, ESC [u).
void TrackConsole(std::string_view bytes);
uint8_t CursorRow();     // 0-based
uint8_t CursorColumn();  // 0-based

}  // namespace pc
