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

static void prv_reportFailure(const char* what)
{
    std::cerr << what << std::strerror(errno) << std::endl;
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
        prv_reportFailure("Error opening serial port: ");
        return QEL_OPEN_FAILED;
    }

    termios tty;
    if (tcgetattr(hSerial, &tty) != 0)
    {
        prv_reportFailure("Error getting serial port attributes: ");
        close(hSerial);
        return QEL_CONFIG_FAILED;
    }

    const BaudRate* rate = findBaudRate(baudRate);
    if (rate == nullptr)
    {
        std::cerr << "Unsupported baud rate!" << std::endl;
        close(hSerial);
        return QEL_OPEN_FAILED;
    }

    tty = portSettingsFor(rate->speed, stopBits, parity);
    if (tcsetattr(hSerial, TCSANOW, &tty) != 0)
    {
        prv_reportFailure("Error setting serial port attributes: ");
        close(hSerial);
        return QEL_CONFIG_FAILED;
    }

    // O_NONBLOCK was for the open alone: the descriptor is left blocking, and each reader pass
    // makes its own reads non-blocking.
    const int flags = fcntl(hSerial, F_GETFL);
    if (flags >= 0)
        fcntl(hSerial, F_SETFL, flags & ~O_NONBLOCK);

    std::lock_guard<std::mutex> lock(descriptorMutex);
    prv_forgetReceived();
    ++portOpenCount;
    return QEL_OK;
}

void closeCOMPort()
{
    // Waits out a reader pass that is between its flag check and its end. The panel cleared
    // the flag before calling, so every later pass leaves the descriptor alone.
    std::lock_guard<std::mutex> lock(descriptorMutex);
    close(hSerial);
    prv_forgetReceived();
}
