// The registers the driver uses: the 8250's, as offsets from the port's base
// address (all with DLAB clear), and the two 8259 interrupt controllers'.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- 8250 UART
constexpr uint16_t UART_RBR = 0;  // read: receiver buffer
constexpr uint16_t UART_THR = 0;  // write: transmitter holding
constexpr uint16_t UART_IER = 1;  // read/write: interrupt enable
constexpr uint16_t UART_IIR = 2;  // read: interrupt identification
constexpr uint16_t UART_LCR = 3;  // read/write: line control
constexpr uint16_t UART_MCR = 4;  // read/write: modem control
constexpr uint16_t UART_LSR = 5;  // read: line status
constexpr uint16_t UART_MSR = 6;  // read: modem status

constexpr uint8_t IER_RDI = 0x01;  // received data available interrupt

constexpr uint8_t IIR_ID_MASK = 0x06;  // bits 1-2: the pending interrupt
constexpr uint8_t IIR_RDI = 0x04;      // received data available

constexpr uint8_t LCR_DLAB = 0x80;  // divisor latch access

constexpr uint8_t MCR_DTR = 0x01;
constexpr uint8_t MCR_RTS = 0x02;
constexpr uint8_t MCR_OUT2 = 0x08;  // gates the UART's interrupt output to the PIC

constexpr uint8_t LSR_THRE = 0x20;  // transmitter holding register empty

constexpr uint8_t MSR_CTS = 0x10;  // clear to send
constexpr uint8_t MSR_DCD = 0x80;  // data carrier detect

// ---------------------------------------------------------------- 8259 PIC
constexpr uint16_t PIC_MASTER_COMMAND = 0x20;
constexpr uint16_t PIC_MASTER_MASK = 0x21;  // a 0 bit enables its line
constexpr uint16_t PIC_SLAVE_COMMAND = 0xA0;
constexpr uint16_t PIC_SLAVE_MASK = 0xA1;  // lines 8-15, bit = line - 8

constexpr uint8_t PIC_EOI = 0x20;  // non-specific end of interrupt

constexpr uint8_t picSlaveFirstLine = 8;
