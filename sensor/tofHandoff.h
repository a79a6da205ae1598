#pragma once
#include <array>
#include <mutex>

#include "sensor/wireContract.h"

// The latest complete ToF frame, passed from the reader thread to the UI. It is kept until the
// next frame completes or the port is closed or opened; a line in progress or a discarded line
// never touches it.

// The reader's side: the values of a line that completed a frame, in line order, become the
// latest frame. Waits for bufferMutex, which the UI side holds only for a copy of 64 values.
void handOffFrame(const std::array<float, kValuesPerFrame>& values);

// Forgets the latest frame, so nothing of a port is handed over after it was closed.
void dropLatestFrame();

// The UI's side: copies the latest frame row-major and returns true. Returns false, leaving the
// matrix untouched, when no frame has completed since the start or the last drop, or when the
// reader is storing a frame at that moment: it only tries the lock and never waits. The frame
// is not taken away; every call gets it again until the next one replaces it.
bool getToFData(DistanceMatrix& data);

// Guards the latest frame.
extern std::mutex bufferMutex;
