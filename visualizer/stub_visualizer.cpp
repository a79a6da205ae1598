// Placeholder until the visualizer lands; deleted by it.
#include "visualizer/visualizer.h"
std::mutex dataMutex;
void plot() {}
void render2DHeatMap() {}
void render3DVoxelGrid() {}
void renderHighRes3DVoxelGrid() {}
void interpolateToFData() {}
