#pragma once
#ifndef IMGUI_DEFINE_MATH_OPERATORS
#define IMGUI_DEFINE_MATH_OPERATORS
#endif
// Reads back what was drawn: splits a window's draw list into the shapes the library built
// (one per AddRectFilled, AddCircleFilled, AddCircle, AddLine or glyph) and tells them apart
// by their vertices, so tests check the real geometry and colours rather than a recording.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct DrawnShape
{
    enum Kind { Rect, Fill, Stroke, Glyph, Other };
    Kind kind = Other;
    int firstVtx = 0;
    int vtxCount = 0;
    ImU32 colour = 0;  // the colour of the shape's opaque vertices
    ImVec2 centre;     // mean of the vertices that carry `colour`
    float radius = 0;  // for Fill: the radius the fill was asked for
    ImVec2 min, max;   // bounding box of the vertices that carry `colour`
    char glyph = 0;    // for Glyph
};

namespace drawListReader
{
inline bool sameUv(ImVec2 a, ImVec2 b)
{
    return a.x == b.x && a.y == b.y;
}

inline char glyphAt(ImVec2 uv)
{
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    for (const ImFontGlyph& g : font->Glyphs)
        if (g.U0 == uv.x && g.V0 == uv.y && g.Visible)
            return static_cast<char>(g.Codepoint);
    return 0;
}

inline void classify(const ImDrawList& dl, DrawnShape& s)
{
    const ImDrawVert* v = dl.VtxBuffer.Data + s.firstVtx;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // The opaque colour: the first vertex with a non-zero alpha.
    s.colour = v[0].col;
    for (int i = 0; i < s.vtxCount; ++i)
        if ((v[i].col & IM_COL32_A_MASK) != 0)
        {
            s.colour = v[i].col;
            break;
        }
    double sx = 0, sy = 0;
    int n = 0;
    s.min = ImVec2(1e30f, 1e30f);
    s.max = ImVec2(-1e30f, -1e30f);
    for (int i = 0; i < s.vtxCount; ++i)
        if (v[i].col == s.colour)
        {
            sx += v[i].pos.x;
            sy += v[i].pos.y;
            ++n;
            s.min = ImMin(s.min, v[i].pos);
            s.max = ImMax(s.max, v[i].pos);
        }
    s.centre = ImVec2(static_cast<float>(sx / n), static_cast<float>(sy / n));

    const bool whiteUv = sameUv(v[0].uv, white);
    if (s.vtxCount == 4 && !whiteUv && (s.glyph = glyphAt(v[0].uv)) != 0)
        s.kind = DrawnShape::Glyph;
    else if (s.vtxCount == 4 && whiteUv && v[0].col == v[3].col)
        s.kind = DrawnShape::Rect;
    else if (s.vtxCount >= 8 && v[0].col == s.colour && v[1].col == (s.colour & ~IM_COL32_A_MASK))
    {
        // Anti-aliased convex fill: inner and outer ring interleaved, each half a pixel off
        // the outline, so their mean distance from the centre is the radius asked for.
        s.kind = DrawnShape::Fill;
        double r = 0;
        for (int i = 0; i < s.vtxCount; ++i)
            r += std::hypot(v[i].pos.x - s.centre.x, v[i].pos.y - s.centre.y);
        s.radius = static_cast<float>(r / s.vtxCount);
    }
    else
        s.kind = DrawnShape::Stroke;
}

// Shapes whose vertices start at or after `fromVtx`, in drawing order. Each shape's triangles
// refer to its own vertices only, so a triangle that refers to no vertex of the current shape
// starts the next one.
inline std::vector<DrawnShape> shapes(const ImDrawList& dl, int fromVtx = 0)
{
    std::vector<DrawnShape> out;
    int lo = -1, hi = -1;
    auto flush = [&] {
        if (lo >= fromVtx)
        {
            DrawnShape s;
            s.firstVtx = lo;
            s.vtxCount = hi - lo + 1;
            classify(dl, s);
            out.push_back(s);
        }
    };
    for (const ImDrawCmd& cmd : dl.CmdBuffer)
    {
        for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3)
        {
            int idx[3];
            for (int k = 0; k < 3; ++k)
                idx[k] = static_cast<int>(dl.IdxBuffer[static_cast<int>(cmd.IdxOffset + e) + k] + cmd.VtxOffset);
            const int mn = std::min({idx[0], idx[1], idx[2]});
            const int mx = std::max({idx[0], idx[1], idx[2]});
            if (lo < 0 || mn > hi)
            {
                if (lo >= 0)
                    flush();
                lo = mn;
                hi = mx;
            }
            else
                hi = std::max(hi, mx);
        }
    }
    if (lo >= 0)
        flush();
    return out;
}

// Text lines as drawn: glyphs on one baseline joined, spaces dropped (they draw nothing).
inline std::vector<std::string> textLines(const std::vector<DrawnShape>& all)
{
    const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
    std::vector<std::string> lines;
    float baseline = -1e30f;
    for (const DrawnShape& s : all)
    {
        if (s.kind != DrawnShape::Glyph)
            continue;
        const float top = s.min.y - font->FindGlyph(static_cast<ImWchar>(s.glyph))->Y0;
        if (lines.empty() || std::fabs(top - baseline) > 0.5f)
        {
            lines.emplace_back();
            baseline = top;
        }
        lines.back() += s.glyph;
    }
    return lines;
}

inline std::string withoutSpaces(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}
} // namespace drawListReader
