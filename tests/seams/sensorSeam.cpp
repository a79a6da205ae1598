/*
 * Puts the sensor link's globals back for tests: it resets the line parser and the frame hand-off,
 * sets threadRunning true, and reports the parser's value-text capacity.
 */
#include "seams/sensorSeam.h"

#include "sensor/serialReader.h"
#include "sensor/tofHandoff.h"
#include "sensor/tofLineParser.h"

namespace sensorSeam
{
void resetParser()
{
    resetLineParser();
    dropLatestFrame();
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
