// Handing the latest ToF frame to the main thread as a distance matrix.
#include "sensor/tofHandoff.h"

#include "sensor/tofLineParser.h"

bool getToFData(DistanceMatrix& data)
{
    // Only try: the UI frame must never wait for the reader thread.
    std::unique_lock<std::mutex> lock(bufferMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    if (floatData.size() != static_cast<size_t>(kValuesPerFrame))
        return false;
    for (int k = 0; k < kValuesPerFrame; ++k)
        data[k / kToFColumns][k % kToFColumns] = floatData[static_cast<size_t>(k)];
    return true; // the frame stays: the next call gets it again until the reader moves on
}
