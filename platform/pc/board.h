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
// no line: no carrier, the transmitter always empty, nothing received. The
// line is opened (Connect) when the driver first writes a non-zero IER, and
// nothing is received before that. ResetBoard takes every line off.
void AttachLine(int comIndex, SerialLine* line);

// Wires a COM port's interrupt output to another IRQ line (0-15; 2 is
// routed to 9 as on an AT), as a card set by jumpers would be. ResetBoard
// restores IRQ 4, 3, 4, 3.
void SetComIrq(int comIndex, uint8_t irq);

// The BIOS keyboard interrupt: puts a key into the BIOS buffer at 0040h:001Eh;
// false when the buffer is full (the key is lost, as on a PC).
bool PushKey(uint8_t character, uint8_t scanCode);
// Whether a key waits in that buffer: a machine about to sleep looks first.
bool KeyInBuffer();

// Brings the UARTs' receivers up to date from their lines and lets the PIC
// deliver pending interrupts by calling the handlers at their vectors. Every
// platform operation runs this (with the machine's MachinePoll) first;
// PortOut and EnableInterrupts run it again after their effect, since a
// write to a mask, an EOI or the flag itself can let an interrupt through.
// The CPU's interrupt flag must be set, and the PIC must pass the line: its
// mask bit clear, nothing of equal or higher priority in service. The
// handler is entered with the flag clear; its return restores it.
void DeliverInterrupts();

// A line has taken in bytes that its UART may now receive. Every line calls
// it when bytes arrive: a board at rest does not ask its lines again until
// a port, the flag or a line changes.
void NoteLineInput();

// The start of every platform operation: MachinePoll, then DeliverInterrupts.
void Step();

// The console's cursor on an 80x25 screen, kept from the bytes the console
// is given as a PC's ANSI driver moves it: text (wrapping after column 80),
// CR, LF (scrolling on the last row), BS, TAB, ESC [ row ; col H, ESC [2J
// (which homes), ESC [s, ESC [u, ESC [ n A/B/C/D; ESC [K and ESC [...m do
// not move it. A sequence may be split across calls.
void TrackConsole(std::string_view bytes);
uint8_t CursorRow();     // 0-based
uint8_t CursorColumn();  // 0-based

// What a read of the port would give, without the read's side effects
// (RBR stays full, MSR keeps its delta bits); FFh where no device answers.
uint8_t PeekPort(uint16_t port);
uint8_t PeekUart(int comIndex, uint8_t offset);  // COM1 to COM4 as 0 to 3
uint8_t PicInService(int controller);            // 0: master, 1: slave

// Interrupts taken by a vector that still holds its power-on handler.
uint32_t UnhookedInterrupts(uint8_t vector);

}  // namespace pc
