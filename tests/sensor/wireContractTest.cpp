// The facts the sensor and the viewer agree on, pinned by literal values: every other test reads
// them through their names, so a slip in the one place they are written shows here.
#include <gtest/gtest.h>

#include <string>

#include "sensor/wireContract.h"

TEST(WireContract, AFrameIsTheSensorsEightByEightZonesRowByRow)
{
    EXPECT_EQ(kToFRows, 8);
    EXPECT_EQ(kToFColumns, 8);
    EXPECT_EQ(kValuesPerFrame, 64);
    DistanceMatrix matrix{};
    EXPECT_EQ(matrix.size(), 8u);
    EXPECT_EQ(matrix[0].size(), 8u);
}

TEST(WireContract, TheSixLineRatesInChooserOrderAndNoOther)
{
    const struct
    {
        unsigned int bitsPerSecond;
        speed_t speed;
        const char* label;
    } expected[] = {{9600, B9600, "9600"},    {19200, B19200, "19200"},    {38400, B38400, "38400"},
                    {57600, B57600, "57600"}, {115200, B115200, "115200"}, {460800, B460800, "460800"}};
    ASSERT_EQ(kBaudRateCount, 6);
    for (int i = 0; i < kBaudRateCount; ++i)
    {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(kBaudRates[i].bitsPerSecond, expected[i].bitsPerSecond);
        EXPECT_EQ(kBaudRates[i].speed, expected[i].speed);
        EXPECT_EQ(std::string(kBaudRates[i].label), expected[i].label);
        EXPECT_EQ(findBaudRate(expected[i].bitsPerSecond), &kBaudRates[i]);
    }
    for (const unsigned int unsupported : {0u, 4800u, 230400u, 921600u, 9601u})
        EXPECT_EQ(findBaudRate(unsupported), nullptr) << unsupported;
}
