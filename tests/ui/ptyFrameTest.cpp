// The whole road of one distance frame: a line written to a pseudo-terminal, read by the
// sensor link's reader, taken by plot and drawn as the heat map's squares.
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "visualizer/colorRamp.h"
#include "visualizerFixture.h"

namespace
{
std::vector<DrawnShape> heatMapSquares()
{
    // The window's own background and title bar come first; the 64 squares are drawn last.
    std::vector<DrawnShape> squares;
    for (const DrawnShape& s : drawListReader::shapes(*HeadlessUi::window(kHeatMapWindow)->DrawList))
        if (s.kind == DrawnShape::Rect)
            squares.push_back(s);
    if (squares.size() > static_cast<size_t>(kValuesPerFrame))
        squares.erase(squares.begin(), squares.end() - kValuesPerFrame);
    return squares;
}
} // namespace

class VisualizerPtyFrame : public VisualizerTest
{
protected:
    void openTerminal()
    {
        if (slave_ < 0)
        {
            char slavePath[128] = {};
            ASSERT_EQ(openpty(&master_, &slave_, slavePath, nullptr, nullptr), 0);
            slavePath_ = slavePath;
        }
        ASSERT_EQ(openCOMPort(slavePath_, 115200, 0, 0), QEL_OK);
        opened_ = true;
        portOpened.store(true, std::memory_order_release);
    }

    // The panel's order: lower the flag, then close.
    void closeTerminal()
    {
        portOpened.store(false, std::memory_order_release);
        closeCOMPort();
        opened_ = false;
    }

    // Writes a line and runs reader passes and UI frames until plot has taken `sent`.
    bool lineReachesPlot(const DistanceMatrix& sent)
    {
        std::string line;
        for (int k = 0; k < kValuesPerFrame; ++k)
        {
            line += std::to_string(static_cast<int>(sent[k / kToFColumns][k % kToFColumns]));
            line += k < kValuesPerFrame - 1 ? "," : "\r\n";
        }
        if (write(master_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return false;
        for (int pass = 0; pass < 2000; ++pass)
        {
            readSerialData();
            plotFrame();
            if (visualizerState().currentTofData == sent)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string slavePath_;
    void TearDown() override
    {
        if (opened_)
            closeTerminal();
        portOpened.store(false, std::memory_order_release);
        if (master_ >= 0)
            close(master_);
        if (slave_ >= 0)
            close(slave_);
        VisualizerTest::TearDown();
    }

    int master_ = -1;
    int slave_ = -1;
    bool opened_ = false;
};

TEST_F(VisualizerPtyFrame, LineOnTheWireBecomesHeatMapColours)
{
    char slavePath[128] = {};
    ASSERT_EQ(openpty(&master_, &slave_, slavePath, nullptr, nullptr), 0);
    ASSERT_EQ(openCOMPort(slavePath, 115200, 0, 0), QEL_OK);
    opened_ = true;
    portOpened.store(true, std::memory_order_release);

    // Six distances across the ramp, row-major.
    DistanceMatrix sent;
    std::string line;
    for (int k = 0; k < kValuesPerFrame; ++k)
    {
        sent[k / kToFColumns][k % kToFColumns] = static_cast<float>((k % 6) * 50);
        line += std::to_string((k % 6) * 50);
        line += k < kValuesPerFrame - 1 ? "," : "\r\n";
    }

    plotFrame();
    ASSERT_EQ(heatMapSquares().size(), 64u);
    EXPECT_EQ(heatMapSquares()[5].colour, IM_COL32(0, 0, 255, 255)) << "all zeros before the line";

    // The reader polls every few milliseconds and keeps a small ring: feed it as a sensor
    // at 115200 baud would, a piece at a time, with a reader pass after each piece.
    for (size_t at = 0; at < line.size(); at += 32)
    {
        const std::string piece = line.substr(at, 32);
        ASSERT_EQ(write(master_, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        readSerialData();
    }

    bool shown = false;
    for (int pass = 0; pass < 200 && !shown; ++pass)
    {
        readSerialData();
        plotFrame();
        shown = visualizerState().currentTofData == sent;
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(shown) << "the frame never reached plot";
    const std::vector<DrawnShape> squares = heatMapSquares();
    ASSERT_EQ(squares.size(), 64u);
    for (int k = 0; k < kValuesPerFrame; ++k)
    {
        SCOPED_TRACE(testing::Message() << "value " << k);
        EXPECT_EQ(squares[k].colour, distanceToColor(sent[k / kToFColumns][k % kToFColumns], 0.0f, 1.0f, false));
    }
    EXPECT_NE(squares[0].colour, squares[5].colour);
}

// A port opened again shows nothing of the port before: the matrix and the up-sampled grid go
// back to zeros, as at the very first open, until the new port's first frame; the range and the
// settings stay as they were.
TEST_F(VisualizerPtyFrame, ReopeningClearsTheViewsButNotTheSettings)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 2;
    openTerminal();
    ASSERT_TRUE(lineReachesPlot(filled(80.0f)));
    ASSERT_EQ(s.interpolatedTofData3D[15][15][15], 80.0f);
    s.useHighRes3D = false; // a taken matrix would no longer up-sample: the grid must be cleared
    s.minDist = 5.0f;

    closeTerminal();
    plotFrame();
    openTerminal();
    for (int frame = 0; frame < 3; ++frame)
    {
        plotFrame();
        EXPECT_EQ(s.currentTofData, DistanceMatrix{}) << "frame " << frame;
    }
    EXPECT_EQ(s.interpolatedTofData3D[15][15][15], 0.0f);
    EXPECT_EQ(s.interpolatedTofData3D[0][0][0], 0.0f);
    EXPECT_EQ(s.minDist, 5.0f);
    EXPECT_EQ(s.interpolationLevel, 2);

    ASSERT_TRUE(lineReachesPlot(filled(90.0f)));
}
