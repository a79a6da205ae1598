/*
 * Tests of the visualizer's per-frame plot, from which windows it shows to which matrix it takes
 * from the sensor link's hand-off. VisualizerPlot opens the port and runs plotAt frames on the
 * fixture's hand-driven clock. It then reads the "Performance" window's draw list back as text
 * lines, slider frames and text positions, and clicks them through further plot frames.
 * VisualizerIntake first checks that the hand-off gives out a published frame. It then tests the
 * three conditions for intake (port open, dataMutex free, a frame present) and what a taken matrix
 * sets: the distance range and the up-sampled grid. Tests with several cases call SetUp again per
 * case, then lay the windows out anew.
 */
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <string>
#include <thread>

#include "visualizerFixture.h"

using namespace std::chrono_literals;
using drawListReader::withoutSpaces;

namespace
{
// Lines read back from the draw list carry no spaces, as the voxel window's expected lines show,
// so the wanted text loses its spaces too; a whole line must match, not part of one.
bool hasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), withoutSpaces(text)) != lines.end();
}

// Counts filled rectangles of one exact colour, alpha included; the heat map's 8 x 8 cells give 64
// for a matrix of one value.
int rectCount(const std::vector<DrawnShape>& shapes, ImU32 colour)
{
    return static_cast<int>(std::count_if(shapes.begin(), shapes.end(), [&](const DrawnShape& s) {
        return s.kind == DrawnShape::Rect && s.colour == colour;
    }));
}
} // namespace

class VisualizerPlot : public VisualizerTest
{
protected:
    // A port open, the three windows created, then laid out so that nothing covers the
    // "Performance" window and all its rows fit.
    void openAndLayOut()
    {
        openPort();
        // The first frame creates the three windows; SetWindowPos and SetWindowSize by name only
        // act on windows that already exist, so the layout is given in a second frame, before that
        // frame's plot.
        plotFrame();
        plotFrame([] {
            ImGui::SetWindowSize(kPerformanceWindow, ImVec2(320, 700));
            // Both view windows start at x = 600, right of the Performance window's 10 + 320, so
            // they cannot cover its rows.
            ImGui::SetWindowPos(kHeatMapWindow, ImVec2(600, 10));
            ImGui::SetWindowSize(kHeatMapWindow, ImVec2(400, 380));
            ImGui::SetWindowPos(kVoxelWindow, ImVec2(600, 400));
            ImGui::SetWindowSize(kVoxelWindow, ImVec2(400, 310));
        });
    }

    // The frame (background rectangle) of the slider that shows `shown`, found as the last
    // wide rectangle drawn before that text.
    ImRect sliderFrame(const std::string& shown)
    {
        // Shapes are walked in drawing order, so each glyph is matched against the most recent
        // wide rectangle; the default ImRect contains no point, so glyphs before any such
        // rectangle are ignored.
        const std::vector<DrawnShape> shapes = windowShapes(kPerformanceWindow);
        ImRect frame;
        std::string line;
        float lineTop = -1;
        for (const DrawnShape& s : shapes)
        {
            // The int slider's grab is wide too, but it lies inside the frame.
            if (s.kind == DrawnShape::Rect && s.max.x - s.min.x > 50 && !frame.Contains(ImRect(s.min, s.max)))
            {
                // A new frame drops the text gathered so far, so text of an earlier slider cannot
                // run into this one.
                frame = ImRect(s.min, s.max);
                line.clear();
            }
            else if (s.kind == DrawnShape::Glyph && frame.Contains(s.min))
            {
                if (line.empty() || s.min.y - lineTop > 20)
                    lineTop = s.min.y;
                line += s.glyph;
                // Checked after each glyph, so a slider whose text only begins with the wanted
                // text also matches.
                if (line == withoutSpaces(shown))
                    return frame;
            }
        }
        // Gives back an empty rectangle so the caller can go on; the failure is already recorded.
        ADD_FAILURE() << "no slider shows " << shown;
        return ImRect();
    }

    // Where the glyphs of a line of text begin.
    ImVec2 textAt(const std::string& text)
    {
        // For each starting shape, consecutive glyphs are gathered up to the wanted length; any
        // non-glyph shape ends the run.
        const std::vector<DrawnShape> shapes = windowShapes(kPerformanceWindow);
        const std::string wanted = withoutSpaces(text);
        for (size_t i = 0; i < shapes.size(); ++i)
        {
            std::string run;
            for (size_t j = i; j < shapes.size() && shapes[j].kind == DrawnShape::Glyph && run.size() < wanted.size(); ++j)
                run += shapes[j].glyph;
            // The point 2 px inside the first glyph lies on the label, where a click reaches the
            // widget it names.
            if (run == wanted)
                return shapes[i].min + ImVec2(2, 2);
        }
        ADD_FAILURE() << "no text " << text;
        return ImVec2();
    }

    // The click's frames plot at now() without advancing the clock.
    void clickPlot(ImVec2 at) { ui.click(at, [] { plotAt(now()); }); }
};

TEST_F(VisualizerPlot, NoPortNoWindowsYetTimeRunsOn)
{
    publish(filled(123.0f));
    for (int i = 0; i < 3; ++i)
    {
        advance(10ms);
        plotFrame();
    }
    EXPECT_EQ(HeadlessUi::window(kPerformanceWindow), nullptr);
    EXPECT_EQ(HeadlessUi::window(kHeatMapWindow), nullptr);
    EXPECT_EQ(HeadlessUi::window(kVoxelWindow), nullptr);
    const VisualizerState& s = visualizerState();
    EXPECT_EQ(s.frameCount, 3);
    EXPECT_FLOAT_EQ(s.frameDeltaTime, 0.01f);
    // Each frame adds frameDeltaTime times the default speed 0.5: 3 x 0.01 x 0.5 = 0.015.
    EXPECT_NEAR(s.rotationTimer, 3 * 0.01f * 0.5f, 1e-6f);
    // The published 123s are never taken, so the matrix keeps its zeros.
    EXPECT_EQ(s.currentTofData[0][0], 0.0f) << "no matrix is taken while the port is closed";
}

TEST_F(VisualizerPlot, FiguresShowTheMeasuredFrameTimeWhileRotationStepIsCapped)
{
    openPort();
    struct Case
    {
        std::chrono::nanoseconds step;
        const char* frameTime;
        const char* latency;
        float rotationStep; // frameDeltaTime
    };
    const Case cases[] = {
        {10ms, "Frame Time: 10.00 ms", "Latency: 10.0 ms", 0.010f},
        {16ms, "Frame Time: 16.00 ms", "Latency: 16.0 ms", 0.016f},  // exactly the cap passes
        {50ms, "Frame Time: 50.00 ms", "Latency: 50.0 ms", 0.016f},  // a slow frame is shown slow
        {-20ms, "Frame Time: -20.00 ms", "Latency: -20.0 ms", -0.020f}, // a clock set back: no lower bound
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.frameTime);
        const float rotationBefore = visualizerState().rotationTimer;
        advance(c.step);
        plotFrame();
        const std::vector<std::string> lines = windowText(kPerformanceWindow);
        EXPECT_TRUE(hasLine(lines, c.frameTime));
        EXPECT_TRUE(hasLine(lines, c.latency));
        EXPECT_FLOAT_EQ(visualizerState().frameDeltaTime, c.rotationStep);
        // The shown times follow the clock, but the rotation step does not: 50 ms advances
        // rotation by 0.016 x 0.5 = 0.008, not 0.025.
        EXPECT_FLOAT_EQ(visualizerState().rotationTimer - rotationBefore, c.rotationStep * 0.5f);
    }
}

TEST_F(VisualizerPlot, FpsIsTakenFromTheMeasuredTimeOnEverySixtiethCall)
{
    openPort();
    for (int call = 1; call <= 59; ++call)
    {
        advance(16ms);
        plotFrame();
    }
    // Before the sixtieth call the figure is still the starting 60.0, not 1000 / 16 = 62.5.
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "FPS: 60.0"));

    advance(50ms); // call 60
    plotFrame();
    // 1000 / 50 ms = 20: only the sixtieth call's own time counts, not an average over the 59
    // earlier frames.
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "FPS: 20.0"));

    for (int call = 61; call <= 119; ++call)
    {
        advance(10ms);
        plotFrame();
    }
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "FPS: 20.0")) << "kept between sixtieth calls";
    advance(10ms); // call 120
    plotFrame();
    // Call 120 again uses only its own time: 1000 / 10 ms = 100.
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "FPS: 100.0"));
}

TEST_F(VisualizerPlot, PerformanceRowsFollowTheFlags)
{
    const std::vector<std::string> head = {"Performance", "FPS: 60.0", "Frame Time: 16.00 ms", "Latency: 16.0 ms",
                                           "3D Rotation Speed:", "0.50", "Performance Options:",
                                           "Enable 3D Rendering", "Distance Range:", "Auto-adjust Range"};
    const std::vector<std::string> manualRange = {"Min: 0", "Max: 1000"};
    const std::vector<std::string> autoRange = {"Min: 0 (Auto)", "Max: 1000 (Auto)"};
    const std::vector<std::string> points = {"Data Enhancement:", "High-Res 3D Mode", "Point Controls:",
                                             "Spacing: 1.0", "Size: 1.0x", "Bg Opacity: 1.0"};
    // The grid side is 8 x level and the total is its cube, e.g. level 3 gives 24 and 13824; the
    // warning row appears only above level 2.
    auto highRes = [](int level, const char* grid, const char* total) {
        std::vector<std::string> rows = {"Interpolation Level:", std::to_string(level) + "x", grid, total};
        if (level > 2)
            rows.push_back("High detail - may affect FPS");
        return rows;
    };
    struct Case
    {
        bool enable3D, highRes, autoRange;
        int level;
        std::vector<std::vector<std::string>> parts;
    };
    const Case cases[] = {
        {true, false, false, 1, {head, manualRange, points}},
        {true, false, true, 1, {head, autoRange, points}},
        {false, true, false, 4, {head, manualRange}},
        {true, true, false, 1, {head, manualRange, points, highRes(1, "Grid Size: 8x8x8", "Total Voxels: 512")}},
        {true, true, false, 2, {head, manualRange, points, highRes(2, "Grid Size: 16x16x16", "Total Voxels: 4096")}},
        {true, true, true, 3, {head, autoRange, points, highRes(3, "Grid Size: 24x24x24", "Total Voxels: 13824")}},
        {true, true, false, 4, {head, manualRange, points, highRes(4, "Grid Size: 32x32x32", "Total Voxels: 32768")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "3D " << c.enable3D << " high-res " << c.highRes << " auto " << c.autoRange
                                        << " level " << c.level);
        // Resets the state and clock for each case; the UI and its windows carry over, so
        // openAndLayOut places them again.
        SetUp();
        openAndLayOut();
        VisualizerState& s = visualizerState();
        s.enable3DRendering = c.enable3D;
        s.useHighRes3D = c.highRes;
        s.autoAdjustDistanceRange = c.autoRange;
        s.interpolationLevel = c.level;
        s.frameCount = 0;
        advance(16ms);
        plotFrame();
        std::vector<std::string> expected;
        for (const auto& part : c.parts)
            for (const std::string& row : part)
                expected.push_back(withoutSpaces(row));
        // The whole list is compared in order, so a row that appears, goes missing or moves fails
        // the case.
        EXPECT_EQ(windowText(kPerformanceWindow), expected);
    }
}

TEST_F(VisualizerPlot, WarningIsRed)
{
    openAndLayOut();
    visualizerState().useHighRes3D = true;
    visualizerState().interpolationLevel = 3;
    plotFrame();
    const std::vector<DrawnShape> shapes = windowShapes(kPerformanceWindow);
    const DrawnShape& lastGlyph = *std::find_if(shapes.rbegin(), shapes.rend(),
                                                [](const DrawnShape& s) { return s.kind == DrawnShape::Glyph; });
    // The last glyph drawn is the final 'S' of "High detail - may affect FPS", so its colour is
    // the warning's colour.
    EXPECT_EQ(lastGlyph.glyph, 'S');
    EXPECT_EQ(lastGlyph.colour, ImGui::ColorConvertFloat4ToU32(ImVec4(1.0f, 0.5f, 0.5f, 1.0f)));
}

TEST_F(VisualizerPlot, PerformanceWindowIsPlacedOnFirstUseOnly)
{
    openPort();
    plotFrame();
    ImGuiWindow* w = HeadlessUi::window(kPerformanceWindow);
    ASSERT_NE(w, nullptr);
    // On first use the window is placed at (10, 10) with size 200 x 280.
    EXPECT_EQ(w->Pos.x, 10.0f);
    EXPECT_EQ(w->Pos.y, 10.0f);
    EXPECT_EQ(w->Size.x, 200.0f);
    EXPECT_EQ(w->Size.y, 280.0f);
    plotFrame([] {
        ImGui::SetWindowPos(kPerformanceWindow, ImVec2(300, 200));
        ImGui::SetWindowSize(kPerformanceWindow, ImVec2(250, 300));
    });
    // Two further plain frames show the first-use placement is not applied again over the moved
    // window.
    plotFrame();
    plotFrame();
    EXPECT_EQ(w->Pos.x, 300.0f);
    EXPECT_EQ(w->Pos.y, 200.0f);
    EXPECT_EQ(w->Size.x, 250.0f);
    EXPECT_EQ(w->Size.y, 300.0f);
}

TEST_F(VisualizerPlot, SlidersSpanTheirRanges)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    struct Case
    {
        const char* shown;
        float VisualizerState::*field;
        float min, max;
    };
    const Case cases[] = {
        {"0.50", &VisualizerState::rotationSpeed, 0.0f, 2.0f},
        {"Min: 0", &VisualizerState::minDist, 0.0f, 2500.0f},
        {"Max: 1000", &VisualizerState::maxDist, 0.0f, 2500.0f},
        {"Spacing: 1.0", &VisualizerState::pointSpacing, 0.5f, 2.0f},
        {"Size: 1.0x", &VisualizerState::pointSizeMultiplier, 0.5f, 3.0f},
        {"Bg Opacity: 1.0", &VisualizerState::backgroundOpacity, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        SetUp();
        // SetUp clears high-resolution mode, so it is set again before the layout frames; this
        // keeps the same rows in every case and leaves the interpolation slider on screen for the
        // checks after the loop.
        visualizerState().useHighRes3D = true;
        openAndLayOut();
        const ImRect frame = sliderFrame(c.shown);
        // Clicks 2 px inside each end of the frame, where the slider's value lands on that end of
        // its range.
        clickPlot(ImVec2(frame.Max.x - 2, frame.GetCenter().y));
        EXPECT_FLOAT_EQ(visualizerState().*c.field, c.max);
        clickPlot(ImVec2(frame.Min.x + 2, frame.GetCenter().y));
        EXPECT_FLOAT_EQ(visualizerState().*c.field, c.min);
    }

    // "1x" is the interpolation-level slider's text at level 1.
    const ImRect level = sliderFrame("1x");
    clickPlot(ImVec2(level.Max.x - 2, level.GetCenter().y));
    EXPECT_EQ(visualizerState().interpolationLevel, 4);
    clickPlot(ImVec2(level.Min.x + 2, level.GetCenter().y));
    EXPECT_EQ(visualizerState().interpolationLevel, 1);
}

TEST_F(VisualizerPlot, TypedInterpolationLevelStaysWithinOneToFour)
{
    visualizerState().useHighRes3D = true;
    openAndLayOut();
    const ImVec2 slider = sliderFrame("1x").GetCenter();
    ImGuiIO& io = ImGui::GetIO();
    struct Case
    {
        const char* typed;
        int level;
        const char* grid;
    };
    const Case cases[] = {
        {"9", 4, "Grid Size: 32x32x32"}, {"0", 1, "Grid Size: 8x8x8"}, {"-7", 1, "Grid Size: 8x8x8"},
        {"3", 3, "Grid Size: 24x24x24"}, {"1000000", 4, "Grid Size: 32x32x32"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Ctrl+click turns the slider into a text field with its text selected, then type.
        io.KeyCtrl = true;
        clickPlot(slider);
        io.KeyCtrl = false;
        for (const char* ch = c.typed; *ch != '\0'; ++ch)
        {
            io.AddInputCharacter(static_cast<unsigned int>(*ch));
            plotFrame();
            const int level = visualizerState().interpolationLevel;
            // Checked after each typed character, so the bound holds mid-typing too; "1000000"
            // passes through 10, 100 and larger values on the way.
            ASSERT_GE(level, 1);
            ASSERT_LE(level, 4);
        }
        EXPECT_EQ(visualizerState().interpolationLevel, c.level);
        EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), c.grid));
        // The next intake up-samples at the held level.
        publish(filled(5.0f));
        plotFrame();
        // An all-5 matrix up-samples to 5 everywhere, so a 5 at corner 8 x level - 1 shows the
        // grid was filled at the held level.
        EXPECT_EQ(visualizerState().interpolatedTofData3D[8 * c.level - 1][8 * c.level - 1][8 * c.level - 1], 5.0f);
        // Zeros wipe the grid again, so the next case's corner check cannot pass on values left
        // from this case.
        publish(filled(0.0f));
        plotFrame();
        // Leave the field: a click on empty space in the window.
        clickPlot(ImVec2(150, 690));
    }
}

TEST_F(VisualizerPlot, TickingACheckboxShowsItsRowsInTheSameFrame)
{
    openAndLayOut();
    EXPECT_FALSE(hasLine(windowText(kPerformanceWindow), "Interpolation Level:"));
    // Clicking the label ticks the box; the rows it enables already show in that click's frame.
    clickPlot(textAt("High-Res 3D Mode"));
    EXPECT_TRUE(visualizerState().useHighRes3D);
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "Interpolation Level:"));

    clickPlot(textAt("Enable 3D Rendering"));
    EXPECT_FALSE(visualizerState().enable3DRendering);
    EXPECT_FALSE(hasLine(windowText(kPerformanceWindow), "Point Controls:"));
    // The voxel window stays open and shows only this notice.
    EXPECT_TRUE(hasLine(windowText(kVoxelWindow), "3D rendering disabled for performance"));
}

TEST_F(VisualizerPlot, ViewWindowsShowTheCurrentMatrix)
{
    openAndLayOut();
    // Before any frame: the all-zero matrix, 64 blue squares and the low-resolution cloud.
    EXPECT_EQ(rectCount(windowShapes(kHeatMapWindow), IM_COL32(0, 0, 255, 255)), 64);
    EXPECT_TRUE(hasLine(windowText(kHeatMapWindow), "2D Heat Map (Top-down View)"));
    EXPECT_TRUE(hasLine(windowText(kVoxelWindow), "3D Voxel Grid (Front View)"));

    visualizerState().useHighRes3D = true;
    plotFrame();
    EXPECT_TRUE(hasLine(windowText(kVoxelWindow), "High-Resolution 3D Voxel Grid"));

    // With 3D off the heat map still draws, and a new matrix still reaches it.
    visualizerState().enable3DRendering = false;
    publish(filled(300.0f));
    plotFrame();
    // A matrix of 300 turns all 64 cells pure red.
    EXPECT_EQ(rectCount(windowShapes(kHeatMapWindow), IM_COL32(255, 0, 0, 255)), 64);
    EXPECT_EQ(windowText(kVoxelWindow),
              (std::vector<std::string>{"Korvelantium-3DVoxelGrid", "3Drenderingdisabledforperformance"}));
    EXPECT_EQ(visualizerState().interpolatedTofData3D[0][0][0], 300.0f) << "high-res still up-samples";

    // Closing the port hides every window from the next frame on; the matrix stays until a port
    // is opened again.
    portOpened.store(false);
    // WasActive takes the previous frame's Active at the start of each frame, so it reads false
    // only after a second frame without the windows.
    plotFrame();
    plotFrame();
    EXPECT_FALSE(HeadlessUi::window(kHeatMapWindow)->WasActive);
    EXPECT_FALSE(HeadlessUi::window(kPerformanceWindow)->WasActive);
    // Closing the port hides the windows but leaves the last taken matrix in place.
    EXPECT_EQ(visualizerState().currentTofData[7][7], 300.0f);
}

class VisualizerIntake : public VisualizerTest
{
protected:
    void SetUp() override
    {
        VisualizerTest::SetUp();
        // The sensor link's hand-off hands out whatever frame's worth of values it holds.
        publish(filled(1.0f));
        DistanceMatrix probe{};
        // A fatal failure in SetUp skips the test body, so the intake tests only run when the
        // hand-off returns a published frame.
        ASSERT_TRUE(getToFData(probe)) << "the sensor link's hand-off gives no frame";
        withdraw();
    }
};

TEST_F(VisualizerIntake, TakesAFrameOnlyWithThePortOpenAndTheLockFree)
{
    DistanceMatrix m = filled(42.0f);
    m[2][5] = 7.0f;
    publish(m);
    plotFrame();
    EXPECT_EQ(visualizerState().currentTofData[2][5], 0.0f) << "port closed";

    openPort();
    std::mutex gate;
    std::condition_variable cv;
    bool held = false, release = false;
    std::thread holder([&] {
        // dataMutex is taken before held is set, so the main thread only plots once the lock is
        // held.
        std::lock_guard<std::mutex> busy(dataMutex);
        std::unique_lock<std::mutex> lock(gate);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock<std::mutex> lock(gate);
        cv.wait(lock, [&] { return held; });
    }
    // This frame returns while the lock is held, so the intake does not wait for dataMutex.
    plotFrame();
    EXPECT_EQ(visualizerState().currentTofData[2][5], 0.0f) << "lock busy: no intake";
    EXPECT_EQ(rectCount(windowShapes(kHeatMapWindow), IM_COL32(0, 0, 255, 255)), 64) << "yet the views draw";
    {
        std::lock_guard<std::mutex> lock(gate);
        release = true;
    }
    cv.notify_all();
    holder.join();

    plotFrame();
    EXPECT_EQ(visualizerState().currentTofData, m);
    // try_lock succeeding shows the intake let go of dataMutex before the frame ended.
    EXPECT_TRUE(dataMutex.try_lock()) << "released after the call";
    dataMutex.unlock();

    // No frame in the hand-off: nothing taken, the previous matrix stays.
    withdraw();
    plotFrame();
    // With the hand-off empty, the earlier matrix stays in place.
    EXPECT_EQ(visualizerState().currentTofData, m);
}

TEST_F(VisualizerIntake, AutomaticRangeFromEachTakenMatrix)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        DistanceMatrix matrix;
        float minDist, maxDist;
    };
    DistanceMatrix spread = filled(1000.0f);
    spread[0][3] = 400.0f;
    spread[6][1] = 2000.0f;
    DistanceMatrix withNaN = spread;
    withNaN[0][0] = nan;
    withNaN[7][7] = nan;
    const Case cases[] = {
        {"400..2000", spread, 400.0f, 2000.0f},
        {"all 100", filled(100.0f), 100.0f, 300.0f},
        {"all 5000", filled(5000.0f), 3500.0f, 5000.0f},
        {"NaN skipped", withNaN, 400.0f, 2000.0f},
    };
    openPort();
    visualizerState().autoAdjustDistanceRange = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        publish(c.matrix);
        plotFrame();
        EXPECT_EQ(visualizerState().minDist, c.minDist);
        EXPECT_EQ(visualizerState().maxDist, c.maxDist);
    }
    // The range changes only when a matrix is taken.
    withdraw();
    visualizerState().minDist = 1.0f;
    plotFrame();
    // No matrix is taken, so the hand-set minimum stays, and the row shows it marked as automatic.
    EXPECT_EQ(visualizerState().minDist, 1.0f);
    EXPECT_TRUE(hasLine(windowText(kPerformanceWindow), "Min: 1 (Auto)"));
}

TEST_F(VisualizerIntake, HighResolutionUpSamplesEachTakenMatrixAtTheLevelOfEarlierCalls)
{
    openPort();
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 2;
    publish(filled(80.0f));
    plotFrame();
    // Level 2 gives a 16-wide grid, so [15][15][15] is filled while [16][0][0] keeps its zero.
    EXPECT_EQ(s.interpolatedTofData3D[15][15][15], 80.0f);
    EXPECT_EQ(s.interpolatedTofData3D[16][0][0], 0.0f);

    // Off: a taken matrix leaves the grid as it was.
    s.useHighRes3D = false;
    publish(filled(90.0f));
    plotFrame();
    EXPECT_EQ(s.currentTofData[0][0], 90.0f);
    // With high resolution off, the matrix is still taken but the grid keeps the 80s from before.
    EXPECT_EQ(s.interpolatedTofData3D[0][0][0], 80.0f);
}
