#include <cmath>
#include <limits>

#include "visualizerFixture.h"

namespace
{
constexpr ImU32 kFloorColour = IM_COL32(80, 80, 80, 180);

bool isOutline(const DrawnShape& s)
{
    return s.kind == DrawnShape::Stroke && (s.colour & 0x00FFFFFFu) == 0x00FFFFFFu;
}

struct Census
{
    int fills = 0, outlines = 0, floorLines = 0, other = 0;
    std::vector<int> highlighted; // point index of each outlined fill
    std::vector<ImU32> highlightColour;
};

Census census(const std::vector<DrawnShape>& shapes)
{
    Census c;
    for (const DrawnShape& s : shapes)
    {
        if (s.kind == DrawnShape::Fill)
            ++c.fills;
        else if (isOutline(s))
        {
            ++c.outlines;
            c.highlighted.push_back(c.fills - 1);
            c.highlightColour.push_back((&s)[-1].colour);
        }
        else if (s.kind == DrawnShape::Stroke && s.colour == kFloorColour)
            ++c.floorLines;
        else
            ++c.other;
    }
    return c;
}

void expectPoint(const DrawnShape& s, ImVec2 centre, float radius, ImU32 colour)
{
    EXPECT_EQ(s.kind, DrawnShape::Fill);
    EXPECT_NEAR(s.centre.x, centre.x, 0.01f);
    EXPECT_NEAR(s.centre.y, centre.y, 0.01f);
    EXPECT_NEAR(s.radius, radius, 0.01f);
    EXPECT_EQ(s.colour, colour);
}

// The filled dots only, in drawing order: index (row * 8 + column) * 8 + depth in the
// low-resolution view, (x * N + y) * N + z in the high-resolution one.
std::vector<DrawnShape> fillsOf(const std::vector<DrawnShape>& shapes)
{
    std::vector<DrawnShape> out;
    for (const DrawnShape& s : shapes)
        if (s.kind == DrawnShape::Fill)
            out.push_back(s);
    return out;
}

const ImVec2 kRegion(600, 600);
} // namespace

using VoxelView = VisualizerTest;

TEST_F(VoxelView, LowResolutionGeometryOfTheWorkedExample)
{
    const Hosted h = host(kRegion, &render3DVoxelGrid);
    ASSERT_GE(h.shapes.size(), 3u);
    // All zeros: point [0][0][0] is inactive grey, alpha 20 x 0.5916.
    expectPoint(h.shapes.front(), h.pos + ImVec2(113.66f, 116.99f), 4.14f, IM_COL32(80, 80, 80, 11));
    // The last point, [7][7][7], is the highlighted one of its column, then its outline and 18 floor lines.
    const DrawnShape& last = h.shapes[h.shapes.size() - 20];
    expectPoint(last, h.pos + ImVec2(436.39f, 381.99f), 3.03f, IM_COL32(0, 0, 255, 255));
    EXPECT_TRUE(isOutline(h.shapes[h.shapes.size() - 19]));
    EXPECT_EQ(h.shapes[h.shapes.size() - 19].colour, IM_COL32(255, 255, 255, 64)); // 150 x 0.4330

    const Census c = census(h.shapes);
    EXPECT_EQ(c.fills, 512);
    EXPECT_EQ(c.outlines, 64);
    EXPECT_EQ(c.floorLines, 18);
    EXPECT_EQ(c.other, 0);
}

TEST_F(VoxelView, OutlineAlphaFollowsPerspective)
{
    visualizerState().currentTofData = filled(300.0f);
    const Hosted h = host(kRegion, &render3DVoxelGrid);
    ASSERT_GE(h.shapes.size(), 2u);
    expectPoint(h.shapes[0], h.pos + ImVec2(113.66f, 116.99f), 4.14f, IM_COL32(255, 0, 0, 255));
    EXPECT_TRUE(isOutline(h.shapes[1]));
    EXPECT_EQ(h.shapes[1].colour, IM_COL32(255, 255, 255, 88));
    EXPECT_NEAR(h.shapes[1].centre.x, h.shapes[0].centre.x, 0.01f);
}

TEST_F(VoxelView, FloorGridLinesAcrossTheDepthAreLevelAndCentred)
{
    const Hosted h = host(kRegion, &render3DVoxelGrid);
    std::vector<DrawnShape> lines;
    for (const DrawnShape& s : h.shapes)
        if (s.colour == kFloorColour)
            lines.push_back(s);
    ASSERT_EQ(lines.size(), 18u);
    // The library draws lines through pixel centres, half a pixel right of and below the points given.
    const float cx = h.pos.x + 300.0f + 0.5f;
    for (int n = 0; n < 9; ++n)
    {
        SCOPED_TRACE(testing::Message() << "line " << n);
        // With no yaw both ends share their depth, so the line is level and symmetric.
        EXPECT_LT(lines[n].max.y - lines[n].min.y, 3.01f); // no taller than the drawn line is wide
        EXPECT_NEAR(lines[n].centre.x, cx, 0.01f);
        if (n > 0)
        {
            EXPECT_LT(lines[n].centre.y, lines[n - 1].centre.y) << "deeper lines sit higher";
        }
    }
}

TEST_F(VoxelView, HighlightedLayerPerColumn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float value, minDist;
        int layer;
        ImU32 colour;
    };
    const Case cases[] = {
        {0, 0, 7, IM_COL32(0, 0, 255, 255)},       {125, 0, 3, IM_COL32(0, 214, 0, 255)},
        {250, 0, 0, IM_COL32(255, 0, 0, 255)},     {300, 0, 0, IM_COL32(255, 0, 0, 255)},
        {nan, 0, 7, IM_COL32(255, 0, 0, 255)},     {100, 250, 7, IM_COL32(0, 0, 255, 255)},
        {300, 250, 7, IM_COL32(255, 0, 0, 255)},   {100, 300, 0, IM_COL32(255, 0, 0, 255)},
        {nan, 300, 7, IM_COL32(255, 0, 0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " minDist " << c.minDist);
        visualizerState().currentTofData = filled(c.value);
        visualizerState().minDist = c.minDist;
        const Census census_ = census(host(kRegion, &render3DVoxelGrid).shapes);
        ASSERT_EQ(census_.highlighted.size(), 64u);
        for (int column = 0; column < 64; ++column)
        {
            ASSERT_EQ(census_.highlighted[column], column * 8 + c.layer) << "column " << column;
            ASSERT_EQ(census_.highlightColour[column], c.colour) << "column " << column;
        }
    }
}

TEST_F(VoxelView, HighResolutionPointCountsLayersAndReds)
{
    struct Case
    {
        int level;
        int layerOf125;
        unsigned red; // of a value of 250 or more
        ImU32 greenOf125;
    };
    const Case cases[] = {
        {1, 3, 232, IM_COL32(0, 232, 0, 255)},
        {2, 7, 234, IM_COL32(0, 234, 0, 255)},
        {3, 11, 238, IM_COL32(0, 238, 0, 255)},
        {4, 15, 238, IM_COL32(0, 238, 0, 255)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        VisualizerState& s = visualizerState();
        s.useHighRes3D = true;
        s.interpolationLevel = c.level;
        const int side = 8 * c.level;

        // Left half 125, right half 300: two kinds of column.
        for (auto& row : s.currentTofData)
            for (int col = 0; col < 8; ++col)
                row[col] = col < 4 ? 125.0f : 300.0f;
        interpolateToFData();
        const Census got = census(host(kRegion, &renderHighRes3DVoxelGrid).shapes);
        EXPECT_EQ(got.fills, side * side * side);
        EXPECT_EQ(got.outlines, side * side);
        EXPECT_EQ(got.floorLines + got.other, 0);
        ASSERT_EQ(got.highlighted.size(), static_cast<size_t>(side * side));
        // Column (0, 0) holds 125, the last column of the first row 300.
        EXPECT_EQ(got.highlighted[0], c.layerOf125);
        EXPECT_EQ(got.highlightColour[0], c.greenOf125);
        EXPECT_EQ(got.highlighted[side - 1], (side - 1) * side);
        EXPECT_EQ(got.highlightColour[side - 1], IM_COL32(c.red, 0, 0, 255));
    }
}

TEST_F(VoxelView, HighResolutionCentrePointAtLevelOne)
{
    visualizerState().useHighRes3D = true;
    const Hosted h = host(kRegion, &renderHighRes3DVoxelGrid);
    const ImVec2 centre = h.pos + ImVec2(300, 270);
    const DrawnShape* nearest = nullptr;
    float best = 1e9f;
    for (const DrawnShape& s : h.shapes)
    {
        const float d = std::hypot(s.centre.x - centre.x, s.centre.y - centre.y);
        if (s.kind == DrawnShape::Fill && d < best)
        {
            best = d;
            nearest = &s;
        }
    }
    ASSERT_NE(nearest, nullptr);
    // [4][4][4] lies on the centre at depth 0: p = 0.5, radius 7 x 0.5, grey alpha 25 x 0.5.
    expectPoint(*nearest, centre, 3.5f, IM_COL32(80, 80, 80, 12));
    EXPECT_LT(best, 1e-3f);
}

TEST_F(VoxelView, BackgroundOpacityScalesAndClampsInactiveAlpha)
{
    struct Case
    {
        float opacity;
        int fills;
        bool greySaturated;
    };
    // 0 hides every inactive point; a typed-in 30 gives alphas far above 255, held at 255.
    const Case cases[] = {{0.0f, 64, false}, {30.0f, 512, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "opacity " << c.opacity);
        visualizerState().backgroundOpacity = c.opacity;
        const Hosted h = host(kRegion, &render3DVoxelGrid);
        const Census got = census(h.shapes);
        EXPECT_EQ(got.fills, c.fills);
        EXPECT_EQ(got.floorLines, 18);
        for (const DrawnShape& s : h.shapes)
        {
            if (s.kind == DrawnShape::Fill && (s.colour & 0x00FFFFFFu) == IM_COL32(80, 80, 80, 0))
            {
                ASSERT_EQ(s.colour >> IM_COL32_A_SHIFT, 255u);
            }
        }
    }
}

TEST_F(VoxelView, RotationTurnsTheCloudAboutTheVerticalAxis)
{
    // Yaw pi mirrors the cloud left to right and front to back: [0][0][0] lands where
    // [0][7][7] was, with the same radius.
    const std::vector<DrawnShape> still = fillsOf(host(kRegion, &render3DVoxelGrid).shapes);
    visualizerState().rotationTimer = 2.0f * 3.14159265f;
    const std::vector<DrawnShape> turned = fillsOf(host(kRegion, &render3DVoxelGrid).shapes);
    ASSERT_EQ(still.size(), 512u);
    ASSERT_EQ(turned.size(), 512u);
    const DrawnShape& mirrorOf = still[7 * 8 + 7];
    EXPECT_NEAR(turned[0].centre.x, mirrorOf.centre.x, 0.05f);
    EXPECT_NEAR(turned[0].centre.y, mirrorOf.centre.y, 0.05f);
    EXPECT_NEAR(turned[0].radius, mirrorOf.radius, 0.01f);
}

TEST_F(VoxelView, PositiveYawSwingsNearPointsRightAndFarPointsLeft)
{
    // Yaw pi cannot tell the two senses of turning apart; yaw 0.5 (rotationTimer 1) can.
    // Expected places worked out by hand: x1 = X cos a - Z sin a, z1 = X sin a + Z cos a, then
    // the 0.2 rad tilt and the perspective, in a 600 x 600 region (cell 90, centre (300, 270)).
    // Turned the other way, low-resolution [0][0][0] would sit at (87.42, 112.25), radius 3.75.
    struct Case
    {
        const char* point;
        void (*view)();
        int fill; // index among the view's filled dots
        float x, y, radius;
    };
    const Case cases[] = {
        {"low [0][0][0], near left", &render3DVoxelGrid, 0, 201.05f, 120.71f, 4.45f},
        {"low [0][7][0], near right", &render3DVoxelGrid, 7 * 8, 512.58f, 112.25f, 3.75f},
        {"low [7][0][7], far left", &render3DVoxelGrid, (7 * 8 + 0) * 8 + 7, 113.61f, 408.31f, 3.28f},
        {"high [2][7][1]", &renderHighRes3DVoxelGrid, (2 * 8 + 7) * 8 + 1, 478.71f, 183.68f, 3.67f},
        {"high [6][1][5]", &renderHighRes3DVoxelGrid, (6 * 8 + 1) * 8 + 5, 162.26f, 366.19f, 3.55f},
    };
    visualizerState().rotationTimer = 1.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point);
        const Hosted h = host(kRegion, c.view);
        const std::vector<DrawnShape> fills = fillsOf(h.shapes);
        ASSERT_EQ(fills.size(), 512u);
        const DrawnShape& dot = fills[static_cast<size_t>(c.fill)];
        EXPECT_NEAR(dot.centre.x, h.pos.x + c.x, 0.02f);
        EXPECT_NEAR(dot.centre.y, h.pos.y + c.y, 0.02f);
        EXPECT_NEAR(dot.radius, c.radius, 0.01f);
    }
}

TEST_F(VoxelView, HighResolutionRowsRunDownAndColumnsAcross)
{
    // One near column in a far block, off every diagonal: x = 1 (a row near the top) and
    // y = N - 2 (a column near the right). Its highlighted point is the only blue one and sits
    // at its deepest index N - 1. Expected places worked out by hand at yaw 0 in a 600 x 600
    // region; with rows and columns swapped the point would land lower left, at (179.86,
    // 329.40) for level 1 and (163.08, 363.26) for level 2.
    struct Case
    {
        int level;
        float x, y, radius;
    };
    const Case cases[] = {{1, 383.41f, 127.50f, 3.24f}, {2, 423.60f, 105.75f, 1.60f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        VisualizerState& s = visualizerState();
        s.useHighRes3D = true;
        s.interpolationLevel = c.level;
        const int side = 8 * c.level;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < side; ++z)
                    s.interpolatedTofData3D[x][y][z] = (x == 1 && y == side - 2) ? 0.0f : 300.0f;

        const Hosted h = host(kRegion, &renderHighRes3DVoxelGrid);
        std::vector<DrawnShape> blue;
        for (const DrawnShape& shape : fillsOf(h.shapes))
            if ((shape.colour & 0xFFu) == 0 && ((shape.colour >> IM_COL32_B_SHIFT) & 0xFFu) != 0)
                blue.push_back(shape);
        ASSERT_EQ(blue.size(), 1u);
        EXPECT_NEAR(blue[0].centre.x, h.pos.x + c.x, 0.02f);
        EXPECT_NEAR(blue[0].centre.y, h.pos.y + c.y, 0.02f);
        EXPECT_NEAR(blue[0].radius, c.radius, 0.01f);
    }
}

TEST_F(VoxelView, PointsBelowHalfAPixelAreNotDrawn)
{
    // The radius is proportional to the size factor, so each point's radius at factor m is m
    // times its radius at 1. Factor 0.05 leaves no point of half a pixel, 0.135 splits both
    // clouds (near points stay), 0.2 keeps them all. Columns of 0 highlight their far end and
    // columns of 300 their near end, so at 0.135 half the outlines go with their dots.
    struct Case
    {
        const char* view;
        void (*render)();
        float multiplier;
        int dots, outlines; // kept, of 512 and 64
    };
    const Case cases[] = {
        {"low", &render3DVoxelGrid, 0.05f, 0, 0},
        {"low", &render3DVoxelGrid, 0.135f, 160, 32},
        {"low", &render3DVoxelGrid, 0.2f, 512, 64},
        {"high", &renderHighRes3DVoxelGrid, 0.05f, 0, 0},
        {"high", &renderHighRes3DVoxelGrid, 0.135f, 192, 32},
        {"high", &renderHighRes3DVoxelGrid, 0.2f, 512, 64},
    };
    VisualizerState& s = visualizerState();
    for (auto& row : s.currentTofData)
        for (int col = 0; col < 8; ++col)
            row[col] = col % 2 == 0 ? 0.0f : 300.0f;
    s.useHighRes3D = true; // the up-sampling runs only in high-resolution mode
    interpolateToFData();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.view << " view, size factor " << c.multiplier);
        s.pointSizeMultiplier = 1.0f;
        const std::vector<DrawnShape> full = host(kRegion, c.render).shapes;
        s.pointSizeMultiplier = c.multiplier;
        const Census got = census(host(kRegion, c.render).shapes);

        // What should stay: the points of the full-size picture that still reach half a pixel.
        int keptFills = 0, keptOutlines = 0;
        for (size_t i = 0; i < full.size(); ++i)
        {
            if (full[i].kind != DrawnShape::Fill)
                continue;
            const float scaled = full[i].radius * c.multiplier;
            // Radii read back from the vertices are good to far better than this margin.
            ASSERT_GT(std::fabs(scaled - 0.5f), 0.0002f) << "a point too close to the limit to judge";
            if (scaled >= 0.5f)
            {
                ++keptFills;
                if (i + 1 < full.size() && isOutline(full[i + 1]))
                    ++keptOutlines;
            }
        }
        EXPECT_EQ(keptFills, c.dots);
        EXPECT_EQ(keptOutlines, c.outlines);
        EXPECT_EQ(got.fills, keptFills);
        EXPECT_EQ(got.outlines, keptOutlines);
    }
}
