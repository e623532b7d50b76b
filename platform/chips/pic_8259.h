// The 8259 programmable interrupt controller's ports and command words, with
// the datasheet's and the Linux kernel's names (i8259.h), as a PC/AT wires its
// two: the master at 20h/21h with IRQ 0-7 on vectors 08h-0Fh, the slave at
// A0h/A1h with IRQ 8-15 on vectors 70h-77h, cascaded on the master's line 2.
// Facts about the chip only: the door's driver and the PC's model both
// include it.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- ports
constexpr uint16_t PIC_MASTER_CMD = 0x20;  // W: ICW1, OCW2, OCW3; R: IRR or ISR (OCW3)
constexpr uint16_t PIC_MASTER_IMR =
    0x21;  // RW: the interrupt mask register, a 0 bit enables its line
constexpr uint16_t PIC_SLAVE_CMD = 0xA0;
constexpr uint16_t PIC_SLAVE_IMR = 0xA1;  // lines 8-15, bit = line - 8

// ---------------------------------------------------------------- wiring
constexpr uint8_t PIC_MASTER_VECTOR = 0x08;  // vector of IRQ 0
constexpr uint8_t PIC_SLAVE_VECTOR = 0x70;   // vector of IRQ 8
constexpr uint8_t PIC_CASCADE_IR = 2;        // the master's input from the slave
constexpr uint8_t PIC_LINES = 8;             // a controller's inputs
constexpr uint8_t PIC_SLAVE_FIRST_IRQ = 8;   // IRQ 8-15 are the slave's lines 0-7

// ---------------------------------------------------------------- command words
// Written to the command port, told apart by bits 4 and 3.
constexpr uint8_t ICW1_INIT = 0x10;      // bit 4 set: start of an initialisation
constexpr uint8_t OCW3_SELECT = 0x08;    // bits 4-3 = 01: OCW3, else OCW2
constexpr uint8_t PIC_EOI = 0x20;        // OCW2: non-specific end of interrupt
constexpr uint8_t OCW2_SPECIFIC = 0x40;  // with PIC_EOI: the level in bits 2-0
constexpr uint8_t OCW2_LEVEL = 0x07;
constexpr uint8_t OCW3_READ_REGISTER = 0x02;  // with OCW3_READ_ISR: choose what 20h reads
constexpr uint8_t OCW3_READ_ISR = 0x01;       // 1: in-service register, 0: request register
