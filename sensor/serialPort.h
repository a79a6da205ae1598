#pragma once
#include <termios.h>

#include <mutex>
#include <string>

#include "sensor/qelCode.h"

// Opens and configures a serial device. A name that does not begin with "/dev/" is taken as an
// entry of /dev. The baud rate must be one of kBaudRates. The stop-bit code is looked up in
// kStopBits and the parity code in kParities; a code its table lacks gives one stop bit or no
// parity. On QEL_OK the descriptor is stored for the reader, the open is counted, nothing
// received from an earlier port is left (ring, line in progress, latest frame), and the caller
// then raises the port-open flag; on any other result no descriptor is left open.
QelCode_t openCOMPort(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity);

// Closes the stored descriptor and drops what was received from it (ring, line in progress,
// latest frame); the caller clears the port-open flag first. Never overlaps a reader pass.
void closeCOMPort();

// The path openCOMPort opens for a name: "/dev/" in front of one that does not begin with it.
std::string devicePathFor(const std::string& name);

// The record openCOMPort applies: zero but for the speed, CS8, parity, stop bits, CREAD,
// CLOCAL and VMIN 1.
termios portSettingsFor(speed_t speed, unsigned char stopBits, unsigned char parity);

// Shared with the reader: the descriptor of the last open, meaningful while the port-open flag
// is set, and the lock a reader pass holds for its whole pass, which the open and the close
// take too.
extern int hSerial;
extern std::mutex descriptorMutex;
