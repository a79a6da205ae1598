#pragma once
#include <termios.h>

#include <mutex>
#include <string>

#include "sensor/qelCode.h"

// Opens and configures a serial device. A name that does not begin with "/dev/" is taken as an
// entry of /dev. The baud rate must be one of kBaudRates. The stop-bit code is looked up in
// kStopBits and the parity code in kParities; a code its table lacks gives one stop bit or no
// parity. On QEL_OK the descriptor is stored for the reader, the open is counted, the device's
// settings from before are kept for its close, input it queued before the open is discarded,
// nothing received from an earlier port is left (ring, line in progress, latest frame), and the
// caller then raises the port-open flag. On any other result a line naming the device and the
// reason goes to the error stream, and no descriptor is left open nor setting changed.
QelCode_t openCOMPort(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity);

// Puts back the device's settings from before the open, closes the stored descriptor and drops
// what was received from it (ring, line in progress, latest frame); the caller clears the
// port-open flag first. Never overlaps a reader pass. A port still open at process exit gets its
// settings back too.
void closeCOMPort();

// "/dev/" in front of a name that does not begin with it.
std::string devicePathFor(const std::string& name);

// The record openCOMPort applies: zero but for the speed, CS8, parity, stop bits, CREAD,
// CLOCAL and VMIN 1.
termios portSettingsFor(speed_t speed, unsigned char stopBits, unsigned char parity);

// Shared with the reader: the descriptor of the last open, meaningful while the port-open flag
// is set, and the lock a reader pass holds for its whole pass, which the open and the close
// take too.
extern int hSerial;
extern std::mutex descriptorMutex;
