#pragma once
#include <termios.h>

#include <string>

// Steps of openCOMPort, open to tests: a pseudo-terminal drops PARENB when the record is
// applied, so parity is checked on the record as built.

// "/dev/" in front of a name that does not already begin with it.
std::string prv_devicePath(const std::string& name);
// The speed constant of one of the six supported baud rates; false for any other rate.
bool prv_speedForBaud(unsigned int baudRate, speed_t* speed);
// The record applied to the device: zero but for speed, CS8, parity, stop bits, CREAD,
// CLOCAL and VMIN 1.
termios prv_portSettings(speed_t speed, unsigned char stopBits, unsigned char parity);
