// The reader thread, the newest line after every pass of a stream, and closing the port under a
// running reader.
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

// Lines back to back, the shortest ones and ones larger than the ring, paced at 460800 baud in
// 16-byte pieces or written as fast as the terminal takes them, with the reader's own rhythm (a
// pass, then 5 ms): after every pass no received byte waits unparsed, and the frame handed over
// is the line just before the one in progress, however many lines came since the last pass.
// Every frame is a whole line, in order.
TEST_F(SensorPty, AfterEveryPassTheNewestLineReceivedIsHandedOver)
{
    const int lineCount = 300;
    for (const int digits : {1, 3, 4})
        for (const bool paced : {true, false})
        {
            SCOPED_TRACE(std::to_string(digits) + "-digit values, " + (paced ? "paced at 460800 baud" : "unpaced"));
            sensorSeam::resetParser();
            openPort(460800);
            std::thread sensor([&] {
                const auto start = std::chrono::steady_clock::now();
                size_t sent = 0;
                for (int seq = 0; seq < lineCount; ++seq)
                {
                    const std::string line = shortLine(seq, digits);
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
            });

            int handed = -1;
            bool wholeAndInOrder = true;
            bool newestAfterEachPass = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (handed < lineCount - 1 && std::chrono::steady_clock::now() < deadline)
            {
                readSerialData();
                const std::vector<float> frame = handedFrame();
                if (!frame.empty())
                {
                    const int seq = static_cast<int>(frame[0]);
                    wholeAndInOrder = wholeAndInOrder && seq >= handed && frame == shortLineValues(seq, digits);
                    handed = seq;
                }
                const std::vector<float> inProgress = lineInProgress();
                newestAfterEachPass = newestAfterEachPass && circularBuffer.isEmpty() &&
                                      (inProgress.empty() || inProgress[0] == static_cast<float>(handed + 1));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            sensor.join();
            EXPECT_EQ(handed, lineCount - 1);
            EXPECT_TRUE(wholeAndInOrder);
            EXPECT_TRUE(newestAfterEachPass);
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
