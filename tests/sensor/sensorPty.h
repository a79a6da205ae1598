#pragma once
// A pseudo-terminal standing in for the sensor: the code under test opens its slave as the
// serial device and the test writes sensor bytes into the master, so every read, fcntl and
// tcsetattr runs against a real terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "seams/sensorSeam.h"
#include "sensor/serialComms.h"
#include "sensor/tofLineParser.h"

// "v0,v1,...,v63" from a first value upward, without the line end.
inline std::string valueList(int first, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k ? "," : "") + std::to_string(first + k);
    return text;
}

inline std::vector<float> ascending(int first, int count)
{
    std::vector<float> values;
    for (int k = 0; k < count; ++k)
        values.push_back(static_cast<float>(first + k));
    return values;
}

// A realistic sensor line of 384 bytes: 64 four-digit values separated by ", ", CR LF.
inline std::string sensorLine(int seq)
{
    std::string line;
    char value[16];
    for (int k = 0; k < kValuesPerFrame; ++k)
    {
        std::snprintf(value, sizeof value, k ? ", %04d" : "%04d", (seq * 7 + k) % 10000);
        line += value;
    }
    return line + "\r\n";
}

// Value k of sensorLine(seq) as parsed.
inline float sensorValue(int seq, int k)
{
    return static_cast<float>((seq * 7 + k) % 10000);
}

inline std::vector<float> sensorValues(int seq)
{
    std::vector<float> values;
    for (int k = 0; k < kValuesPerFrame; ++k)
        values.push_back(sensorValue(seq, k));
    return values;
}

// Numbered lines: value 0 is the line's number, the other 63 values have `digits` (1 to 4)
// digits each, comma-separated, CR LF. One digit gives the shortest lines a sensor sends, about
// 130 bytes, three about 255 (at 460800 baud some 350 and 180 lines a second), four about 320,
// more than the ring holds.
inline float shortLineValue(int seq, int digits, int k)
{
    if (k == 0)
        return static_cast<float>(seq);
    int low = 1;
    for (int d = 1; d < digits; ++d)
        low *= 10;
    return static_cast<float>(digits == 1 ? (seq * 7 + k) % 10 : low + (seq * 7 + k) % (9 * low));
}

inline std::string shortLine(int seq, int digits)
{
    std::string line;
    for (int k = 0; k < kValuesPerFrame; ++k)
        line += (k ? "," : "") + std::to_string(static_cast<int>(shortLineValue(seq, digits, k)));
    return line + "\r\n";
}

inline std::vector<float> shortLineValues(int seq, int digits)
{
    std::vector<float> values;
    for (int k = 0; k < kValuesPerFrame; ++k)
        values.push_back(shortLineValue(seq, digits, k));
    return values;
}

// Asks until `done` holds; false when it never did within the limit.
template <typename Predicate>
bool waitFor(Predicate done, std::chrono::seconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Writes all bytes, from any thread; stops early when the descriptor refuses them.
inline void writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

// The frame the hand-off gives now, in line order; empty when it gives none.
inline std::vector<float> handedFrame()
{
    DistanceMatrix matrix;
    if (!getToFData(matrix))
        return {};
    std::vector<float> values;
    for (const auto& row : matrix)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

// The values stored so far from the line in progress.
inline std::vector<float> lineInProgress()
{
    const int stored = std::min(lineParser.valueCount, kValuesPerFrame);
    return std::vector<float>(lineParser.values.begin(), lineParser.values.begin() + stored);
}

class SensorPty : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sensorSeam::resetParser();
        errorInSerialReadings = false;
        plugInAnew();
    }

    void TearDown() override
    {
        closePort();
        close(master);
        close(slave);
        sensorSeam::resetParser();
        errorInSerialReadings = false;
    }

    // A new pseudo-terminal in place of the fixture's, as a sensor plugged in (again). The
    // fixture keeps its own slave descriptor: it asks the input queue's length, and the
    // terminal keeps its queue and settings while the code under test closes its own.
    void plugInAnew()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
        char name[64] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        slavePath = name;
    }

    // The sensor end goes away: the terminal hangs up, as one whose USB adapter is pulled out.
    void hangUp()
    {
        close(master);
        master = -1;
    }

    // As the panel does: open, and only on success raise the flag with release.
    void openPort(unsigned int baud = 115200)
    {
        ASSERT_EQ(openCOMPort(slavePath, baud, 0, 0), QEL_OK);
        portOpened.store(true, std::memory_order_release);
    }

    // As the panel does: flag cleared first, then the close.
    void closePort()
    {
        if (portOpened.load())
        {
            portOpened.store(false, std::memory_order_release);
            closeCOMPort();
        }
    }

    size_t queued() const
    {
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return static_cast<size_t>(n);
    }

    // Writes to the master and waits until the terminal has moved it all into the slave's
    // input queue (the transfer is asynchronous), so the next pass sees every byte.
    void send(const std::string& bytes)
    {
        const size_t before = queued();
        size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (queued() < before + bytes.size())
        {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "bytes never reached the slave";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Passes until the input queue and the ring are both empty; the results in order.
    std::vector<QelCode_t> drain()
    {
        std::vector<QelCode_t> results;
        for (int i = 0; i < 10000; ++i)
        {
            const QelCode_t r = readSerialData();
            results.push_back(r);
            if (r == QEL_READ_ERROR || (r == QEL_OK && queued() == 0 && circularBuffer.isEmpty()))
                break;
        }
        return results;
    }

    // send, then drain: the number of frames the bytes completed.
    int framesFrom(const std::string& bytes)
    {
        send(bytes);
        int frames = 0;
        for (QelCode_t r : drain())
            frames += (r == QEL_FRAME_READY);
        return frames;
    }

    int master = -1;
    int slave = -1;
    std::string slavePath;
};
