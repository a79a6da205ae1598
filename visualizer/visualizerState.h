#pragma once
// The depth visualizer's state. One instance lives in visualizer.cpp with internal linkage;
// plot and the "Performance" window write it, the views and the up-sampling read it through
// visualizerState(). Tests reach it the same way.
#include <array>
#include <chrono>

using DistanceMatrix = std::array<std::array<float, 8>, 8>;

// Side of the up-sampled grid: 8 zones times the highest interpolation level.
constexpr int kMaxGridSide = 32;

struct VisualizerState
{
    DistanceMatrix currentTofData{};
    // [x][y][z]: x follows the matrix rows, y its columns, z is the depth.
    float interpolatedTofData3D[kMaxGridSide][kMaxGridSide][kMaxGridSide]{};

    // Held within 1..4 by the "Performance" window, so 8 * level never exceeds kMaxGridSide.
    int interpolationLevel = 1;
    bool useHighRes3D = false;
    bool enable3DRendering = true;
    bool autoAdjustDistanceRange = false;
    float minDist = 0.0f;
    float maxDist = 1000.0f;

    float rotationTimer = 0.0f;
    float rotationSpeed = 0.5f;
    float pointSpacing = 1.0f;
    float pointSizeMultiplier = 1.0f;
    float backgroundOpacity = 1.0f;

    float fps = 60.0f;
    // Rotation step of the last call, capped so a stall does not make the cloud jump.
    float frameDeltaTime = 0.016f;
    // The last call's frame time as measured, uncapped: what the figures report.
    float measuredFrameTime = 0.016f;
    int frameCount = 0;
    std::chrono::system_clock::time_point lastFrameTime = std::chrono::system_clock::now();
};

VisualizerState& visualizerState();

// Where plot reads the time. The product uses the system clock; tests put in their own.
using FrameClock = std::chrono::system_clock::time_point (*)();
// nullptr restores the system clock.
void setFrameClock(FrameClock clock);
