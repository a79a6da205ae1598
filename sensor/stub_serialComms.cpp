// Placeholder until the sensor link lands; deleted by it.
#include "sensor/serialComms.h"
#include <atomic>
#include <chrono>
#include <thread>
std::vector<float> floatData;
std::mutex bufferMutex;
static std::atomic<bool> threadRunning{true};
// Always reports that the port could not be opened, so no port opens.
QelCode_t openCOMPort(const std::string&, unsigned int, unsigned char, unsigned char) { return QEL_OPEN_FAILED; }
void closeCOMPort() {}
QelCode_t readSerialData() { return QEL_OK; }
// Calls readSerialData until endSerialThread clears threadRunning. Each wait between calls is five
// 1 ms sleeps that recheck the flag, so a stop ends the loop within about a millisecond.
void startSerialThread()
{
    while (threadRunning)
    {
        readSerialData();
        for (int i = 0; i < 5 && threadRunning; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
void endSerialThread() { threadRunning = false; }
// Never reports a frame and leaves the matrix untouched.
bool getToFData(std::array<std::array<float, 8>, 8>&) { return false; }
