#include "visualizer/heatMap.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "visualizer/colorRamp.h"
#include "visualizer/visualizerState.h"

namespace
{
constexpr ImU32 kLabelColour = IM_COL32(255, 255, 255, 200);
// Labels only fit into cells wider than this.
constexpr float kMinLabelledCell = 30.0f;
} // namespace

void render2DHeatMap()
{
    const VisualizerState& s = visualizerState();

    ImGui::Text("2D Heat Map (Top-down View)");
    ImGui::Separator();

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();

    // A margin of 20 each way and 100 more in height; the grid is centred horizontally and
    // starts 50 below the separator. Nothing is clamped: a tiny window gives a degenerate grid.
    const float grid = std::min(avail.y - 20.0f - 100.0f, avail.x - 20.0f);
    const float cell = grid / kToFColumns;
    const float originX = pos.x + (avail.x - grid) * 0.5f;
    const float originY = pos.y + 50.0f;

    for (int r = 0; r < kToFRows; ++r)
    {
        for (int c = 0; c < kToFColumns; ++c)
        {
            const float value = s.currentTofData[r][c];
            const float top = r * cell + originY;
            const float bottom = top + cell - 2.0f;
            const float left = c * cell + originX;
            const float right = left + cell - 2.0f;

            drawList->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom),
                                    distanceToColor(value, s.minDist, 1.0f, false), 0.0f, 0);

            if (cell > kMinLabelledCell)
            {
                // The label shows the raw value; only the colour is capped at the far bound.
                // snprintf cuts a label too long for the buffer (|value| beyond about 1e30).
                char label[32];
                std::snprintf(label, sizeof(label), "%.0f", static_cast<double>(value));
                const ImVec2 size = ImGui::CalcTextSize(label, nullptr, false, -1.0f);
                // Centred in the cell pitch rather than in the 2 px smaller square.
                const ImVec2 at(left + (cell - size.x) * 0.5f, top + (cell - size.y) * 0.5f);
                drawList->AddText(at, kLabelColour, label);
            }
        }
    }
}
