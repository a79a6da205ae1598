// Handing the latest frame to the main thread.
#include <condition_variable>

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

void setFloatData(const std::vector<float>& values)
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    floatData = values;
}
} // namespace

TEST(ToFHandoff, OnlyExactlySixtyFourValuesAreHandedOutRowMajor)
{
    const struct
    {
        size_t count;
        bool handed;
    } cases[] = {{0, false}, {kValuesPerFrame - 1, false}, {kValuesPerFrame, true}, {kValuesPerFrame + 1, false}, {2 * kValuesPerFrame, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.count);
        setFloatData(ascending(100, static_cast<int>(c.count)));
        Matrix m = untouched();
        EXPECT_EQ(getToFData(m), c.handed);
        for (int k = 0; k < kValuesPerFrame; ++k)
            ASSERT_EQ(m[k / kToFColumns][k % kToFColumns], c.handed ? 100.0f + k : -7.0f) << "zone " << k;
    }
    setFloatData({});
}

TEST(ToFHandoff, BusyListGivesFalseAtOnceAndTheFrameIsNotConsumed)
{
    setFloatData(ascending(0, kValuesPerFrame));
    std::mutex gate;
    std::condition_variable changed;
    bool held = false;
    bool release = false;
    std::thread holder([&] {
        std::lock_guard<std::mutex> busy(bufferMutex);
        std::unique_lock<std::mutex> lock(gate);
        held = true;
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        changed.wait(lock, [&] { return held; });
    }
    Matrix m = untouched();
    EXPECT_FALSE(getToFData(m));
    EXPECT_EQ(m, untouched());
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    changed.notify_all();
    holder.join();

    // Once free, the same frame comes back on every call.
    for (int call = 0; call < 3; ++call)
    {
        Matrix again = untouched();
        EXPECT_TRUE(getToFData(again));
        EXPECT_EQ(again[7][7], 63.0f);
    }
    setFloatData({});
}

TEST_F(SensorPty, HandoffFollowsTheLineInProgress)
{
    openPort();
    Matrix m = untouched();
    EXPECT_FALSE(getToFData(m)) << "nothing before the first frame";

    framesFrom(valueList(0, kValuesPerFrame) + "\r\n");
    EXPECT_TRUE(getToFData(m));
    EXPECT_EQ(m[0][1], 1.0f);

    // The next line's first value takes the frame away.
    framesFrom("5,");
    m = untouched();
    EXPECT_FALSE(getToFData(m));
    EXPECT_EQ(m, untouched());

    // A line in progress that has stored its 64th value but not its 65th looks like a frame,
    // even though it turns out too long and is discarded afterwards.
    framesFrom("\r\n" + valueList(200, kValuesPerFrame) + ",26");
    EXPECT_TRUE(getToFData(m));
    EXPECT_EQ(m[7][7], 263.0f);
    framesFrom("4\r\n");
    m = untouched();
    EXPECT_FALSE(getToFData(m));

    // The last frame before a close comes back after the reopen until a new value is stored.
    framesFrom(valueList(300, kValuesPerFrame) + "\r\n");
    closePort();
    openPort();
    EXPECT_TRUE(getToFData(m));
    EXPECT_EQ(m[0][0], 300.0f);
}
