/*
 * Checks how interpolateToFData expands the 8 × 8 matrix in currentTofData into
 * interpolatedTofData3D. With useHighRes3D on, level n fills a leading block of 8n × 8n columns,
 * sampling the matrix bilinearly at x / n, y / n and copying each sample into all 8n depth cells
 * of its column. Each test sets the shared state, calls interpolateToFData and reads the grid. The
 * tests rely on the fixture starting with zeros, level 1 and high resolution off.
 */
#include <cmath>
#include <limits>

#include "visualizerFixture.h"

namespace
{
// Every depth cell of column (x, y) within the level's block holds `value`.
void expectColumn(int x, int y, int side, float value)
{
    // The grid is indexed [x][y][z], with x taking the matrix row. ASSERT_EQ returns from this
    // helper only, so the first wrong cell ends that column's check while the test goes on.
    const auto& grid = visualizerState().interpolatedTofData3D;
    for (int z = 0; z < side; ++z)
        ASSERT_EQ(grid[x][y][z], value) << "at [" << x << "][" << y << "][" << z << "]";
}

// Cell (r, c) holds 100 r + c, so m[2][5] = 205. Every value is distinct and encodes its position,
// so a transposed or misplaced read shows up.
DistanceMatrix ramp()
{
    DistanceMatrix m;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            m[r][c] = static_cast<float>(100 * r + c);
    return m;
}
} // namespace

using Interpolation = VisualizerTest;

TEST_F(Interpolation, LevelOneCopiesTheMatrixAlongTheDepth)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.currentTofData = ramp();
    interpolateToFData();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            expectColumn(x, y, 8, s.currentTofData[x][y]);
    // Depth 8 is the first cell past the 8-deep block.
    EXPECT_EQ(s.interpolatedTofData3D[0][0][8], 0.0f) << "nothing beyond the level's block";
}

TEST_F(Interpolation, LevelTwoSamplesBetweenZonesAndRepeatsTheLastRowAndColumn)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 2;
    s.currentTofData[0][0] = 100;
    s.currentTofData[1][0] = 200;
    s.currentTofData[0][1] = 300;
    s.currentTofData[1][1] = 400;
    s.currentTofData[7][7] = 50;
    s.currentTofData[7][6] = 10;
    interpolateToFData();
    struct Case
    {
        int x, y;
        float value;
    };
    // Level 2 samples at half steps. [1][0] lies midway between 100 and 200, [1][1] averages all
    // four cells to 250, and [2][2] lands on matrix [1][1]. [14][13] sits between [7][6] = 10 and
    // [7][7] = 50, giving 30.
    const Case cases[] = {
        {0, 0, 100}, {1, 0, 150}, {0, 1, 200}, {1, 1, 250}, {2, 2, 400},
        // Past row and column 7 both neighbours are 7.
        {14, 14, 50}, {15, 15, 50}, {15, 14, 50}, {14, 13, 30}, {15, 13, 30}, {15, 12, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "[" << c.x << "][" << c.y << "]");
        expectColumn(c.x, c.y, 16, c.value);
    }
}

TEST_F(Interpolation, LevelThreeUsesSinglePrecisionThirds)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 3;
    s.currentTofData = ramp(); // rows step by 100, columns by 1
    interpolateToFData();
    const float third = 1.0f / 3.0f;                 // x = 1: fx = 1/3
    const float twoThirds = 2.0f / 3.0f;             // x = 2
    const float fourThirds = 4.0f / 3.0f;            // x = 4: weight fx - 1
    // In float, 4/3 − 1 is not exactly 1/3, so the weight at x = 4 is derived from fourThirds
    // rather than reusing third.
    const float w4 = fourThirds - 1.0f;
    expectColumn(3, 0, 24, 100.0f);                  // exact on row 1
    expectColumn(1, 0, 24, 0.0f * (1 - third) + 100.0f * third);
    expectColumn(2, 0, 24, 0.0f * (1 - twoThirds) + 100.0f * twoThirds);
    expectColumn(4, 0, 24, 100.0f * (1 - w4) + 200.0f * w4);
    // At x = 0 the row weight is zero, and y = 1 lies a third of the way from column 0 (value 0)
    // to column 1 (value 1).
    expectColumn(0, 1, 24, 0.0f * (1 - third) + third * 1.0f);
}

TEST_F(Interpolation, LevelFourFillsTheWholeGrid)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 4;
    s.currentTofData = filled(42.0f);
    interpolateToFData();
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            expectColumn(x, y, 32, 42.0f);
}

TEST_F(Interpolation, HighResolutionOffLeavesTheGridAlone)
{
    VisualizerState& s = visualizerState();
    // A marker in the grid. With high resolution left off, the call must neither overwrite it nor
    // write the 99s anywhere.
    s.interpolatedTofData3D[3][4][5] = 7.0f;
    s.currentTofData = filled(99.0f);
    interpolateToFData();
    EXPECT_EQ(s.interpolatedTofData3D[3][4][5], 7.0f);
    EXPECT_EQ(s.interpolatedTofData3D[0][0][0], 0.0f);
}

TEST_F(Interpolation, LowerLevelRewritesOnlyItsLeadingBlock)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 4;
    s.currentTofData = filled(10.0f);
    interpolateToFData();
    s.interpolationLevel = 1;
    s.currentTofData = filled(20.0f);
    interpolateToFData();
    // [7][7][7] is the last cell of the level-1 block and takes the new 20. One step past it, in
    // depth or in x, still holds the level-4 value of 10.
    EXPECT_EQ(s.interpolatedTofData3D[7][7][7], 20.0f);
    EXPECT_EQ(s.interpolatedTofData3D[7][7][8], 10.0f);
    EXPECT_EQ(s.interpolatedTofData3D[8][0][0], 10.0f);
}

TEST_F(Interpolation, NonFiniteValueSpreadsThroughZeroWeights)
{
    VisualizerState& s = visualizerState();
    s.useHighRes3D = true;
    s.interpolationLevel = 2;
    s.currentTofData[1][0] = std::numeric_limits<float>::infinity();
    interpolateToFData();
    // [0][0] samples row 0 exactly, but 0 x infinity is still formed.
    EXPECT_TRUE(std::isnan(s.interpolatedTofData3D[0][0][0]));
    // [0][4] samples columns 2 and 3 of rows 0 and 1, none of which is infinite, so it stays zero.
    EXPECT_EQ(s.interpolatedTofData3D[0][4][0], 0.0f);
}
