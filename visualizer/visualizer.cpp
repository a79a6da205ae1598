#include "visualizer/visualizer.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "sensor/portState.h"
#include "sensor/tofHandoff.h"
#include "visualizer/heatMap.h"
#include "visualizer/interpolation.h"
#include "visualizer/visualizerState.h"
#include "visualizer/voxelViews.h"

std::mutex dataMutex;

namespace
{
// Longest rotation step: a stalled frame turns the cloud no further than a 60 Hz one.
constexpr float kMaxRotationStep = 0.016f;

// Range scan starts: the automatic range never ends with a near bound above 3500 or a far
// bound below 300.
constexpr float kAutoRangeLowStart = 3500.0f;
constexpr float kAutoRangeHighStart = 300.0f;

void prv_measureFrame(VisualizerState& s, std::chrono::system_clock::time_point now)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - s.lastFrameTime);
    const float dt = static_cast<float>(elapsed.count()) / 1e9f;
    s.lastFrameTime = now;
    // Only the rotation step is capped; the window shows this frame's time as it was, and every
    // 60th call takes its inverse as the FPS figure: one frame's rate, not an average. No lower
    // bound: a clock set back steps the rotation back once.
    s.measuredFrameTime = dt;
    s.frameDeltaTime = dt > kMaxRotationStep ? kMaxRotationStep : dt;

    s.frameCount += 1;
    if (s.frameCount % 60 == 0)
        s.fps = 1.0f / s.measuredFrameTime;

    s.rotationTimer += s.frameDeltaTime * s.rotationSpeed;
}

// The views as at the very first open: the all-zero matrix and grid, until the port's first
// frame. The range and the settings stay as they are.
void prv_clearViews(VisualizerState& s)
{
    s.currentTofData = DistanceMatrix{};
    float* grid = &s.interpolatedTofData3D[0][0][0];
    std::fill(grid, grid + kMaxGridSide * kMaxGridSide * kMaxGridSide, 0.0f);
}

void prv_takeMatrix(VisualizerState& s, const DistanceMatrix& incoming)
{
    s.currentTofData = incoming;
    if (s.autoAdjustDistanceRange)
    {
        float low = kAutoRangeLowStart;
        float high = kAutoRangeHighStart;
        for (const auto& row : s.currentTofData)
        {
            for (float value : row)
            {
                // NaN fails both comparisons and so takes no part.
                if (value < low)
                    low = value;
                if (value > high)
                    high = value;
            }
        }
        s.minDist = low;
        s.maxDist = high;
    }
    interpolateToFData();
}

void prv_performanceWindow(VisualizerState& s)
{
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(200.0f, 280.0f), ImGuiCond_FirstUseEver);
    ImGui::Begin("Performance", nullptr, 0);

    // "Latency" repeats the frame time: nothing measures the way from the sensor to the screen.
    const float frameTimeMs = 1000.0f * s.measuredFrameTime;
    ImGui::Text("FPS: %.1f", static_cast<double>(s.fps));
    ImGui::Text("Frame Time: %.2f ms", static_cast<double>(frameTimeMs));
    ImGui::Text("Latency: %.1f ms", static_cast<double>(frameTimeMs));
    ImGui::Separator();

    ImGui::Text("3D Rotation Speed:");
    ImGui::SliderFloat("##RotationSpeed", &s.rotationSpeed, 0.0f, 2.0f, "%.2f", 0);
    ImGui::Separator();

    ImGui::Text("Performance Options:");
    ImGui::Checkbox("Enable 3D Rendering", &s.enable3DRendering);
    ImGui::Separator();

    ImGui::Text("Distance Range:");
    ImGui::Checkbox("Auto-adjust Range", &s.autoAdjustDistanceRange);
    if (s.autoAdjustDistanceRange)
    {
        ImGui::Text("Min: %.0f (Auto)", static_cast<double>(s.minDist));
        ImGui::Text("Max: %.0f (Auto)", static_cast<double>(s.maxDist));
    }
    else
    {
        ImGui::SliderFloat("##MinDist", &s.minDist, 0.0f, 2500.0f, "Min: %.0f", 0);
        ImGui::SliderFloat("##MaxDist", &s.maxDist, 0.0f, 2500.0f, "Max: %.0f", 0);
    }

    if (s.enable3DRendering)
    {
        ImGui::Separator();
        ImGui::Text("Data Enhancement:");
        ImGui::Checkbox("High-Res 3D Mode", &s.useHighRes3D);
        ImGui::Spacing();
        ImGui::Text("Point Controls:");
        ImGui::SliderFloat("##PointSpacing", &s.pointSpacing, 0.5f, 2.0f, "Spacing: %.1f", 0);
        ImGui::SliderFloat("##PointSize", &s.pointSizeMultiplier, 0.5f, 3.0f, "Size: %.1fx", 0);
        ImGui::SliderFloat("##BackgroundOpacity", &s.backgroundOpacity, 0.0f, 1.0f, "Bg Opacity: %.1f", 0);

        if (s.useHighRes3D)
        {
            ImGui::Spacing();
            ImGui::Text("Interpolation Level:");
            ImGui::SliderInt("##InterpolationLevel", &s.interpolationLevel, 1, kMaxInterpolationLevel, "%dx", 0);
            // A value typed into the slider is not held to its range; the grid and the views
            // index on 1..4, so hold it here.
            s.interpolationLevel = std::clamp(s.interpolationLevel, 1, kMaxInterpolationLevel);

            const int level = s.interpolationLevel;
            const int side = kToFRows * level;
            ImGui::Text("Grid Size: %dx%dx%d", side, side, side);
            ImGui::Text("Total Voxels: %d", side * side * side);
            if (level > 2)
                ImGui::TextColored(ImVec4(1.0f, 0.5f, 0.5f, 1.0f), "High detail - may affect FPS");
        }
    }
    ImGui::End();
}
} // namespace

void plot()
{
    plotAt(std::chrono::system_clock::now());
}

void plotAt(std::chrono::system_clock::time_point now)
{
    VisualizerState& s = visualizerState();
    prv_measureFrame(s, now);

    const bool portOpen = isSerialPortOpened();
    if (portOpen && s.viewedOpen != portOpenCount)
    {
        prv_clearViews(s);
        s.viewedOpen = portOpenCount;
    }

    // Never wait: a busy lock only postpones the intake by one frame. The owner releases the
    // lock on every way out.
    std::unique_lock<std::mutex> lock(dataMutex, std::try_to_lock);
    if (lock.owns_lock() && portOpen)
    {
        DistanceMatrix incoming;
        if (getToFData(incoming))
            prv_takeMatrix(s, incoming);
    }

    if (!isSerialPortOpened())
        return;

    prv_performanceWindow(s);

    ImGui::Begin("Korvelantium - 2D Heat Map", nullptr, 0);
    render2DHeatMap();
    ImGui::End();

    ImGui::Begin("Korvelantium - 3D Voxel Grid", nullptr, 0);
    if (!s.enable3DRendering)
        ImGui::Text("3D rendering disabled for performance");
    else if (s.useHighRes3D)
        renderHighRes3DVoxelGrid();
    else
        render3DVoxelGrid();
    ImGui::End();
}
