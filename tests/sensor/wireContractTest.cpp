// The facts the sensor and the viewer agree on, pinned by literal values: every other test reads
// them through their names, so a slip in the one place they are written shows here.
#include <gtest/gtest.h>

#include <iterator>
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

// Each chooser's entries in the order shown, the code handed to openCOMPort and the control
// flags that code puts into the terminal's record. Parity's codes do not follow its order.
TEST(WireContract, StopBitsAndParitiesInChooserOrderWithTheirCodes)
{
    struct Expected
    {
        const char* label;
        unsigned char code;
        tcflag_t controlFlags;
    };
    const Expected stopBits[] = {{"1", 0, 0}, {"1.5", 1, 0}, {"2", 2, CSTOPB}};
    const Expected parities[] = {{"None", 0, 0}, {"Even", 2, PARENB}, {"Odd", 1, PARENB | PARODD}};

    const auto pin = [](const auto& table, const Expected(&expected)[3]) {
        ASSERT_EQ(std::size(table), 3u);
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(expected[i].label);
            EXPECT_EQ(std::string(table[i].label), expected[i].label);
            EXPECT_EQ(table[i].code, expected[i].code);
            EXPECT_EQ(table[i].controlFlags, expected[i].controlFlags);
            EXPECT_EQ(findLineSetting(table, expected[i].code), &table[i]);
        }
        for (const unsigned char missing : {3, 77, 255})
            EXPECT_EQ(findLineSetting(table, missing), nullptr) << int(missing);
    };
    {
        SCOPED_TRACE("stop bits");
        pin(kStopBits, stopBits);
    }
    {
        SCOPED_TRACE("parity");
        pin(kParities, parities);
    }
}
