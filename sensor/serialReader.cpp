// The reader thread: one poll pass of the serial device about every 5 ms.
#include <fcntl.h>
#include <poll.h>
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
// At 460800 baud a port delivers about 250 bytes between two passes. A pass takes up to 64 KiB,
// what a terminal buffers at most (a pseudo-terminal some 20 KiB, a serial driver 64 KiB).
constexpr size_t kMaxBytesPerPass = 65536;

// The open (portOpenCount) whose loss this reader has reported, 0 for none. That descriptor is
// neither polled nor read again, and no second line is written about it, until the panel has
// closed it and another open succeeds. Touched only under descriptorMutex.
unsigned long lostOpen = 0;

// What a look at the terminal without waiting finds wrong with it, or nullptr. A device that
// is there but sends nothing is fine however long it stays quiet: only a hang-up (an unplugged
// USB adapter, a pseudo-terminal whose other end closed), an error condition or a descriptor
// that is no longer open count. A hung-up terminal reads 0 bytes, as a quiet one in this raw
// mode does, so read alone cannot tell the two apart.
const char* prv_lossSeenByPoll(int descriptor)
{
    pollfd watch{descriptor, POLLIN, 0};
    // A poll that fails itself (interrupted, short of memory) says nothing about the device.
    if (poll(&watch, 1, 0) <= 0)
        return nullptr;
    if ((watch.revents & POLLHUP) != 0)
        return "the device hung up";
    if ((watch.revents & POLLNVAL) != 0)
        return std::strerror(EBADF);
    if ((watch.revents & POLLERR) != 0)
        return "the device reports an error";
    return nullptr;
}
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
    QelCode_t result = QEL_OK;
    // From the flag check to the end of the pass the descriptor must stay open. A loss is
    // reported under the lock too: the read-error flag is then up before the panel can close
    // this port, so it never outlives the port into the next open, which clears it.
    std::lock_guard<std::mutex> lock(descriptorMutex);
    if (!isSerialPortOpened() || lostOpen == portOpenCount)
        return QEL_OK;

    const char* loss = prv_lossSeenByPoll(hSerial);
    if (loss == nullptr)
    {
        const int flags = fcntl(hSerial, F_GETFL);
        fcntl(hSerial, F_SETFL, flags | O_NONBLOCK);
        // Read until the terminal has nothing more, so every line that waits is parsed in this
        // pass and the frame handed over is the newest one. A short read is no sign of that: the
        // terminal refills its input queue from its own buffers as it is read. The bound only
        // keeps a device that never runs dry from holding the pass (and a close) for long.
        for (size_t taken = 0; taken < kMaxBytesPerPass;)
        {
            const ssize_t n = read(hSerial, readBuffer, std::min(sizeof readBuffer, kMaxBytesPerPass - taken));
            if (n < 0 && errno != EAGAIN && errno != EINTR)
            {
                loss = std::strerror(errno);
                break;
            }
            if (n <= 0)
                break; // nothing waiting, interrupted, or end of file (a hang-up, which poll reports)
            taken += static_cast<size_t>(n);
            if (receiveSerialBytes(readBuffer, static_cast<size_t>(n)) == QEL_FRAME_READY)
                result = QEL_FRAME_READY;
        }
        fcntl(hSerial, F_SETFL, flags);
    }
    if (loss == nullptr)
        return result;

    // One line for the loss, then the flag, so whoever sees the panel's message finds the line.
    lostOpen = portOpenCount;
    std::cerr << "Read error: " << loss << std::endl;
    serialReadingsError();
    return QEL_READ_ERROR;
}
