// Handing the latest ToF frame to the main thread as a distance matrix.
#include "sensor/tofHandoff.h"

std::mutex bufferMutex;

namespace
{
// Both under bufferMutex.
std::array<float, kValuesPerFrame> latestFrame{};
bool frameHeld = false;
} // namespace

void handOffFrame(const std::array<float, kValuesPerFrame>& values)
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    latestFrame = values;
    frameHeld = true;
}

void dropLatestFrame()
{
    std::lock_guard<std::mutex> lock(bufferMutex);
    frameHeld = false;
}

bool getToFData(DistanceMatrix& data)
{
    // Only try: the UI frame must never wait for the reader thread.
    std::unique_lock<std::mutex> lock(bufferMutex, std::try_to_lock);
    if (!lock.owns_lock() || !frameHeld)
        return false;
    for (int k = 0; k < kValuesPerFrame; ++k)
        data[k / kToFColumns][k % kToFColumns] = latestFrame[static_cast<size_t>(k)];
    return true;
}
