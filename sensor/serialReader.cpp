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

#include "sensor/serialComms.h"
#include "sensor/serialCommsInternal.h"
#include "sensor/serialReaderTesting.h"
#include "sensor/serialSettings.h"

namespace
{
// True from the start; only endSerialThread clears it, so a stop asked for before the
// thread's first pass is never overwritten.
std::atomic<bool> threadRunning{true};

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
    ssize_t n;
    {
        // From the flag check to the end of the read the descriptor must stay open.
        std::lock_guard<std::mutex> lock(descriptorMutex);
        if (!isSerialPortOpened())
            return QEL_OK;

        // Read no more than the ring has room for: a USB device hands over a whole 300-400
        // byte line at once, and bytes the ring would drop are better left in the terminal's
        // input queue for the next pass.
        const size_t wanted = std::min(kReadBufferSize, circularBuffer.freeRoom());
        const int flags = fcntl(hSerial, F_GETFL);
        fcntl(hSerial, F_SETFL, flags | O_NONBLOCK);
        n = read(hSerial, readBuffer, wanted);
        const int readErrno = errno;
        fcntl(hSerial, F_SETFL, flags);
        errno = readErrno;
    }

    if (n < 0)
    {
        if (errno != EAGAIN)
        {
            std::cerr << "Read error: " << std::strerror(errno) << std::endl;
            return QEL_READ_ERROR;
        }
        n = 0; // nothing waiting
    }
    return receiveSerialBytes(readBuffer, static_cast<size_t>(n));
}

void rearmSerialThreadForTesting()
{
    threadRunning = true;
}
