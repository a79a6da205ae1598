// Opening, configuring and closing the serial device.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "sensor/serialPort.h"

#include "sensor/portState.h"
#include "sensor/tofHandoff.h"
#include "sensor/tofLineParser.h"
#include "sensor/wireContract.h"

int hSerial = 0;
std::mutex descriptorMutex;

namespace
{
// The settings the open device had before openCOMPort changed them, put back when it closes:
// a device is left as it was found, as serial tools leave it. Main thread, or process exit.
termios settingsFound;
bool portHeld = false; // from a successful open until its close

// Puts the found settings back on the descriptor. A device that has gone refuses; nothing then
// is left to put right.
void prv_restoreSettings()
{
    tcsetattr(hSerial, TCSANOW, &settingsFound);
}

// A port still open when the process ends (the viewer does not close it at exit) gets its
// settings back too. Built after descriptorMutex, so destroyed before it.
struct RestoreAtExit
{
    ~RestoreAtExit()
    {
        std::lock_guard<std::mutex> lock(descriptorMutex);
        if (portHeld)
            prv_restoreSettings();
    }
} restoreAtExit;
} // namespace

std::string devicePathFor(const std::string& name)
{
    static const std::string devPrefix = "/dev/";
    if (name.compare(0, devPrefix.size(), devPrefix) == 0)
        return name;
    return devPrefix + name;
}

termios portSettingsFor(speed_t speed, unsigned char stopBits, unsigned char parity)
{
    // Start from zero rather than from what the device had: raw input and output, no echo,
    // no signals, no flow control, no translation, whatever a previous user left behind.
    termios tty;
    std::memset(&tty, 0, sizeof tty);
    cfsetospeed(&tty, speed);
    cfsetispeed(&tty, speed);

    tty.c_cflag |= CS8;
    // A code missing from its table adds nothing: no parity, one stop bit.
    if (const LineSetting* chosen = findLineSetting(kParities, parity))
        tty.c_cflag |= chosen->controlFlags;
    if (const LineSetting* chosen = findLineSetting(kStopBits, stopBits))
        tty.c_cflag |= chosen->controlFlags;
    // CLOCAL: a sensor wired with three lines never raises carrier, so ignore modem lines.
    tty.c_cflag |= CREAD | CLOCAL;

    // A blocking read would wait for one byte with no timer; the reader never blocks anyway.
    tty.c_cc[VMIN] = 1;
    tty.c_cc[VTIME] = 0;
    return tty;
}

// One line naming the device and the system's reason.
static void prv_reportFailure(const char* what, const std::string& path)
{
    std::cerr << what << path << ": " << std::strerror(errno) << std::endl;
}

// Whatever the link holds of a port belongs to that port alone: its unparsed bytes, its line in
// progress and its latest frame go, so no frame is made of two ports' values and none is shown
// after its port closed. Called under descriptorMutex, so no reader pass is parsing meanwhile.
static void prv_forgetReceived()
{
    resetLineParser();
    dropLatestFrame();
}

QelCode_t openCOMPort(const std::string& name, unsigned int baudRate, unsigned char stopBits, unsigned char parity)
{
    const std::string path = devicePathFor(name);

    // O_NONBLOCK only for the open itself: without it, a terminal whose CLOCAL is not yet set
    // waits for carrier inside open and the whole viewer freezes. Cleared again below.
    hSerial = open(path.c_str(), O_RDWR | O_NOCTTY | O_SYNC | O_NONBLOCK);
    if (hSerial < 0)
    {
        prv_reportFailure("Error opening serial port: ", path);
        return QEL_OPEN_FAILED;
    }

    if (tcgetattr(hSerial, &settingsFound) != 0)
    {
        prv_reportFailure("Error getting serial port attributes: ", path);
        close(hSerial);
        return QEL_CONFIG_FAILED;
    }

    const BaudRate* rate = findBaudRate(baudRate);
    if (rate == nullptr)
    {
        std::cerr << "Unsupported baud rate: " << path << ": " << baudRate << std::endl;
        close(hSerial);
        return QEL_OPEN_FAILED;
    }

    const termios tty = portSettingsFor(rate->speed, stopBits, parity);
    if (tcsetattr(hSerial, TCSANOW, &tty) != 0)
    {
        prv_reportFailure("Error setting serial port attributes: ", path);
        // A refusal may still have applied part of the record.
        prv_restoreSettings();
        close(hSerial);
        return QEL_CONFIG_FAILED;
    }
    // What the device sent before this open (and what the system queued meanwhile) is no part
    // of it: the first frame shown is one the sensor sent after the click.
    tcflush(hSerial, TCIFLUSH);

    // O_NONBLOCK was for the open alone: the descriptor is left blocking, and each reader pass
    // makes its own reads non-blocking.
    const int flags = fcntl(hSerial, F_GETFL);
    if (flags >= 0)
        fcntl(hSerial, F_SETFL, flags & ~O_NONBLOCK);

    std::lock_guard<std::mutex> lock(descriptorMutex);
    prv_forgetReceived();
    portHeld = true;
    ++portOpenCount;
    return QEL_OK;
}

void closeCOMPort()
{
    // Waits out a reader pass that is between its flag check and its end. The panel cleared
    // the flag before calling, so every later pass leaves the descriptor alone.
    std::lock_guard<std::mutex> lock(descriptorMutex);
    prv_restoreSettings();
    close(hSerial);
    portHeld = false;
    prv_forgetReceived();
}
