#pragma once
#include <atomic>

// Whether a port is open, asked by the reader thread on every pass and by the visualizer in
// every UI frame. Only the serial settings panel writes it: raised with release after
// openCOMPort has stored the descriptor, cleared just before closeCOMPort; read with acquire.
extern std::atomic<bool> portOpened;

// Raised by serialReadingsError; makes the panel close the port and show a message. Nothing in
// the viewer raises it today: read errors are reported on the error stream only.
extern bool errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();
