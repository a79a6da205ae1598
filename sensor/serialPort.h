#pragma once
#include <termios.h>

#include <mutex>
#include <string>

#include "sensor/qelCode.h"

// Opens and configures a serial device. A name that does not begin with "/dev/" is taken as an
// entry of /dev. The baud rate must be one of kBaudRates. The stop-bit code is looked up in
// kStopBits and the parity code in kParities; a code its table lacks gives one stop bit or no
// parity. On QEL_OK the descriptor is stored for the reader and the caller then raises the
// port-open flag; on any other result no descriptor is left open.
QelCode_t openCOMPort(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity);

// Closes the stored descriptor; the caller clears the port-open flag first. Never overlaps a
// reader pass that is using the descriptor.
void closeCOMPort();

// The path openCOMPort opens for a name: "/dev/" in front of one that does not begin with it.
std::string devicePathFor(const std::string& name);

// The record openCOMPort applies: zero but for the speed, CS8, parity, stop bits, CREAD,
// CLOCAL and VMIN 1.
termios portSettingsFor(speed_t speed, unsigned char stopBits, unsigned char parity);

// Shared with the reader. The descriptor of the last open, meaningful only while the port-open
// flag is set. descriptorMutex is held by a reader pass from its check of the flag to the end
// of the pass, and by closeCOMPort around the close: a close never overlaps a read, and no
// pass reads a descriptor number after it was closed (it may belong to another file by then).
extern int hSerial;
extern std::mutex descriptorMutex;
// Successful opens so far. It tells one open of the port from the next where hSerial cannot (a
// closed number is handed out again), so the reader knows whether the descriptor it found lost
// is still the one in place. Counted by openCOMPort before the caller raises the port-open
// flag, whose release publishes it as it publishes hSerial.
extern unsigned long portOpenCount;
