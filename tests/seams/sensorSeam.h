#pragma once
// What the sensor tests, the benchmarks and the line parser's fuzz target need of the sensor
// link beyond its own interface: putting the reader's state back as it is at start-up. Built
// into a library of its own that only they link; the viewer has none of it.
#include <cstddef>

namespace sensorSeam
{
// Empties the ring and the line parser's state and forgets the latest frame.
void resetParser();

// Lets startSerialThread run again after endSerialThread (one process, many threads).
void rearmReaderThread();

// Room allocated for the value text in progress.
size_t valueTextCapacity();
} // namespace sensorSeam
