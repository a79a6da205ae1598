#pragma once
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "sensor/qelCode.h"

// Opens and configures a serial device. A name that does not begin with "/dev/" is taken
// as an entry of /dev. On QEL_OK the descriptor is stored for the reader; the caller then
// raises the port-open flag. On any other result no descriptor is left open.
QelCode_t openCOMPort(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity);

// Closes the stored descriptor; the caller clears the port-open flag first. Never overlaps
// a reader pass that is using the descriptor.
void closeCOMPort();

// Body of the reader thread: one pass, then five 1 ms sleeps, until endSerialThread.
void startSerialThread();
void endSerialThread();

// One poll pass of the reader: QEL_OK, QEL_READ_ERROR or QEL_FRAME_READY.
QelCode_t readSerialData();

// Copies the 64 values of the latest ToF frame, row-major, when exactly 64 are held and
// the list is not busy; otherwise returns false and leaves the matrix untouched.
bool getToFData(std::array<std::array<float, 8>, 8>& data);

// Values of the line in progress, or exactly the 64 of the last frame; guarded by bufferMutex.
extern std::vector<float> floatData;
extern std::mutex bufferMutex;
