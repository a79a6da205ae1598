// Arbitrary bytes through the ring and the line parser, cut into reads as the reader cuts them.
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "sensor/serialComms.h"
#include "sensor/serialCommsInternal.h"
#include "sensor/serialReaderTesting.h"

namespace
{
void prv_check(bool fact)
{
    if (!fact)
        __builtin_trap();
}

size_t prv_heldValues()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    return floatData.size();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    resetSerialParserForTesting();
    if (size == 0)
        return 0;
    // The first byte sets how many bytes a read delivers at most, so the fuzzer also explores
    // values and line ends split across reads.
    const size_t readSize = 1 + data[0];
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;

    while (true)
    {
        size_t n = readSize < left ? readSize : left;
        if (n > circularBuffer.freeRoom())
            n = circularBuffer.freeRoom();
        const QelCode_t result = receiveSerialBytes(bytes, n);
        bytes += n;
        left -= n;

        prv_check(result == QEL_OK || result == QEL_FRAME_READY);
        const size_t held = prv_heldValues();
        // A completed frame is exactly 64 values; otherwise at most the last frame plus the
        // 65 values that mark a line as too long.
        prv_check(result != QEL_FRAME_READY || held == 64);
        prv_check(held <= 64 + 65);
        prv_check(currentValueCapacityForTesting() <= 512);
        if (left == 0 && result == QEL_OK)
            break; // all read and the ring parsed empty
    }
    return 0;
}
