// The 8250 UART's registers, as offsets from the port's base address, and
// their bits, with the datasheet's and the Linux kernel's names (serial_reg.h).
// R: read, W: write; "DLAB 0" and "DLAB 1" name the state of LCR bit 7 that
// selects the register at offsets 0 and 1. Facts about the chip only: the
// door's driver and the PC's model both include it.
#pragma once

#include <cstdint>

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
constexpr uint8_t UART_REGISTERS = 8;

// ---------------------------------------------------------------- IER
constexpr uint8_t UART_IER_RDI = 0x01;   // received data available
constexpr uint8_t UART_IER_THRI = 0x02;  // transmitter holding register empty
constexpr uint8_t UART_IER_RLSI = 0x04;  // receiver line status
constexpr uint8_t UART_IER_MSI = 0x08;   // modem status
constexpr uint8_t UART_IER_WRITABLE = 0x0F;

// ---------------------------------------------------------------- IIR
constexpr uint8_t UART_IIR_NO_INT = 0x01;  // no interrupt pending
constexpr uint8_t UART_IIR_ID = 0x06;   // bits 1-2: the pending interrupt (the 8250 has no bit 3)
constexpr uint8_t UART_IIR_RDI = 0x04;  // received data available (with UART_IIR_NO_INT clear)

// ---------------------------------------------------------------- LCR
constexpr uint8_t UART_LCR_WLEN8 = 0x03;  // eight data bits
constexpr uint8_t UART_LCR_DLAB = 0x80;   // divisor latch access bit

// ---------------------------------------------------------------- MCR
constexpr uint8_t UART_MCR_DTR = 0x01;
constexpr uint8_t UART_MCR_RTS = 0x02;
constexpr uint8_t UART_MCR_OUT1 = 0x04;
constexpr uint8_t UART_MCR_OUT2 = 0x08;  // on a PC: gates the UART's interrupt output to the PIC
constexpr uint8_t UART_MCR_LOOP = 0x10;
constexpr uint8_t UART_MCR_WRITABLE = 0x1F;

// ---------------------------------------------------------------- LSR
constexpr uint8_t UART_LSR_DR = 0x01;    // data ready: RBR holds a received byte
constexpr uint8_t UART_LSR_OE = 0x02;    // overrun error
constexpr uint8_t UART_LSR_THRE = 0x20;  // transmitter holding register empty
constexpr uint8_t UART_LSR_TEMT = 0x40;  // transmitter empty

// ---------------------------------------------------------------- MSR
constexpr uint8_t UART_MSR_DCTS = 0x01;  // CTS changed since the last MSR read
constexpr uint8_t UART_MSR_DDCD = 0x08;  // DCD changed since the last MSR read
constexpr uint8_t UART_MSR_ANY_DELTA = 0x0F;
constexpr uint8_t UART_MSR_CTS = 0x10;  // clear to send
constexpr uint8_t UART_MSR_DSR = 0x20;  // data set ready
constexpr uint8_t UART_MSR_RI = 0x40;   // ring indicator
constexpr uint8_t UART_MSR_DCD = 0x80;  // data carrier detect
