// A port that hangs up or fails while open: the reader writes one line, raises the panel's
// read-error flag and leaves the descriptor alone until the port has been closed and opened
// again. A port that is merely quiet is no loss (tests/ui checks that over seconds).
#include <fcntl.h>

#include <algorithm>
#include <functional>

#include "sensorPty.h"

namespace
{
// Passes after the loss: a reader that reported on every pass would write this many more lines.
constexpr int kPassesAfterLoss = 100;

// Puts `descriptor` in the place of the one the reader holds, under the same number: the port
// stays "open" for everyone, but what the reader finds there fails.
void takeTheReadersPlace(int descriptor)
{
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(dup2(descriptor, hSerial), hSerial);
    close(descriptor);
}
} // namespace

TEST_F(SensorPty, ALostPortIsReportedOnceAndLeftAloneUntilTheNextOpen)
{
    struct Loss
    {
        const char* how;
        std::function<void()> make;
        const char* line;
    };
    // Real descriptors in real trouble: what poll reports about a terminal that hung up, about a
    // pipe nobody reads any more and about a number that is no longer open, and what read
    // answers on a descriptor it cannot read (a directory; poll has nothing against it).
    const Loss losses[] = {
        {"the sensor end hangs up", [this] { hangUp(); }, "Read error: the device hung up\n"},
        {"the descriptor is in error",
         [] {
             int ends[2];
             ASSERT_EQ(pipe(ends), 0);
             close(ends[0]);
             takeTheReadersPlace(ends[1]);
         },
         "Read error: the device reports an error\n"},
        {"its reads fail", [] { takeTheReadersPlace(open("/", O_RDONLY | O_DIRECTORY)); },
         "Read error: Is a directory\n"},
        // Nothing opens a descriptor until the panel's close below, which then finds the number
        // free: the capture of the error stream holds its own descriptor from before.
        {"the descriptor is no longer open", [] { close(hSerial); }, "Read error: Bad file descriptor\n"},
    };
    for (const Loss& loss : losses)
    {
        SCOPED_TRACE(loss.how);
        sensorSeam::resetParser();
        openPort();
        errorInSerialReadings = false; // as the panel's successful open does
        send(valueList(0, 5));
        ASSERT_EQ(readSerialData(), QEL_OK);

        testing::internal::CaptureStderr();
        loss.make();
        std::vector<QelCode_t> results;
        for (int pass = 0; pass <= kPassesAfterLoss; ++pass)
            results.push_back(readSerialData());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), loss.line);
        EXPECT_EQ(results.front(), QEL_READ_ERROR);
        EXPECT_EQ(std::count(results.begin(), results.end(), QEL_READ_ERROR), 1);
        EXPECT_TRUE(errorInSerialReadings);
        EXPECT_TRUE(portOpened.load()) << "the panel closes the port, not the reader";
        EXPECT_EQ(lineInProgress(), ascending(0, 4)) << "the value in progress stays in progress";

        // The panel closes the lost port; once a new open succeeds the reader reads again, and
        // nothing of the lost port's line is left to join the new port's values.
        closePort();
        plugInAnew();
        openPort();
        errorInSerialReadings = false;
        EXPECT_EQ(framesFrom("0," + valueList(5, 59) + "\r\n"), 0);
        EXPECT_EQ(framesFrom(valueList(0, kValuesPerFrame) + "\r\n"), 1);
        EXPECT_EQ(handedFrame(), ascending(0, kValuesPerFrame));
        EXPECT_FALSE(errorInSerialReadings);
        closePort();
    }
}

// The reader thread raises the flag while the test, as the panel on the main thread, reads it,
// closes the port and opens the next one; the ThreadSanitizer build checks the flag and the
// descriptor between the two threads. Each hang-up gives exactly one line.
TEST_F(SensorPty, HangUpsUnderTheRunningReaderReachThePanelOnceEach)
{
    const int hangUps = 20;
    int reported = 0;
    testing::internal::CaptureStderr();
    sensorSeam::rearmReaderThread();
    std::thread reader(startSerialThread);
    for (int i = 0; i < hangUps; ++i)
    {
        plugInAnew();
        if (openCOMPort(slavePath, 115200, 0, 0) != QEL_OK)
            break;
        // The panel's order: the old report cleared, then the port shown open.
        errorInSerialReadings = false;
        portOpened.store(true, std::memory_order_release);

        writeAll(master, sensorLine(i));
        std::array<std::array<float, 8>, 8> matrix{};
        EXPECT_TRUE(waitFor([&] { return getToFData(matrix) && matrix[0][0] == sensorValue(i, 0); })) << i;
        hangUp();
        if (!waitFor([] { return errorInSerialReadings.load(); }, std::chrono::seconds(10)))
            break;
        ++reported;
        closePort();
    }
    endSerialThread();
    reader.join();
    sensorSeam::rearmReaderThread();

    EXPECT_EQ(reported, hangUps);
    std::string expected;
    for (int i = 0; i < reported; ++i)
        expected += "Read error: the device hung up\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
}
