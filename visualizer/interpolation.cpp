#include "visualizer/interpolation.h"

#include <algorithm>

#include "visualizer/visualizerState.h"

void interpolateToFData()
{
    VisualizerState& s = visualizerState();
    if (!s.useHighRes3D)
        return;

    const int level = s.interpolationLevel;
    const int side = kToFRows * level;
    // The level is held within 1..4; the upper test keeps a broken promise from writing past
    // the grid.
    if (side <= 0 || side > kMaxGridSide)
        return;

    const DistanceMatrix& d = s.currentTofData;
    for (int x = 0; x < side; ++x)
    {
        // Sample x lies at row x / level; past row 7 both neighbours are row 7, so the last
        // samples repeat the last row.
        const float fx = static_cast<float>(x) / static_cast<float>(level);
        const int ix = static_cast<int>(fx);
        const int ix1 = std::min(ix + 1, kToFRows - 1);
        const float tx = fx - static_cast<float>(ix);
        for (int y = 0; y < side; ++y)
        {
            const float fy = static_cast<float>(y) / static_cast<float>(level);
            const int iy = static_cast<int>(fy);
            const int iy1 = std::min(iy + 1, kToFColumns - 1);
            const float ty = fy - static_cast<float>(iy);

            // Every product is formed, also at weight 0, so a non-finite neighbour spreads.
            const float a = d[ix][iy] * (1 - tx) + d[ix1][iy] * tx;
            const float b = d[ix][iy1] * (1 - tx) + d[ix1][iy1] * tx;
            const float v = a * (1 - ty) + ty * b;
            // The sensor has no depth axis: the whole column carries the same value.
            std::fill_n(s.interpolatedTofData3D[x][y], side, v);
        }
    }
}
