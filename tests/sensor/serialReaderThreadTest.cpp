// The reader thread, whole lines larger than the ring, and closing the port under a running reader.
#include <fcntl.h>

#include <atomic>
#include <cmath>

#include "sensorPty.h"

namespace
{
const std::string kShortLine = valueList(0, kValuesPerFrame) + "\r\n";
} // namespace

TEST_F(SensorPty, StopBeforeTheFirstPassEndsTheThreadWithoutAPass)
{
    openPort();
    send(kShortLine);
    endSerialThread();
    std::thread reader(startSerialThread);
    reader.join();
    sensorSeam::rearmReaderThread();
    EXPECT_EQ(queued(), kShortLine.size()) << "a pass was made";
    EXPECT_TRUE(handedFrame().empty());
}

TEST_F(SensorPty, RunningReaderHandsOutEachLineAndStopsWhenAsked)
{
    openPort();
    sensorSeam::rearmReaderThread();
    std::thread reader(startSerialThread);
    for (int seq = 0; seq < 5; ++seq)
    {
        SCOPED_TRACE(seq);
        writeAll(master, sensorLine(seq));
        std::array<std::array<float, 8>, 8> matrix{};
        EXPECT_TRUE(waitFor([&] { return getToFData(matrix) && matrix[0][0] == sensorValue(seq, 0); }));
        EXPECT_EQ(matrix[7][7], sensorValue(seq, 63));
    }
    endSerialThread();
    reader.join();
    sensorSeam::rearmReaderThread();
}

// Lines of about 384 bytes are larger than the 256-byte ring. Delivered whole (as a USB device
// does) or paced at 460800 baud (as a UART does), every one of them must become a frame: a pass
// takes no more than the ring has room for and leaves the rest in the terminal's queue.
TEST_F(SensorPty, EveryLineLargerThanTheRingBecomesAFrame)
{
    ASSERT_EQ(sensorLine(0).size(), 384u);
    const int lineCount = 300;
    for (const bool paced : {false, true})
    {
        SCOPED_TRACE(paced ? "paced at 460800 baud" : "one whole line per write");
        sensorSeam::resetParser();
        openPort(460800);
        std::atomic<bool> allSent{false};
        std::thread sensor([&] {
            const auto start = std::chrono::steady_clock::now();
            size_t sent = 0;
            for (int seq = 0; seq < lineCount; ++seq)
            {
                const std::string line = sensorLine(seq);
                if (!paced)
                {
                    writeAll(master, line);
                    continue;
                }
                // 46080 bytes per second: a few bytes at a time, on schedule.
                for (size_t at = 0; at < line.size(); at += 16)
                {
                    std::this_thread::sleep_until(start + std::chrono::microseconds(sent * 1000000 / 46080));
                    const std::string piece = line.substr(at, 16);
                    writeAll(master, piece);
                    sent += piece.size();
                }
            }
            allSent = true;
        });

        // The reader's own rhythm: one pass, then about 5 ms.
        int frames = 0;
        bool allInOrder = true;
        auto quietSince = std::chrono::steady_clock::now();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (frames < lineCount && std::chrono::steady_clock::now() < deadline)
        {
            // Everything sent and parsed for a good while (bytes may still be in transit inside
            // the terminal for a moment): no more frames can come.
            if (!(allSent && queued() == 0 && circularBuffer.isEmpty()))
                quietSince = std::chrono::steady_clock::now();
            else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(500))
                break;
            if (readSerialData() == QEL_FRAME_READY)
            {
                const std::vector<float> values = handedFrame();
                allInOrder = allInOrder && values.size() == kValuesPerFrame && values[0] == sensorValue(frames, 0) &&
                             values[63] == sensorValue(frames, 63);
                ++frames;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sensor.join();
        EXPECT_EQ(frames, lineCount);
        EXPECT_TRUE(allInOrder);
        closePort();
    }
}

// The panel closes and reopens the port while the reader runs and the sensor streams. No pass
// may read a descriptor after its close: right after each close the test takes the freed
// number for a pipe holding one byte, and that byte must still be there at the reopen. The
// reader runs once as the real thread and once with its passes back to back, which leaves a
// close no gap between passes to fall into.
TEST_F(SensorPty, ClosingNeverOverlapsAPassAndTheStreamGoesOnAfterReopening)
{
    std::atomic<bool> hammering{false};
    const auto backToBack = [&] {
        while (hammering)
            readSerialData();
    };
    for (const bool realThread : {true, false})
    {
        SCOPED_TRACE(realThread ? "reader thread" : "passes back to back");
        sensorSeam::resetParser();
        openPort(460800);
        testing::internal::CaptureStderr();
        sensorSeam::rearmReaderThread();
        hammering = true;
        std::thread reader = realThread ? std::thread(startSerialThread) : std::thread(backToBack);

        std::atomic<bool> streaming{true};
        std::atomic<int> linesSent{0};
        std::thread sensor([&] {
            for (int seq = 0; streaming; ++seq)
            {
                writeAll(master, sensorLine(seq));
                linesSent = seq + 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });

        const int cycles = 300;
        int reusedAndUntouched = 0;
        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(100 + (cycle % 7) * 300));
            const int closedNumber = hSerial;
            closePort();

            int pipeEnds[2];
            ASSERT_EQ(pipe(pipeEnds), 0);
            ASSERT_EQ(write(pipeEnds[1], "7", 1), 1);
            std::this_thread::sleep_for(std::chrono::microseconds((cycle % 5) * 200));
            int waiting = 0;
            ioctl(pipeEnds[0], FIONREAD, &waiting);
            EXPECT_EQ(waiting, 1) << "a pass read the closed descriptor's number in cycle " << cycle;
            // A pass reading the write end instead would fail and print a read error.
            reusedAndUntouched += ((pipeEnds[0] == closedNumber || pipeEnds[1] == closedNumber) && waiting == 1);
            close(pipeEnds[0]);
            close(pipeEnds[1]);

            ASSERT_EQ(openCOMPort(slavePath, 460800, 0, 0), QEL_OK);
            portOpened.store(true, std::memory_order_release);
        }
        EXPECT_GT(reusedAndUntouched, cycles / 2) << "the test did not take over the closed number";

        // A line cut by a close is dropped with what the closed port left; the lines begun
        // after the last reopen go through whole.
        const int firstAfterReopen = linesSent + 1;
        EXPECT_TRUE(waitFor([&] {
            const std::vector<float> frame = handedFrame();
            for (int seq = firstAfterReopen; seq < linesSent; ++seq)
                if (frame == sensorValues(seq))
                    return true;
            return false;
        }));
        streaming = false;
        sensor.join();

        endSerialThread();
        hammering = false;
        reader.join();
        sensorSeam::rearmReaderThread();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no pass may fail its read";
        closePort();
    }
}
