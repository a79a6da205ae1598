// Handing the latest frame to the main thread.
#include "lockHeldElsewhere.h"
#include "sensorPty.h"

namespace
{
using Matrix = std::array<std::array<float, 8>, 8>;

Matrix untouched()
{
    Matrix m;
    for (auto& row : m)
        row.fill(-7.0f);
    return m;
}

std::array<float, kValuesPerFrame> frameFrom(int first)
{
    std::array<float, kValuesPerFrame> values;
    for (int k = 0; k < kValuesPerFrame; ++k)
        values[static_cast<size_t>(k)] = static_cast<float>(first + k);
    return values;
}
} // namespace

TEST(ToFHandoff, TheLatestFrameComesRowMajorOnEveryCallUntilReplacedOrDropped)
{
    dropLatestFrame();
    Matrix m = untouched();
    EXPECT_FALSE(getToFData(m)) << "no frame yet";
    EXPECT_EQ(m, untouched());

    for (const int first : {100, 200})
    {
        SCOPED_TRACE(first);
        handOffFrame(frameFrom(first));
        for (int call = 0; call < 3; ++call)
        {
            m = untouched();
            ASSERT_TRUE(getToFData(m)) << "call " << call;
            for (int k = 0; k < kValuesPerFrame; ++k)
                ASSERT_EQ(m[k / kToFColumns][k % kToFColumns], static_cast<float>(first + k)) << "zone " << k;
        }
    }

    dropLatestFrame();
    m = untouched();
    EXPECT_FALSE(getToFData(m)) << "dropped";
    EXPECT_EQ(m, untouched());
}

TEST(ToFHandoff, BusyLockGivesFalseAtOnceAndTheFrameStays)
{
    handOffFrame(frameFrom(0));
    Matrix m = untouched();
    {
        LockHeldElsewhere storing(bufferMutex);
        EXPECT_FALSE(getToFData(m));
        EXPECT_EQ(m, untouched());
    }
    EXPECT_TRUE(getToFData(m));
    EXPECT_EQ(m[7][7], 63.0f);
    dropLatestFrame();
}

// A sensor's bytes arrive a few at a time, or in USB packets of up to 64 bytes, with a reader
// pass and a look at the hand-off after each piece. After every piece the hand-off gives the
// last frame completed so far, and nothing else: not a line in progress that has stored 64
// values and turns out too long, not nothing after a discarded line, not the previous frame
// once a line end has come.
TEST_F(SensorPty, EachPieceLeavesTheLastCompletedFrameInTheHandoff)
{
    struct Line
    {
        std::string bytes;
        std::vector<float> frame; // empty: the line is no frame
    };
    const Line lines[] = {
        {valueList(100, kValuesPerFrame) + "\r\n", ascending(100, kValuesPerFrame)},
        {valueList(500, 65) + "\r\n", {}}, // passes through 64 stored values
        {valueList(200, kValuesPerFrame) + "\r\n", ascending(200, kValuesPerFrame)},
        {valueList(600, 63) + "\r\n", {}},
        {"\r\n", {}},
        {valueList(300, kValuesPerFrame) + ",\r\n", ascending(300, kValuesPerFrame)},
        {valueList(400, kValuesPerFrame) + "\r\n", ascending(400, kValuesPerFrame)},
        {valueList(700, kValuesPerFrame) + "," + valueList(764, 10), {}}, // no line end yet
    };
    // What the hand-off must give once the first `end` bytes have arrived.
    std::string stream;
    std::vector<std::pair<size_t, std::vector<float>>> latestAfter; // (bytes, frame)
    for (const Line& line : lines)
    {
        stream += line.bytes;
        if (!line.frame.empty())
            latestAfter.emplace_back(stream.size(), line.frame);
    }
    const auto expectedAfter = [&](size_t bytes) {
        std::vector<float> latest;
        for (const auto& [end, frame] : latestAfter)
            if (end <= bytes)
                latest = frame;
        return latest;
    };

    for (const size_t piece : {1, 4, 64})
    {
        SCOPED_TRACE(std::to_string(piece) + "-byte pieces");
        sensorSeam::resetParser();
        openPort();
        for (size_t at = 0; at < stream.size(); at += piece)
        {
            send(stream.substr(at, piece));
            drain();
            const size_t arrived = std::min(at + piece, stream.size());
            ASSERT_EQ(handedFrame(), expectedAfter(arrived)) << "after " << arrived << " bytes";
        }
        closePort();
    }
}
