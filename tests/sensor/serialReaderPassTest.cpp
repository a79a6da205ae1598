// How much one pass of the reader takes from the terminal: every line waiting, whatever its
// length, all parsed in that pass with the newest frame handed over; and no more than a bound
// from a device that never runs dry.
#include <fcntl.h>

#include <functional>

#include "sensorPty.h"

TEST_F(SensorPty, AWaitingSensorLineBecomesAFrameInOnePass)
{
    openPort(460800);
    const std::string line = sensorLine(0);
    ASSERT_EQ(line.size(), 384u) << "larger than the ring, smaller than one pass";
    send(line);

    EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
    EXPECT_EQ(handedFrame(), sensorValues(0));
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(circularBuffer.isEmpty());
}

namespace
{
// A line of about 1100 bytes, longer than one read and the ring together: its number, then
// values such as 0000001001.250.
std::string longLine(int seq)
{
    std::string line = "000000000" + std::to_string(seq);
    for (int k = 1; k < kValuesPerFrame; ++k)
        line += ", 000000" + std::to_string(1000 + k) + ".250";
    return line + "\r\n";
}

std::vector<float> longLineValues(int seq)
{
    std::vector<float> values{static_cast<float>(seq)};
    for (int k = 1; k < kValuesPerFrame; ++k)
        values.push_back(static_cast<float>(1000 + k) + 0.25f);
    return values;
}
} // namespace

// About 12 KiB of lines, three times the terminal's input queue (the rest waits in the terminal's
// own buffers), then the first value of the next: a single pass takes all of it, parses every
// line, hands over the last and keeps the next line in progress. A pass that stopped at its first
// frame, or at the first read that found the queue short, or read only what the ring holds, would
// leave bytes in the terminal or the ring and hand over an older frame.
TEST_F(SensorPty, EveryWaitingLineIsParsedInOnePassAndTheNewestHandedOver)
{
    const struct
    {
        const char* name;
        std::function<std::string(int)> line;
        std::function<std::vector<float>(int)> values;
    } shapes[] = {
        {"one-digit values", [](int seq) { return shortLine(seq, 1); }, [](int seq) { return shortLineValues(seq, 1); }},
        {"three-digit values", [](int seq) { return shortLine(seq, 3); }, [](int seq) { return shortLineValues(seq, 3); }},
        {"four-digit values", sensorLine, sensorValues},
        {"lines longer than a read and the ring", longLine, longLineValues},
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        sensorSeam::resetParser();
        openPort(460800);
        // A line at a time, as a sensor sends them; once a write returns, the terminal holds its
        // bytes, and a read finds the terminal empty only when its buffers are empty too.
        fcntl(master, F_SETFL, O_NONBLOCK);
        int lines = 0;
        for (size_t written = 0; written < 12000; ++lines)
        {
            const std::string line = shape.line(lines);
            ASSERT_EQ(write(master, line.data(), line.size()), ssize_t(line.size())) << "the terminal is full";
            written += line.size();
        }
        const std::string next = shape.line(lines);
        const size_t numberEnd = next.find(',') + 1;
        ASSERT_EQ(write(master, next.data(), numberEnd), ssize_t(numberEnd));

        EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
        EXPECT_EQ(handedFrame(), shape.values(lines - 1));
        EXPECT_EQ(queued(), 0u);
        EXPECT_TRUE(circularBuffer.isEmpty());
        EXPECT_EQ(lineInProgress(), std::vector<float>{shape.values(lines)[0]});

        send(next.substr(numberEnd));
        EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
        EXPECT_EQ(handedFrame(), shape.values(lines));
        EXPECT_EQ(readSerialData(), QEL_OK);
        closePort();
    }
}

// A device that never runs dry (a full pipe in the terminal's place) still ends each pass, so a
// close waits at most one bounded pass; the next pass goes on where the last one stopped.
TEST_F(SensorPty, APassEndsEvenWhenTheDeviceNeverRunsDry)
{
    openPort();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_GE(fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), 1 << 20) << "more than any terminal buffers";
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    int lines = 0;
    // Until the pipe is full; a line this short goes into a pipe whole or not at all.
    for (std::string line = shortLine(0, 1); write(ends[1], line.data(), line.size()) > 0; line = shortLine(lines, 1))
        ++lines;
    ASSERT_EQ(dup2(ends[0], hSerial), hSerial);
    close(ends[0]);

    int left = 0;
    int passes = 0;
    do
    {
        ASSERT_LT(++passes, 1000) << "the pipe never empties";
        EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
        ioctl(hSerial, FIONREAD, &left);
        if (passes == 1)
        {
            EXPECT_GT(left, 0) << "one pass took everything the pipe held";
        }
    } while (left > 0);
    EXPECT_EQ(handedFrame(), shortLineValues(lines - 1, 1));
    close(ends[1]);
}
