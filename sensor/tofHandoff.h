#pragma once
#include "sensor/wireContract.h"

// Copies the latest ToF frame, row-major, when the value list holds exactly one frame's values
// and the reader is not changing it; otherwise returns false and leaves the matrix untouched.
// Never waits for the reader thread, and does not take the frame away.
bool getToFData(DistanceMatrix& data);
