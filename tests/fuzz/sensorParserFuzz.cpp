// Arbitrary bytes through the ring and the line parser, cut into reads as the reader cuts them.
#include <cstddef>
#include <cstdint>

#include "seams/sensorSeam.h"
#include "sensor/tofHandoff.h"
#include "sensor/tofLineParser.h"
#include "sensor/wireContract.h"

namespace
{
void prv_check(bool fact)
{
    if (!fact)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sensorSeam::resetParser();
    if (size == 0)
        return 0;
    // The first byte sets how many bytes a read delivers at most, up to the reader's 512, so the
    // fuzzer also explores values and line ends split across reads and across the ring's room.
    const size_t readSize = 1 + 2 * size_t(data[0]);
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;

    bool frameCompleted = false;
    while (true)
    {
        const size_t n = readSize < left ? readSize : left;
        const QelCode_t result = receiveSerialBytes(bytes, n);
        bytes += n;
        left -= n;

        prv_check(result == QEL_OK || result == QEL_FRAME_READY);
        // Every byte received is parsed at once: none waits in the ring.
        prv_check(circularBuffer.isEmpty());
        // The hand-off holds a frame exactly once one has completed, whatever came after it.
        frameCompleted = frameCompleted || result == QEL_FRAME_READY;
        DistanceMatrix latest;
        prv_check(getToFData(latest) == frameCompleted);
        // At most the one value too many that marks a line as too long is counted.
        prv_check(lineParser.valueCount >= 0 && lineParser.valueCount <= kValuesPerFrame + 1);
        prv_check(sensorSeam::valueTextCapacity() <= 512);
        if (left == 0)
            break;
    }
    return 0;
}
