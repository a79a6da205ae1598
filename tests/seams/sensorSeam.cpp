#include "seams/sensorSeam.h"

#include "sensor/serialReader.h"
#include "sensor/tofLineParser.h"

namespace sensorSeam
{
void resetParser()
{
    while (!circularBuffer.isEmpty())
        circularBuffer.pop();
    lineParser = LineParserState{};
    std::lock_guard<std::mutex> lock(bufferMutex);
    floatData.clear();
}

void rearmReaderThread()
{
    threadRunning = true;
}

size_t valueTextCapacity()
{
    return lineParser.currentValue.capacity();
}
} // namespace sensorSeam
