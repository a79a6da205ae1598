/*
 * Tests the 8×8 heat map that render2DHeatMap draws, through the visualizer fixture. Each test
 * hosts the function in a content region of a given size and rebuilds its 64 cells from the
 * recorded shapes: a square followed by its label glyphs. The checks cover cell geometry, ramp
 * colours, label text and label placement.
 */
#include <cmath>
#include <limits>
#include <string>

#include "visualizerFixture.h"

namespace
{
constexpr ImU32 kLabelColour = IM_COL32(255, 255, 255, 200);

// One square of the map with the glyph characters drawn after it joined into its label.
struct Cell
{
    ImVec2 min, max;
    ImU32 colour;
    std::string label;
};

// Squares in drawing order, each with the glyphs drawn right after it.
std::vector<Cell> cellsOf(const std::vector<DrawnShape>& shapes)
{
    // A label-coloured glyph joins the latest square. Any other shape, or a glyph before the first
    // square, fails the test, so stray drawing is caught.
    std::vector<Cell> cells;
    for (const DrawnShape& s : shapes)
    {
        if (s.kind == DrawnShape::Rect)
            cells.push_back({s.min, s.max, s.colour, {}});
        else if (s.kind == DrawnShape::Glyph && s.colour == kLabelColour && !cells.empty())
            cells.back().label += s.glyph;
        else
            ADD_FAILURE() << "unexpected shape of " << s.vtxCount << " vertices";
    }
    return cells;
}

// Cell sizes such as 30.125 give fractional corners, hence the small tolerance.
void expectNear(ImVec2 actual, ImVec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}
} // namespace

using HeatMap = VisualizerTest;

TEST_F(HeatMap, GridFitsTheContentRegion)
{
    struct Case
    {
        ImVec2 content;
        ImVec2 firstMin, firstMax, lastMin, lastMax; // relative to the region's top-left
        bool labelled;
    };
    // The squares are drawn 2 px smaller than the pitch, and the last square starts seven pitches
    // after the first. For 261 wide, 10 + 7 × 30.125 = 220.875 and 10 + 8 × 30.125 − 2 = 249.
    // Labels appear only above a 30 px pitch.
    const Case cases[] = {
        // Limited by the height: grid 280, cell 35.
        {{500, 400}, {110, 50}, {143, 83}, {355, 295}, {388, 328}, true},
        // Limited by the width: grid 240, cell exactly 30, too small for labels.
        {{260, 400}, {10, 50}, {38, 78}, {220, 260}, {248, 288}, false},
        // Cell 30.125: just large enough.
        {{261, 400}, {10, 50}, {38.125f, 78.125f}, {220.875f, 260.875f}, {249, 289}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "content " << c.content.x << "x" << c.content.y);
        const Hosted h = host(c.content, &render2DHeatMap);
        const std::vector<Cell> cells = cellsOf(h.shapes);
        ASSERT_EQ(cells.size(), 64u);
        expectNear(cells.front().min, h.pos + c.firstMin);
        expectNear(cells.front().max, h.pos + c.firstMax);
        expectNear(cells.back().min, h.pos + c.lastMin);
        expectNear(cells.back().max, h.pos + c.lastMax);
        // Every cell is labelled, or none is, whatever its value.
        for (const Cell& cell : cells)
            EXPECT_EQ(cell.label.empty(), !c.labelled);
    }
}

TEST_F(HeatMap, CellsTakeRampColoursAndRawValuesRowByRow)
{
    DistanceMatrix& m = visualizerState().currentTofData;
    m[0][0] = 100.0f;  // (0, 255, 101)
    m[0][1] = 300.0f;  // red like 250, labelled with its own value
    m[0][2] = 62.5f;   // cyan; an exact half rounds to even
    m[1][0] = 125.0f;  // green: row 1 starts with the ninth square
    m[7][7] = 250.0f;
    const Hosted h = host({500, 400}, &render2DHeatMap);
    const std::vector<Cell> cells = cellsOf(h.shapes);
    ASSERT_EQ(cells.size(), 64u);

    struct Expect
    {
        int index;
        ImU32 colour;
        const char* label;
    };
    // Cell 3 is never set and is expected blue with label "0". Index 8 is row 1, column 0, because
    // each row holds eight squares.
    const Expect expected[] = {
        {0, IM_COL32(0, 255, 101, 255), "100"}, {1, IM_COL32(255, 0, 0, 255), "300"},
        {2, IM_COL32(0, 255, 255, 255), "62"},  {3, IM_COL32(0, 0, 255, 255), "0"},
        {8, IM_COL32(0, 255, 0, 255), "125"},   {63, IM_COL32(255, 0, 0, 255), "250"},
    };
    for (const Expect& e : expected)
    {
        SCOPED_TRACE(testing::Message() << "cell " << e.index);
        EXPECT_EQ(cells[e.index].colour, e.colour);
        EXPECT_EQ(cells[e.index].label, e.label);
    }
    // Square 8 sits below square 0: the matrix row runs across the screen.
    EXPECT_FLOAT_EQ(cells[8].min.x, cells[0].min.x);
    // 35 is the pitch of the 500×400 case.
    EXPECT_FLOAT_EQ(cells[8].min.y, cells[0].min.y + 35.0f);
}

TEST_F(HeatMap, LabelIsCentredInTheCellPitch)
{
    visualizerState().currentTofData[0][0] = 7.0f;
    const Hosted h = host({500, 400}, &render2DHeatMap);
    const DrawnShape* glyph = nullptr;
    for (const DrawnShape& s : h.shapes)
        if (s.kind == DrawnShape::Glyph)
        {
            glyph = &s;
            break;
        }
    ASSERT_NE(glyph, nullptr);
    const ImVec2 size = ImGui::CalcTextSize("7");
    const ImFontGlyph* g = ImGui::GetIO().Fonts->Fonts[0]->FindGlyph('7');
    // The first cell starts at (110, 50) with pitch 35. The text's size is centred inside that
    // pitch.
    const ImVec2 expectedTextPos = h.pos + ImVec2(110 + (35 - size.x) * 0.5f, 50 + (35 - size.y) * 0.5f);
    // Subtracting the glyph's own offsets turns its drawn corner back into the text origin.
    EXPECT_NEAR(glyph->min.x - g->X0, expectedTextPos.x, 1e-3f);
    EXPECT_NEAR(glyph->min.y - g->Y0, expectedTextPos.y, 1e-3f);
}

TEST_F(HeatMap, HugeValuesNeverOverflowTheLabel)
{
    const float huge[] = {1e31f, -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float value : huge)
    {
        SCOPED_TRACE(testing::Message() << "value " << value);
        visualizerState().currentTofData[0][0] = value;
        const std::vector<Cell> cells = cellsOf(host({500, 400}, &render2DHeatMap).shapes);
        ASSERT_EQ(cells.size(), 64u);
        // NaN compares false with 0, so NaN expects the same red as positive values.
        EXPECT_EQ(cells[0].colour, IM_COL32(value < 0 ? 0 : 255, 0, value < 0 ? 255 : 0, 255));
        EXPECT_FALSE(cells[0].label.empty());
        // Even infinity and the largest floats must keep the label within 31 characters.
        EXPECT_LE(cells[0].label.size(), 31u);
    }
}
