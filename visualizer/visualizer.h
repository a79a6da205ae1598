#pragma once
#include <mutex>

// Per-frame entry of the depth visualizer: timing, intake of the latest distance matrix and,
// while a port is open, the "Performance", heat-map and voxel windows.
void plot();

void render2DHeatMap();
void render3DVoxelGrid();
void renderHighRes3DVoxelGrid();
void interpolateToFData();

// Taken (try-lock) only by plot while it takes a matrix and draws.
extern std::mutex dataMutex;
