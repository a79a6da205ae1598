// How much one pass of the reader takes from the terminal: a whole sensor line when it is
// waiting, never more than 512 bytes, never more than the ring has room for.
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

// 768 bytes waiting: a pass reads 256 (the empty ring's room), parses them, reads 256 more and
// completes the first line there, leaving 128 bytes of the second in the ring and 256 in the
// terminal. A pass that read more than 512 bytes would leave less in the terminal; one that read
// more than the ring's room would overwrite the second line, which then could not complete.
TEST_F(SensorPty, TwoWaitingLinesTakeTwoPassesAndLoseNothing)
{
    openPort(460800);
    send(sensorLine(0) + sensorLine(1));

    EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
    EXPECT_EQ(handedFrame(), sensorValues(0));
    EXPECT_EQ(queued(), 256u);
    EXPECT_EQ(circularBuffer.size(), 128u);

    EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
    EXPECT_EQ(handedFrame(), sensorValues(1)) << "the second frame replaces the first";
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(circularBuffer.isEmpty());

    EXPECT_EQ(readSerialData(), QEL_OK);
}

// A line that does not fit in one pass's 512 bytes: the first pass stops there with no frame,
// the second takes the rest and completes it.
TEST_F(SensorPty, ALineLongerThanOnePassCompletesInTheNext)
{
    openPort(460800);
    std::string line;
    std::vector<float> expected;
    for (int k = 0; k < kValuesPerFrame; ++k)
    {
        line += (k ? ", " : "") + std::string("000000") + std::to_string(1000 + k) + ".250";
        expected.push_back(static_cast<float>(1000 + k) + 0.25f);
    }
    line += "\r\n";
    ASSERT_GT(line.size(), 512u + 256u) << "the second pass must read more than once too";
    send(line);

    EXPECT_EQ(readSerialData(), QEL_OK);
    EXPECT_EQ(queued(), line.size() - 512);
    EXPECT_EQ(readSerialData(), QEL_FRAME_READY);
    EXPECT_EQ(handedFrame(), expected);
    EXPECT_EQ(queued(), 0u);
}
