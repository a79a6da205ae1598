#pragma once

// The rotating point cloud of the current matrix, drawn into the current window: 8 depth layers
// per zone with the layer of the zone's distance highlighted, over a floor grid.
void render3DVoxelGrid();
// The same from the up-sampled grid, (8 × level)³ points, without the floor grid.
void renderHighRes3DVoxelGrid();
