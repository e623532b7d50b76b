// The 8250 UART's registers, as offsets from the port's base address, and
// their bits. R: read, W: write; "DLAB 0" and "DLAB 1" name the state of
// LCR bit 7 that selects the register at offsets 0 and 1.
#pragma once

#include <cstdint>

namespace pc {

// ---------------------------------------------------------------- offsets
constexpr uint8_t UART_RBR = 0;  // R, DLAB 0: receiver buffer register
constexpr uint8_t UART_THR = 0;  // W, DLAB 0: transmitter holding register
constexpr uint8_t UART_DLL = 0;  // RW, DLAB 1: divisor latch, low byte
constexpr uint8_t UART_IER = 1;  // RW, DLAB 0: interrupt enable register
constexpr uint8_t UART_DLM = 1;  // RW, DLAB 1: divisor latch, high byte
constexpr uint8_t UART_IIR = 2;  // R: interrupt identification register
constexpr uint8_t UART_LCR = 3;  // RW: line control register
constexpr uint8_t UART_MCR = 4;  // RW: modem control register
constexpr uint8_t UART_LSR = 5;  // R: line status register
constexpr uint8_t UART_MSR = 6;  // R: modem status register (delta bits clear when read)
constexpr uint8_t UART_SCR = 7;  // RW: scratch register
constexpr uint8_t uartRegisterCount = 8;

// ---------------------------------------------------------------- IER
constexpr uint8_t IER_RDI = 0x01;   // received data available
constexpr uint8_t IER_THRI = 0x02;  // transmitter holding register empty
constexpr uint8_t IER_RLSI = 0x04;  // receiver line status
constexpr uint8_t IER_MSI = 0x08;   // modem status
constexpr uint8_t IER_WRITABLE = 0x0F;

// ---------------------------------------------------------------- IIR
constexpr uint8_t IIR_NO_INT = 0x01;  // no interrupt pending
constexpr uint8_t IIR_ID = 0x06;      // the pending interrupt's identification bits
constexpr uint8_t IIR_RDA = 0x04;     // received data available (with IIR_NO_INT clear)

// ---------------------------------------------------------------- LCR
constexpr uint8_t LCR_WLEN8 = 0x03;  // eight data bits
constexpr uint8_t LCR_DLAB = 0x80;   // divisor latch access bit

// ---------------------------------------------------------------- MCR
constexpr uint8_t MCR_DTR = 0x01;
constexpr uint8_t MCR_RTS = 0x02;
constexpr uint8_t MCR_OUT1 = 0x04;
constexpr uint8_t MCR_OUT2 = 0x08;  // on a PC: gates the UART's interrupt output to the PIC
constexpr uint8_t MCR_LOOP = 0x10;
constexpr uint8_t MCR_WRITABLE = 0x1F;

// ---------------------------------------------------------------- LSR
constexpr uint8_t LSR_DR = 0x01;    // data ready: RBR holds a received byte
constexpr uint8_t LSR_OE = 0x02;    // overrun error
constexpr uint8_t LSR_THRE = 0x20;  // transmitter holding register empty
constexpr uint8_t LSR_TEMT = 0x40;  // transmitter empty

// ---------------------------------------------------------------- MSR
constexpr uint8_t MSR_DCTS = 0x01;  // CTS changed since the last MSR read
constexpr uint8_t MSR_DDCD = 0x08;  // DCD changed since the last MSR read
constexpr uint8_t MSR_DELTAS = 0x0F;
constexpr uint8_t MSR_CTS = 0x10;  // clear to send
constexpr uint8_t MSR_DSR = 0x20;  // data set ready
constexpr uint8_t MSR_RI = 0x40;   // ring indicator
constexpr uint8_t MSR_DCD = 0x80;  // data carrier detect

}  // namespace pc
