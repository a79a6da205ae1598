// The views beside the panel, as the viewer runs them: the visualizer's plot, then the "Settings"
// window, over the real port and the real reader thread.
#include "panel/realPortFixture.h"
#include "sensor/lockHeldElsewhere.h"
#include "ui/drawListReader.h"
#include "visualizer/colorRamp.h"
#include "visualizer/visualizerState.h"

namespace
{
// The colours of the heat map's 64 squares as last drawn, zone 0 first; empty while the
// window is not drawn.
std::vector<ImU32> heatMapColours()
{
    ImGuiWindow* window = HeadlessUi::window(kHeatMapWindow);
    if (window == nullptr || !window->Active)
        return {};
    // The window's own background and title bar come first; the squares are drawn last.
    std::vector<ImU32> colours;
    for (const DrawnShape& s : drawListReader::shapes(*window->DrawList))
        if (s.kind == DrawnShape::Rect)
            colours.push_back(s.colour);
    if (colours.size() > static_cast<size_t>(kValuesPerFrame))
        colours.erase(colours.begin(), colours.end() - kValuesPerFrame);
    return colours;
}

// A heat map whose every zone reads `value`, at the start-up range.
std::vector<ImU32> heatMapOf(float value)
{
    return std::vector<ImU32>(kValuesPerFrame, distanceToColor(value, 0.0f, 1.0f, false));
}
} // namespace

class PanelWithViewsTest : public RealPortTest
{
protected:
    PanelWithViewsTest() { withViews = true; }

    // Opens the port on ttyA and waits until the views show the sensor's first line.
    void openAndShow(int value)
    {
        addDevice("ttyA");
        frame();
        click("Open COM Port");
        sensorSends(lineOf(value));
        ASSERT_TRUE(framesUntil([value] { return heatMapColours() == heatMapOf(float(value)); }));
    }
};

// Closed and opened again on a sensor that has gone quiet, the views show the all-zero matrix,
// as at the very first open, and never the closed port's last frame; the port's first frame
// then shows in the next UI frames.
TEST_F(PanelWithViewsTest, AReopenedPortShowsTheZeroMatrixUntilItsFirstFrame)
{
    ASSERT_NE(distanceToColor(0.0f, 0.0f, 1.0f, false), distanceToColor(40.0f, 0.0f, 1.0f, false));
    ReaderThread reader;
    ASSERT_NO_FATAL_FAILURE(openAndShow(40));

    click("Close COM Port");
    frame();
    EXPECT_TRUE(heatMapColours().empty()) << "the views go with the port";
    click("Open COM Port");
    bool zeroEveryFrame = true;
    const auto quietUntil = Clock::now() + std::chrono::milliseconds(500);
    framesUntil([&] {
        zeroEveryFrame = zeroEveryFrame && heatMapColours() == heatMapOf(0.0f);
        return Clock::now() > quietUntil;
    });
    EXPECT_TRUE(zeroEveryFrame);
    EXPECT_EQ(visualizerState().currentTofData, DistanceMatrix{});

    sensorSends(lineOf(50));
    EXPECT_TRUE(framesUntil([] { return heatMapColours() == heatMapOf(50.0f); }));
}

// While the reader stores a frame the hand-off gives nothing, and the views keep what they
// show: the zero matrix is for a new open only, never for a UI frame that finds the hand-off
// busy.
TEST_F(PanelWithViewsTest, ViewsKeepTheirFrameWhileTheReaderStoresOne)
{
    ReaderThread reader;
    ASSERT_NO_FATAL_FAILURE(openAndShow(40));
    std::vector<ImU32> whileStoring[3];
    {
        LockHeldElsewhere storing(bufferMutex);
        for (auto& colours : whileStoring)
        {
            frame();
            colours = heatMapColours();
        }
    }
    for (const auto& colours : whileStoring)
        EXPECT_EQ(colours, heatMapOf(40.0f));
}
