/*
 * Defines the port-open flag, read-error flag and open counter shared by the settings panel, port
 * and reader thread.
 */
#include "sensor/portState.h"

std::atomic<bool> portOpened{false};
std::atomic<bool> errorInSerialReadings{false};
unsigned long portOpenCount = 0;

void setPortOpened(bool opened)
{
    portOpened.store(opened, std::memory_order_release);
}

bool isSerialPortOpened()
{
    return portOpened.load(std::memory_order_acquire);
}

void serialReadingsError()
{
    // A plain atomic assignment is sequentially consistent, which is stronger than setPortOpened's
    // release store.
    errorInSerialReadings = true;
}
