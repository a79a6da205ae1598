// Handing the latest ToF frame to the main thread as a distance matrix.
#include "sensor/serialComms.h"

bool getToFData(std::array<std::array<float, 8>, 8>& data)
{
    // Only try: the UI frame must never wait for the reader thread.
    std::unique_lock<std::mutex> lock(bufferMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    if (floatData.size() != 64)
        return false;
    for (size_t k = 0; k < 64; ++k)
        data[k / 8][k % 8] = floatData[k];
    return true; // the frame stays: the next call gets it again until the reader moves on
}
