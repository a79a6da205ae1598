// The reader thread: one poll pass of the serial device about every 5 ms.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include "sensor/serialReader.h"

#include "sensor/portState.h"
#include "sensor/serialPort.h"
#include "sensor/tofLineParser.h"

std::atomic<bool> threadRunning{true};

namespace
{
constexpr size_t kReadBufferSize = 512;
} // namespace

void startSerialThread()
{
    while (threadRunning)
    {
        readSerialData();
        for (int i = 0; i < 5; ++i)
        {
            if (!threadRunning)
                break;
            // libstdc++ resumes a nanosleep cut short by a signal for the time that remains.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

void endSerialThread()
{
    threadRunning = false;
}

QelCode_t readSerialData()
{
    char readBuffer[kReadBufferSize];
    size_t taken = 0;
    QelCode_t result = QEL_OK;
    int readErrno = 0;
    {
        // From the flag check to the end of the pass's last read the descriptor must stay open.
        std::lock_guard<std::mutex> lock(descriptorMutex);
        if (!isSerialPortOpened())
            return QEL_OK;

        const int flags = fcntl(hSerial, F_GETFL);
        fcntl(hSerial, F_SETFL, flags | O_NONBLOCK);
        // Never read more than the ring has room for: a USB device hands over a whole 300-400
        // byte line at once, and bytes the ring would drop are better left in the terminal's
        // input queue. Parsing empties the ring, so while the device keeps filling the room
        // offered, read again, up to 512 bytes a pass: one pass then takes a whole line.
        for (;;)
        {
            const size_t offered = std::min(kReadBufferSize - taken, circularBuffer.freeRoom());
            const ssize_t n = read(hSerial, readBuffer, offered);
            if (n < 0 && errno != EAGAIN)
            {
                readErrno = errno;
                result = QEL_READ_ERROR;
                break;
            }
            const size_t got = n > 0 ? static_cast<size_t>(n) : 0; // EAGAIN: nothing waiting
            taken += got;
            result = receiveSerialBytes(readBuffer, got);
            if (result == QEL_FRAME_READY || got < offered || taken >= kReadBufferSize)
                break;
        }
        fcntl(hSerial, F_SETFL, flags);
    }

    if (result == QEL_READ_ERROR)
        std::cerr << "Read error: " << std::strerror(readErrno) << std::endl;
    return result;
}
