#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "visualizer/colorRamp.h"

namespace
{
struct RampCase
{
    float distance;
    float minDist;
    float gain;
    bool scaleFullRed;
    ImU32 expected;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

constexpr ImU32 rgb(unsigned r, unsigned g, unsigned b)
{
    return IM_COL32(r, g, b, 255);
}

void expectRamp(const RampCase& c)
{
    char trace[160];
    std::snprintf(trace, sizeof(trace), "distance %g minDist %g gain %g scaleFullRed %d", static_cast<double>(c.distance),
                  static_cast<double>(c.minDist), static_cast<double>(c.gain), c.scaleFullRed);
    SCOPED_TRACE(trace);
    EXPECT_EQ(distanceToColor(c.distance, c.minDist, c.gain, c.scaleFullRed), c.expected);
}
} // namespace

TEST(DistanceColorRamp, KeyColoursAtUnitGain)
{
    const RampCase cases[] = {
        {0.0f, 0.0f, 1.0f, false, 0xFFFF0000u},    // blue
        {62.5f, 0.0f, 1.0f, false, 0xFFFFFF00u},   // cyan
        {125.0f, 0.0f, 1.0f, false, 0xFF00FF00u},  // green
        {187.5f, 0.0f, 1.0f, false, 0xFF00FFFFu},  // yellow
        {250.0f, 0.0f, 1.0f, false, 0xFF0000FFu},  // red
        {50.0f, 0.0f, 1.0f, false, 0xFFFFCC00u},   // (0, 204, 255)
        {200.0f, 0.0f, 1.0f, false, 0xFF00CBFFu},  // (255, 203, 0)
        {100.0f, 0.0f, 1.0f, false, 0xFF65FF00u},  // blue 101, not 102: single precision, truncated
        {130.0f, 50.0f, 1.0f, false, 0xFF65FF00u}, // the near bound shifts the ramp
    };
    for (const RampCase& c : cases)
        expectRamp(c);
}

TEST(DistanceColorRamp, OutOfRangeAndNonFiniteDistances)
{
    const RampCase cases[] = {
        // At or below the near bound: blue at every gain and flag.
        {0.0f, 0.0f, 0.84f, false, 0xFFFF0000u},
        {-5.0f, 0.0f, 1.44f, true, 0xFFFF0000u},
        {-kInf, 10.0f, 0.91f, true, 0xFFFF0000u},
        {10.0f, 20.0f, 1.0f, false, 0xFFFF0000u},
        // The far bound is 250, whatever the shown maximum: everything beyond is red.
        {300.0f, 0.0f, 1.0f, false, 0xFF0000FFu},
        {kInf, 0.0f, 1.0f, false, 0xFF0000FFu},
        {kNaN, 0.0f, 1.0f, false, 0xFF0000FFu},
        {kNaN, 0.0f, 0.91f, true, 0xFF0000E8u},
        // Zero span: below 250 blue, 250 and beyond (and NaN) red.
        {100.0f, 250.0f, 1.0f, false, 0xFFFF0000u},
        {250.0f, 250.0f, 1.0f, false, 0xFF0000FFu},
        {1000.0f, 250.0f, 1.0f, false, 0xFF0000FFu},
        {kNaN, 250.0f, 1.0f, false, 0xFF0000FFu},
        // Negative span: every distance is red.
        {100.0f, 400.0f, 1.0f, false, 0xFF0000FFu},
        {-kInf, 400.0f, 1.0f, false, 0xFF0000FFu},
        {500.0f, 400.0f, 1.0f, false, 0xFF0000FFu},
    };
    for (const RampCase& c : cases)
        expectRamp(c);
}

TEST(DistanceColorRamp, GainsOfTheViews)
{
    const RampCase cases[] = {
        // Low-resolution voxel view at level 1: darker, with a step at full red.
        {62.5f, 0.0f, 0.84f, false, rgb(0, 214, 214)},
        {125.0f, 0.0f, 0.84f, false, rgb(0, 214, 0)},
        {187.5f, 0.0f, 0.84f, false, rgb(255, 214, 0)},
        {250.0f, 0.0f, 0.84f, false, rgb(255, 0, 0)},
        // Blue of the first segment is never scaled.
        {0.0f, 0.0f, 0.84f, false, rgb(0, 0, 255)},
        // High-resolution view: full red scaled too.
        {250.0f, 0.0f, 0.91f, true, rgb(232, 0, 0)},
        {250.0f, 0.0f, 0.936f, true, rgb(238, 0, 0)},
        // Brighter gains saturate each channel at 255 without spilling into its neighbour.
        {62.5f, 0.0f, 1.2f, false, 0xFFFFFF00u},
        {100.0f, 0.0f, 1.2f, false, rgb(0, 255, 122)},
        {150.0f, 0.0f, 1.2f, false, rgb(122, 255, 0)},
        {150.0f, 0.0f, 1.44f, false, rgb(146, 255, 0)},
        {250.0f, 0.0f, 1.44f, true, rgb(255, 0, 0)},
        {125.0f, 0.0f, 1.44f, false, rgb(0, 255, 0)},
    };
    for (const RampCase& c : cases)
        expectRamp(c);
}
