#pragma once
#include <atomic>

// Whether a port is open, asked by the reader thread on every pass and by the visualizer in
// every UI frame. Read with acquire; only the serial settings panel changes it, through
// setPortOpened.
extern std::atomic<bool> portOpened;

// Raised with release, after openCOMPort has stored the descriptor, so a reader that sees the
// flag sees that descriptor; cleared just before closeCOMPort.
void setPortOpened(bool opened);

// Raised by serialReadingsError when the reader finds the open port lost; the panel then closes
// the port and shows the message until an open succeeds.
extern std::atomic<bool> errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();

// Successful opens so far, counted by openCOMPort (main thread, under descriptorMutex). It tells
// one open from the next where the descriptor's number, handed out again, cannot.
extern unsigned long portOpenCount;
