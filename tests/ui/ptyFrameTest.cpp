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
    void TearDown() override
    {
        // The panel's order: lower the flag, then close.
        portOpened.store(false, std::memory_order_release);
        if (opened_)
            closeCOMPort();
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
