// CPU cost of one UI frame with a port open, as the scene view runs it: plot, the "Settings"
// window, and the library's render pass, all headless (no window or GL context).
#include <benchmark/benchmark.h>
#include <imgui.h>

#include "sensor/portState.h"
#include "sensor/tofHandoff.h"
#include "shell/settings.h"
#include "visualizer/interpolation.h"
#include "visualizer/visualizer.h"
#include "visualizer/visualizerState.h"

namespace
{
class HeadlessFrame
{
public:
    HeadlessFrame(bool highRes, int level)
    {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280.0f, 800.0f);
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60.0f;
        // As the OpenGL back end does: the dense views pass 64k vertices per window.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

        VisualizerState& s = visualizerState();
        s = VisualizerState{};
        s.useHighRes3D = highRes;
        s.interpolationLevel = level;
        portOpened.store(true, std::memory_order_release);
        frame(); // the port's first frame: the views start from zeros

        // A slanted surface: every depth layer gets highlighted somewhere.
        for (int r = 0; r < kToFRows; ++r)
            for (int c = 0; c < kToFColumns; ++c)
                s.currentTofData[r][c] = 20.0f * static_cast<float>(r + c);
        interpolateToFData();
        // A voxel window of a size people use, set once the windows exist.
        ImGui::SetWindowSize("Korvelantium - 3D Voxel Grid", ImVec2(640.0f, 680.0f));
        ImGui::SetWindowSize("Korvelantium - 2D Heat Map", ImVec2(500.0f, 520.0f));
        frame();
    }
    ~HeadlessFrame()
    {
        portOpened.store(false, std::memory_order_release);
        ImGui::DestroyContext(context_);
    }
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;

    void frame()
    {
        ImGui::NewFrame();
        plot();
        settings();
        ImGui::Render();
    }

private:
    ImGuiContext* context_ = nullptr;
};

void BM_FrameLowResolution(benchmark::State& state)
{
    HeadlessFrame ui(false, 1);
    for (auto _ : state)
        ui.frame();
}
BENCHMARK(BM_FrameLowResolution)->Unit(benchmark::kMicrosecond);

void BM_FrameHighResolution(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    HeadlessFrame ui(true, level);
    for (auto _ : state)
        ui.frame();
    state.counters["points"] = static_cast<double>(512 * level * level * level);
}
BENCHMARK(BM_FrameHighResolution)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);

// The same while a sensor streams: the hand-off holds a frame, which plot takes in every UI frame
// with what a taken matrix costs (in high-resolution mode the up-sampling). Argument: the
// interpolation level in high-resolution mode, 0 for the low-resolution view.
void BM_FrameTakingTheLatestFrame(benchmark::State& state)
{
    const int level = static_cast<int>(state.range(0));
    HeadlessFrame ui(level > 0, level > 0 ? level : 1);
    std::array<float, kValuesPerFrame> frame;
    for (int k = 0; k < kValuesPerFrame; ++k)
        frame[static_cast<size_t>(k)] = 20.0f * static_cast<float>(k / kToFColumns + k % kToFColumns);
    handOffFrame(frame);
    for (auto _ : state)
        ui.frame();
    dropLatestFrame();
}
BENCHMARK(BM_FrameTakingTheLatestFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);
} // namespace
