#pragma once
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
// Headless frames of the depth visualizer: a fresh visualizer state and a hand-driven clock
// per test, the port flag and the sensor link's hand-off reset around each test, and hosts
// that give a view an exact content region.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "drawListReader.h"
#include "headlessUi.h"
#include "sensor/serialComms.h"
#include "visualizer/heatMap.h"
#include "visualizer/interpolation.h"
#include "visualizer/visualizer.h"
#include "visualizer/visualizerState.h"
#include "visualizer/voxelViews.h"

inline const char* const kPerformanceWindow = "Performance";
inline const char* const kHeatMapWindow = "Korvelantium - 2D Heat Map";
inline const char* const kVoxelWindow = "Korvelantium - 3D Voxel Grid";

class VisualizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GL back end renders with vertex offsets; the dense views need them past 64k vertices.
        ImGui::GetIO().BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        visualizerState() = VisualizerState{};
        now_ = std::chrono::system_clock::time_point(std::chrono::hours(1000));
        visualizerState().lastFrameTime = now_;
        withdraw();
        portOpened.store(false, std::memory_order_release);
    }

    void TearDown() override
    {
        portOpened.store(false, std::memory_order_release);
        withdraw();
    }

    static void advance(std::chrono::nanoseconds step) { now_ += step; }
    // The time the next plotted frame is given.
    static std::chrono::system_clock::time_point now() { return now_; }

    static void openPort() { portOpened.store(true, std::memory_order_release); }

    // What the reader thread hands off once a ToF frame completes.
    static void publish(const DistanceMatrix& m)
    {
        std::array<float, kValuesPerFrame> values;
        for (int k = 0; k < kValuesPerFrame; ++k)
            values[static_cast<size_t>(k)] = m[k / kToFColumns][k % kToFColumns];
        handOffFrame(values);
    }
    // No frame in the hand-off, as at start-up.
    static void withdraw() { dropLatestFrame(); }
    static DistanceMatrix filled(float value)
    {
        DistanceMatrix m;
        for (auto& row : m)
            row.fill(value);
        return m;
    }

    // One UI frame that runs plot, `before` running first inside the same frame.
    void plotFrame(const std::function<void()>& before = [] {})
    {
        ui.frame([&] {
            before();
            plotAt(now_);
        });
    }

    static std::vector<DrawnShape> windowShapes(const char* name)
    {
        ImGuiWindow* w = HeadlessUi::window(name);
        return w != nullptr ? drawListReader::shapes(*w->DrawList) : std::vector<DrawnShape>{};
    }
    static std::vector<std::string> windowText(const char* name)
    {
        return drawListReader::textLines(windowShapes(name));
    }

    // A view drawn in a borderless child whose region below the view's title and separator
    // is exactly `content`; returns that region's top-left and the shapes below the separator.
    struct Hosted
    {
        ImVec2 pos;
        std::vector<DrawnShape> shapes;
    };
    Hosted host(ImVec2 content, void (*view)())
    {
        const float header = headerHeight();
        Hosted out;
        ImDrawList* list = nullptr;
        int start = 0;
        ui.frame([&] {
            beginHostWindow();
            ImGui::BeginChild("view", ImVec2(content.x, content.y + header), false, ImGuiWindowFlags_NoScrollbar);
            list = ImGui::GetWindowDrawList();
            start = list->VtxBuffer.Size;
            out.pos = ImGui::GetCursorScreenPos();
            out.pos.y += header;
            view();
            ImGui::EndChild();
            ImGui::End();
        });
        std::vector<DrawnShape> all = drawListReader::shapes(*list, start);
        const ImU32 separator = ImGui::GetColorU32(ImGuiCol_Separator);
        auto it = std::find_if(all.begin(), all.end(), [&](const DrawnShape& s) { return s.colour == separator; });
        EXPECT_NE(it, all.end()) << "the view draws its separator";
        if (it != all.end())
            out.shapes.assign(it + 1, all.end());
        return out;
    }

    HeadlessUi ui;

private:
    static void beginHostWindow()
    {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Host", nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
    }
    // Height of a title line plus separator, as the library lays them out.
    float headerHeight()
    {
        float height = 0;
        ui.frame([&] {
            beginHostWindow();
            ImGui::BeginChild("probe", ImVec2(100, 100), false, ImGuiWindowFlags_NoScrollbar);
            const float top = ImGui::GetCursorPosY();
            ImGui::Text("probe");
            ImGui::Separator();
            height = ImGui::GetCursorPosY() - top;
            ImGui::EndChild();
            ImGui::End();
        });
        return height;
    }

    static inline std::chrono::system_clock::time_point now_;
};
