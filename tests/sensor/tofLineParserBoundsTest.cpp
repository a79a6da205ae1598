// The parser's memory stays bounded whatever the input, without changing what it reports.
#include "sensorPty.h"

namespace
{
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// Instrumented builds parse some twenty times slower; the bound is reached within the first
// kilobytes, so a few megabytes still show that nothing grows.
constexpr size_t kStreamed = 8u << 20;
#else
constexpr size_t kStreamed = 100u << 20;
#endif

// Streams `total` bytes made of `pattern` repeated through the reader's parse step, in reads of
// 512 bytes, as the reader reads them.
void streamThroughParser(const std::string& pattern, size_t total, size_t* frames)
{
    std::string block;
    while (block.size() < 65536)
        block += pattern;
    for (size_t done = 0; done < total;)
    {
        for (size_t at = 0; at < block.size() && done < total;)
        {
            const size_t n = std::min({size_t(512), block.size() - at, total - done});
            *frames += receiveSerialBytes(block.data() + at, n) == QEL_FRAME_READY;
            at += n;
            done += n;
        }
    }
}
} // namespace

TEST(ParserBounds, MemoryStaysFlatWhileEndlessInputStreamsThrough)
{
    const std::string line = valueList(1000, kValuesPerFrame);
    const struct
    {
        const char* name;
        std::string pattern;
    } cases[] = {
        {"LF-only lines", line + "\n"},
        {"one endless value text", "1234 5678 "},
        {"no line end", line + ","},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sensorSeam::resetParser();
        size_t frames = 0;
        streamThroughParser(c.pattern, kStreamed, &frames);
        EXPECT_LE(sensorSeam::valueTextCapacity(), 512u);
        EXPECT_EQ(frames, 0u);

        // Nothing observable changed: the flood ends as a discarded line and the next line is
        // a frame as before.
        const size_t before = frames;
        const std::string endThenFrame = "\r\n" + valueList(0, kValuesPerFrame) + "\r\n";
        streamThroughParser(endThenFrame, endThenFrame.size(), &frames);
        EXPECT_EQ(handedFrame(), ascending(0, kValuesPerFrame));
        EXPECT_EQ(frames - before, 1u);
    }
}

TEST(ParserBounds, LongLinesStillCountAsTooLong)
{
    // Values past the 65th are not kept, yet the line is still too long to be a frame: a
    // count that stopped at 64 would complete a frame here.
    for (int count : {65, 66, 200, 100000})
    {
        SCOPED_TRACE(count);
        sensorSeam::resetParser();
        const std::string line = valueList(0, count) + "\r\n";
        size_t frames = 0;
        streamThroughParser(line, line.size(), &frames);
        EXPECT_EQ(frames, 0u);
        EXPECT_TRUE(handedFrame().empty());
    }
}
