#pragma once
#include <atomic>

// The "Serial Communication Settings" section of the "Settings" window.
void serialComSettings();

// Port state shared by the panel (its only writer), the reader thread and the visualizer.
// Raised with release after openCOMPort stored the descriptor; read with acquire.
extern std::atomic<bool> portOpened;
// Raised by serialReadingsError; makes the panel close the port and show a message.
extern bool errorInSerialReadings;

bool isSerialPortOpened();
void serialReadingsError();
