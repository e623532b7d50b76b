// The serial line to the caller: an interrupt-driven receive ring, polled
// sending, the carrier test and the hang-up. The driver's state lives in
// doorSession (rxRing, rxSize, rxCount, rxHead, rxTail, savedComVector).
// It and doorkit/terminal/ call each other by design: the terminal sends
// through ComSendByte, and a send that finds the carrier lost or the
// transmitter stalled ends the session through the terminal's TimeoutExit.
#pragma once

#include <cstdint>

// Hooks the port's interrupt and raises DTR, RTS and OUT2; nothing in a local
// session.
void ComOpen();
// Puts the interrupt vector back; leaves the line and the modem as they are.
void ComClose();

// The receive interrupt handler, installed on irqVector while the port is open.
void ComInterrupt();

// Waits until the UART takes the byte; ends the program on a lost carrier or
// a transmitter that does not empty for more than 60 seconds.
void ComSendByte(uint8_t byte);

bool ComByteReady();
// The next received byte, or 0 when none waits.
uint8_t ComReadByte();

bool CarrierDetected();

// Holds MCR at 00h for more than two whole seconds and leaves it there.
void HangUp();
