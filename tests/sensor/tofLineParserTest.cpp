// The ToF line format, fed through a real pseudo-terminal and readSerialData.
#include <cmath>
#include <limits>

#include "sensorPty.h"

namespace
{
const std::string kLine = valueList(0, kValuesPerFrame) + "\r\n";
const std::vector<float> kValues = ascending(0, kValuesPerFrame);

// A line whose value 0 is the given text and values 1..63 are 1..63.
std::string lineStartingWith(const std::string& text)
{
    return text + "," + valueList(1, 63) + "\r\n";
}
} // namespace

TEST_F(SensorPty, LineFormat)
{
    std::vector<float> lfJoined = ascending(0, 63); // 63 and the next line's 0 run together
    lfJoined.push_back(630.0f);                     // then nothing past the 64th value is kept

    const struct
    {
        const char* name;
        std::string bytes;
        int frames;
        std::vector<float> handed;     // the latest frame afterwards, empty for none
        std::vector<float> inProgress = {}; // the line in progress afterwards
    } cases[] = {
        {"64 values", kLine, 1, kValues},
        {"trailing comma", valueList(0, kValuesPerFrame) + ",\r\n", 1, kValues},
        {"63 values", valueList(0, 63) + "\r\n", 0, {}},
        {"65 values", valueList(0, 65) + "\r\n", 0, {}},
        {"empty line", "\r\n", 0, {}},
        {"CR LF alone keeps the frame", kLine + "\r\n", 1, kValues},
        {"a discarded line keeps the frame", kLine + valueList(0, 63) + "\r\n", 1, kValues},
        {"the next line's values keep the frame", kLine + "7,8", 1, kValues, {7.0f}},
        {"LF alone never ends a line", valueList(0, kValuesPerFrame) + "\n" + valueList(0, kValuesPerFrame) + "\n", 0, {}, lfJoined},
        {"CR CR LF ends a line", valueList(0, kValuesPerFrame) + "\r\r\n", 1, kValues},
        {"CR inside a value is ignored", "1\r2," + valueList(1, 63) + "\r\n", 1,
         [] { auto v = kValues; v[0] = 12; return v; }()},
        {"CR space LF is no line end", valueList(0, kValuesPerFrame) + "\r \n" + "\r\n", 1, kValues},
        {"stray bytes separate nothing", "1 2\t3+;\x80\xff," + valueList(1, 63) + "\r\n", 1,
         [] { auto v = kValues; v[0] = 123; return v; }()},
        {"double commas give no value", valueList(0, 32) + ",," + valueList(32, 32) + "\r\n", 1, kValues},
        {"a leading comma gives no value", "," + kLine, 1, kValues},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sensorSeam::resetParser();
        openPort();
        EXPECT_EQ(framesFrom(c.bytes), c.frames);
        EXPECT_EQ(handedFrame(), c.handed);
        EXPECT_EQ(lineInProgress(), c.inProgress);
        closePort();
    }
}

TEST_F(SensorPty, ValueTexts)
{
    const float none = -12345.0f; // marker: the text gives no value, so the line misses 64
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const std::string longestKept = "1." + std::string(254, '0'); // 256 characters
    const struct
    {
        std::string text;
        float value;
    } cases[] = {
        {"NaN", 0.0f}, {"nan", 0.0f}, {"NAN", nan}, {"Nan", nan}, {"inf", inf}, {"-INFINITY", -inf},
        {"-1.5e2", -150.0f}, {"+5", 5.0f}, {"12abc", 12.0f}, {"0x10", 16.0f}, {"1234", 1234.0f},
        {"257.0", 257.0f}, {"1e-37", 1e-37f}, {"0012", 12.0f}, {"-0", -0.0f}, {"-7", -7.0f},
        {"123456789", 123456789.0f}, {"16777217", 16777217.0f}, {"98765432109", 98765432109.0f}, {"abc", none}, {"-", none}, {".", none}, {"e5", none},
        {"1e50", none}, {"-1e50", none}, {"1e-50", none},
        // Below the smallest normal float a text gives a value only when the C library reports
        // no range error: when the float is exact, or the text rounds up to a normal one.
        {"1e-40", none}, {"1.4e-45", none},
        {"1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-45",
         std::numeric_limits<float>::denorm_min()},
        {"0x1p-149", std::numeric_limits<float>::denorm_min()},
        {"1.17549435e-38", std::numeric_limits<float>::min()},
        // Every float written out in full fits the value text; anything longer gives no value.
        {longestKept, 1.0f}, {"0" + longestKept, none},
    };
    openPort();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        sensorSeam::resetParser();
        const int frames = framesFrom(lineStartingWith(c.text));
        const std::vector<float> values = handedFrame();
        if (c.value == none)
        {
            EXPECT_EQ(frames, 0);
            EXPECT_TRUE(values.empty());
            continue;
        }
        ASSERT_EQ(frames, 1);
        ASSERT_EQ(values.size(), 64u);
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(values[0]));
        else
        {
            EXPECT_EQ(values[0], c.value);
            EXPECT_EQ(std::signbit(values[0]), std::signbit(c.value));
        }
        EXPECT_EQ(values[63], 63.0f);
    }
}

TEST_F(SensorPty, ValueSplitAcrossReadsContinues)
{
    openPort();
    EXPECT_EQ(framesFrom(valueList(0, 10) + ",12"), 0);
    EXPECT_EQ(framesFrom("34," + valueList(11, 53) + "\r\n"), 1);
    std::vector<float> expected = ascending(0, kValuesPerFrame);
    expected[10] = 1234;
    EXPECT_EQ(handedFrame(), expected);
}

TEST_F(SensorPty, ClosedPortReadsNothing)
{
    openPort();
    closePort();
    const std::string line = valueList(0, kValuesPerFrame) + "\r\n";
    send(line);
    EXPECT_EQ(readSerialData(), QEL_OK);
    EXPECT_EQ(queued(), line.size());
    EXPECT_TRUE(circularBuffer.isEmpty());
    EXPECT_TRUE(lineInProgress().empty());
    EXPECT_TRUE(handedFrame().empty());
}
