#pragma once
#include <cstddef>

// Seams for tests, benchmarks and the fuzz target; the viewer never calls them.

// Empties the ring, the parser's state and floatData, as at start-up.
void resetSerialParserForTesting();

// Allows startSerialThread to run again after endSerialThread (one process, many tests).
void rearmSerialThreadForTesting();

// Room allocated for the value text in progress.
size_t currentValueCapacityForTesting();
