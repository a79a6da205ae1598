#pragma once
#include <string>

#include "sensor/portState.h"
#include "sensor/qelCode.h"

// Where the panel finds serial devices and how it opens and closes the one chosen.
struct SerialPortAccess
{
    // Listed for character devices whose names begin with "tty".
    std::string deviceDirectory;
    // Put before a listed name to make the name handed to open: the entries of /dev go by
    // their bare names, which openCOMPort looks up under /dev/.
    std::string namePrefix;
    QelCode_t (*open)(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity);
    void (*close)();
};

// The viewer's devices: the entries of /dev, opened and closed by openCOMPort and closeCOMPort.
const SerialPortAccess& systemSerialPorts();

// The "Serial Communication Settings" section of the "Settings" window, over the system's
// devices.
void serialComSettings();
// The same section over the devices and port operations given.
void serialComSettings(const SerialPortAccess& ports);
