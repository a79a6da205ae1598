#pragma once
#include <chrono>
#include <mutex>

// Per-frame entry of the depth visualizer: timing, intake of the latest distance matrix and,
// while a port is open, the "Performance", heat-map and voxel windows. Reads the system clock.
void plot();
// The same frame, timed as if the clock read `now`.
void plotAt(std::chrono::system_clock::time_point now);

// Taken (try-lock) only by plot while it takes a matrix and draws.
extern std::mutex dataMutex;
