#pragma once
#include <atomic>

// Whether a port is open, asked by the reader thread on every pass and by the visualizer in
// every UI frame. Only the serial settings panel writes it: raised with release after
// openCOMPort has stored the descriptor, cleared just before closeCOMPort; read with acquire.
extern std::atomic<bool> portOpened;

// Raised by serialReadingsError, which the reader thread calls once when the open port hangs up
// or fails. The panel, in its next frame whether it is shown or not, closes the port as its
// button does, and shows "Error while trying to read." above "Open COM Port"; closing leaves the
// flag up, only a successful open clears it. Atomic: the reader thread raises it, the main
// thread reads and clears it.
extern std::atomic<bool> errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();

// Successful opens so far, counted by openCOMPort (main thread, under descriptorMutex). It tells
// one open from the next where the descriptor's number, handed out again, cannot.
extern unsigned long portOpenCount;
