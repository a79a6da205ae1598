#pragma once
// The depth visualizer's state, a unit of its own: plot and the "Performance" window write it,
// the up-sampling reads the matrix and writes the grid, the views read it; none of them calls
// another to reach it.
#include <chrono>

#include "sensor/wireContract.h"

// Highest up-sampling level; the grid's side is 8 × level.
constexpr int kMaxInterpolationLevel = 4;
constexpr int kMaxGridSide = kToFRows * kMaxInterpolationLevel;

struct VisualizerState
{
    DistanceMatrix currentTofData{};
    // The port open (the sensor link's count of opens) whose frames the views show: a new open
    // starts the views afresh, so nothing of an earlier port is drawn.
    unsigned long viewedOpen = 0;
    // [x][y][z]: x follows the matrix rows, y its columns, z is the depth.
    float interpolatedTofData3D[kMaxGridSide][kMaxGridSide][kMaxGridSide]{};

    // Held within 1..4 by the "Performance" window: the grid is indexed on it.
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
    // The last call's frame time, uncapped: "Frame Time" and "Latency" show it, and every 60th
    // call sets fps from it.
    float measuredFrameTime = 0.016f;
    int frameCount = 0;
    std::chrono::system_clock::time_point lastFrameTime = std::chrono::system_clock::now();
};

// The one instance, built during static initialisation: lastFrameTime starts at process start,
// so the first frame time spans the start-up (and its rotation step is capped).
VisualizerState& visualizerState();
