#include "visualizer/voxelViews.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "visualizer/colorRamp.h"
#include "visualizer/visualizerState.h"

namespace
{
// cos and sin of the fixed 0.2 rad tilt.
constexpr float kTiltCos = 0.9800666f;
constexpr float kTiltSin = 0.19866933f;
constexpr float kPerspective = 0.001f;
constexpr float kDepthCompression = 0.8f;

// Points per zone along the depth axis of the low-resolution view.
constexpr int kDepthLayers = 8;

constexpr ImU32 kFloorColour = IM_COL32(80, 80, 80, 180);

// Points below half a pixel are dropped whole, dot and outline: UI library 1.86 would still
// draw them as specks.
constexpr float kSmallestRadius = 0.5f;

// Screen frame of one view, taken once per call.
struct ViewFrame
{
    float cell; // spacing of the 8 zones across the shorter side
    float cx;
    float cy;
    float sinYaw;
    float cosYaw;
};

struct Projected
{
    ImVec2 at;
    float scale; // perspective factor p: 0.5 at depth 0
    bool visible;
};

ViewFrame prv_viewFrame(float rotationTimer)
{
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const float shorter = std::min(avail.x, avail.y);
    const float yaw = 0.5f * rotationTimer;
    ViewFrame f;
    f.cell = shorter / 6 * 0.9f;
    // The cloud sits a little above the middle so the floor grid fits below it.
    f.cx = pos.x + 0.5f * avail.x;
    f.cy = pos.y + 0.45f * avail.y;
    f.sinYaw = std::sin(yaw);
    f.cosYaw = std::cos(yaw);
    return f;
}

// Yaw, fixed tilt, mild perspective. A point on the perspective's pole (depth -2000, reached
// only in windows thousands of pixels tall) has no image.
Projected prv_project(const ViewFrame& f, float x, float y, float z)
{
    const float x1 = x * f.cosYaw - z * f.sinYaw;
    const float z1 = x * f.sinYaw + z * f.cosYaw;
    const float y2 = y * kTiltCos - z1 * kTiltSin;
    const float z2 = z1 * kTiltCos + y * kTiltSin;
    const float denominator = (z2 * kPerspective + 1) + 1;
    if (denominator == 0.0f)
        return {ImVec2(0.0f, 0.0f), 0.0f, false};
    const float p = 1 / denominator;
    return {ImVec2(f.cx + x1 * p, f.cy + y2 * p), p, true};
}

// Clamped to 0..255, so it never wraps into the colour.
unsigned int prv_alpha(float alpha)
{
    if (!(alpha > 0.0f))
        return 0u;
    if (alpha >= 255.0f)
        return 255u;
    return static_cast<unsigned int>(alpha);
}

float prv_levelBrightness(int level)
{
    switch (level)
    {
    case 1: return 0.7f;
    case 2: return 1.0f;
    case 3: return 1.2f;
    case 4: return 1.2f;
    default: return 1.0f;
    }
}

// Radius factor shared by both views above level 2: denser grids keep visible points.
float prv_denseRadiusFactor(int level)
{
    return std::max(8 / std::sqrt(static_cast<float>(level)), 4.0f);
}

// Depth index a value highlights: `deepest` for values at or below minDist, and for NaN too;
// 0 for 250 and more.
int prv_highlightedLayer(float value, float minDist, int deepest)
{
    float t = (value > kFarDistance ? 0.0f : kFarDistance - value) / (kFarDistance - minDist);
    if (!(t < 1.0f))
        t = 1.0f;
    else if (!(t > 0.0f))
        t = 0.0f;
    return static_cast<int>(t * static_cast<float>(deepest));
}

// What sets the two views' points apart; the size and opacity sliders and the near bound are
// the visualizer state's.
struct PointStyle
{
    float radiusFactor = 0.0f;
    float greyAlphaFactor = 0.0f;
    float outlineAlphaFactor = 0.0f;
    float outlineThickness = 0.0f;
    float gain = 0.0f;         // of the distance colour ramp
    bool scaleFullRed = false; // whether the gain also scales the ramp's full red
};

// One point of the cloud at model position (x, y, z): a grey dot, or, on the highlighted
// layer, a dot in the distance's colour with a white outline. A point with no image or smaller
// than half a pixel is left out whole.
void prv_drawPoint(ImDrawList* drawList, const ViewFrame& f, const VisualizerState& s, const PointStyle& style, float x,
                   float y, float z, float distance, bool highlighted)
{
    const Projected pt = prv_project(f, x, y, z);
    if (!pt.visible)
        return;
    const float radius = style.radiusFactor * pt.scale * s.pointSizeMultiplier;
    if (!(radius >= kSmallestRadius))
        return;

    if (highlighted)
    {
        drawList->AddCircleFilled(pt.at, radius, distanceToColor(distance, s.minDist, style.gain, style.scaleFullRed), 0);
        const unsigned int alpha = prv_alpha(style.outlineAlphaFactor * pt.scale);
        drawList->AddCircle(pt.at, radius, IM_COL32(255, 255, 255, alpha), 0, style.outlineThickness);
    }
    else
    {
        const unsigned int alpha = prv_alpha(style.greyAlphaFactor * pt.scale * s.backgroundOpacity);
        drawList->AddCircleFilled(pt.at, radius, IM_COL32(80, 80, 80, alpha), 0);
    }
}

void prv_floorGrid(ImDrawList* drawList, const ViewFrame& f)
{
    const float c = f.cell;
    const float floorY = 4.5f * c;
    auto line = [&](float xa, float za, float xb, float zb) {
        const Projected a = prv_project(f, xa, floorY, za);
        const Projected b = prv_project(f, xb, floorY, zb);
        if (a.visible && b.visible)
            drawList->AddLine(a.at, b.at, kFloorColour, 1.0f);
    };
    // Nine lines each way: they reach one spacing past the far and right side of the cloud.
    for (int n = 0; n < 9; ++n)
    {
        const float z = (n - 3.5f) * c * kDepthCompression;
        line(-3.5f * c, z, 3.5f * c, z);
    }
    const float zEnd = kDepthCompression * 3.5f * c;
    for (int n = 0; n < 9; ++n)
    {
        const float x = (n - 3.5f) * c;
        line(x, -zEnd, x, zEnd);
    }
}
} // namespace

void render3DVoxelGrid()
{
    const VisualizerState& s = visualizerState();

    ImGui::Text("3D Voxel Grid (Front View)");
    ImGui::Separator();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ViewFrame f = prv_viewFrame(s.rotationTimer);

    const int level = s.interpolationLevel;
    const float c = f.cell;
    const float spacing = s.pointSpacing;
    PointStyle style;
    style.radiusFactor = level <= 2 ? 7.0f : prv_denseRadiusFactor(level);
    style.greyAlphaFactor = 20.0f;
    style.outlineAlphaFactor = 150.0f;
    style.outlineThickness = 1.5f;
    style.gain = 1.2f * prv_levelBrightness(level);
    style.scaleFullRed = false;

    for (int i = 0; i < kToFRows; ++i)
    {
        for (int j = 0; j < kToFColumns; ++j)
        {
            // One value per column, so its highlighted layer and screen offsets are per column too.
            const float d = s.currentTofData[i][j];
            const int highlighted = prv_highlightedLayer(d, s.minDist, kDepthLayers - 1);
            const float x = (j - 3.5f) * c * spacing;
            const float y = (i - 3.5f) * c * spacing;
            for (int k = 0; k < kDepthLayers; ++k)
            {
                const float z = (k - 3.5f) * (kDepthCompression * c) * spacing;
                prv_drawPoint(drawList, f, s, style, x, y, z, d, k == highlighted);
            }
        }
    }
    prv_floorGrid(drawList, f);
}

void renderHighRes3DVoxelGrid()
{
    const VisualizerState& s = visualizerState();

    ImGui::Text("High-Resolution 3D Voxel Grid");
    ImGui::Separator();
    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ViewFrame f = prv_viewFrame(s.rotationTimer);

    const int level = s.interpolationLevel;
    const int side = kToFRows * level;
    // The level is held within 1..4; the upper test keeps a broken promise from reading past
    // the grid.
    if (side <= 0 || side > kMaxGridSide)
        return;

    const float levelF = static_cast<float>(level);
    const float c = f.cell / levelF;
    const float spacing = s.pointSpacing;
    PointStyle style;
    style.radiusFactor = level <= 2 ? 7 / levelF : prv_denseRadiusFactor(level);
    style.greyAlphaFactor = std::max(25 / levelF, 8.0f);
    style.outlineAlphaFactor = 100 / levelF;
    style.outlineThickness = 1.0f;
    style.gain = std::max(1 / std::sqrt(levelF), 0.6f) * 1.3f * prv_levelBrightness(level);
    style.scaleFullRed = true;
    // Offsets run from -side/2 to side/2 - 1: the cloud sits half a step off the centre.
    const int half = side / 2;

    for (int x = 0; x < side; ++x)
    {
        for (int y = 0; y < side; ++y)
        {
            for (int z = 0; z < side; ++z)
            {
                const float d = s.interpolatedTofData3D[x][y][z];
                const float mx = (y - half) * c * spacing;
                const float my = (x - half) * c * spacing;
                const float mz = (z - half) * c * kDepthCompression * spacing;
                // Each point is tested with its own value: after a level change the column
                // may hold values of two up-samplings.
                const bool highlighted = z == prv_highlightedLayer(d, s.minDist, side - 1);
                prv_drawPoint(drawList, f, s, style, mx, my, mz, d, highlighted);
            }
        }
    }
}
