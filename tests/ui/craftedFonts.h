#pragma once
// Fonts made on purpose to get past FreeType's open and then ask too much of it, or to hold one
// property just past a rule of the font step; each is sound in every other way, so only the
// limit or the rule it is made for can refuse it. Written from scratch by fontMaker.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/fontMaker.h"

namespace craftedfonts
{
using namespace fontmaker;

// A chain of composites `levels` deep, each holding the one below, over a square; on "A", or
// on no character at all when `codePoint` is 0.
inline std::string nestedComposites(int levels, uint32_t codePoint = 'A')
{
    Font font = asciiFont();
    for (int level = 0; level < levels; ++level)
        font.glyphs.push_back(composite({{uint16_t(font.glyphs.size() - 1), 0, 0}}));
    if (codePoint != 0)
        font.charMap[codePoint] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Printable ASCII is one glyph of 2000 points whose program, were it run, would draw it 511 px
// tall and take most of a second a character: a minute for the build.
inline std::string costlyHinting()
{
    Font font = asciiFont();
    Glyph glyph = zigzag(2000);
    addCostlyProgram(font, glyph);
    font.glyphs[1] = glyph;
    return build(font);
}

// A family name FreeType knows as one of the fonts whose glyphs are built by their programs,
// which it therefore always runs.
inline std::string trickyFamily()
{
    Font font = asciiFont();
    font.family = "MingLiU";
    return build(font);
}

// A control-value table of two million entries (4 MB), which FreeType copies as it opens the
// font.
inline std::string hugeControlValues()
{
    Font font = asciiFont();
    font.cvtEntries = size_t(2) << 20;
    return build(font);
}

// The icon font's character map under the Windows symbol encoding, and no glyph names to make
// a Unicode map from.
inline std::string iconsWithoutUnicodeMap()
{
    Font font = iconFont();
    font.cmapEncoding = 0;
    return build(font);
}

// One line metric past the bound alone: the line is 200 units from ascender to descender, so
// the 17 px size is 0.085 px a unit. "ascender": at 1000, 85 px; "descender": at -1000, 85 px
// below; "height": a line gap of 1600 makes the line 153 px; "advance": the font's widest
// advance claims 1000 units, 85 px, though every glyph advances 600.
inline std::string oneMetricPast(const std::string& metric)
{
    Font font = asciiFont();
    font.glyphs = {square(400, 600), square(400, 600)};
    font.ascender = metric == "ascender" ? 1000 : metric == "descender" ? -800 : 150;
    font.descender = font.ascender - 200;
    if (metric == "height")
        font.lineGap = 1600;
    if (metric == "advance")
        font.advanceWidthMax = 1000;
    return build(font);
}

// A text font whose every glyph lies outside the ranges the atlas takes: Cyrillic, and no Latin
// at all. The UI library's builder crashes on a text font that gives it no glyph.
inline std::string noGlyphInTheRanges()
{
    Font font = asciiFont();
    font.charMap.clear();
    for (uint32_t c = 0x410; c <= 0x44F; ++c)
        font.charMap[c] = 1;
    return build(font);
}

// Printable ASCII as usual, and on U+FDFD, outside every range the atlas takes, a glyph that
// advances 6,500 units, 110 px at the text size: the font's widest advance belongs to a glyph
// the atlas never draws, as in Debian's Amiri.
inline std::string wideGlyphOutsideTheRanges()
{
    Font font = asciiFont();
    font.glyphs.push_back(square(6000, 6500));
    font.charMap[0xFDFD] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// A line 59000 units high from the top, 1000 from top to bottom: at the requested size the
// ascender lies 510 px above the baseline.
inline std::string tallLines()
{
    Font font = asciiFont();
    font.ascender = 30000;
    font.descender = 29000;
    return build(font);
}

// Every printable ASCII character drawn 30000 units away from its place.
inline std::string shiftedGlyphs(int dx, int dy)
{
    Font font = asciiFont();
    for (auto& contour : font.glyphs[1].contours)
        for (Point& point : contour)
        {
            point.x += dx;
            point.y += dy;
        }
    return build(font);
}

// U+00FF, the last code point of the default ranges, is a square six ems across (102 px at
// the text size, beyond the bound of 68 and within the builder's glyph buffer).
inline std::string lastOfRangeOutsized()
{
    Font font = asciiFont();
    font.glyphs.push_back(square(6000));
    font.charMap[0xFF] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Printable ASCII reaches from its usual top to 30000 units below the baseline.
inline std::string glyphsReachingFarDown()
{
    Font font = asciiFont();
    font.glyphs[1].contours = {{{50, -30000}, {50, 500}, {550, 500}, {550, -30000}}};
    return build(font);
}

// Printable ASCII advances six ems (102 px at the text size) past each square, while the
// font's own widest advance claims one.
inline std::string farAdvances()
{
    Font font = asciiFont();
    font.glyphs[1].advance = 6000;
    font.advanceWidthMax = 1000;
    return build(font);
}

// The icon font with one more glyph, on U+F000, that FreeType cannot load.
inline std::string iconsWithBrokenGlyph()
{
    Font font = iconFont();
    Glyph broken;
    broken.broken = true;
    font.glyphs.push_back(broken);
    font.charMap[0xF000] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Printable ASCII on one glyph of overlapping contours: a zigzag of `points` points across a
// box 4000 units square, 68 px at the text size, which FreeType draws at four times the
// resolution each way. About 35 ms a glyph with a thousand points.
inline std::string textCostlyToDraw(size_t points)
{
    Font font = asciiFont();
    font.glyphs[1] = zigzag(points, 4000, 4000);
    font.glyphs[1].overlap = true;
    return build(font);
}

// The first `icons` code points of the icon range on one glyph of overlapping contours: a
// zigzag of `points` points across a box 3800 units square, 43 px at the icon size.
inline std::string iconsCostlyToDraw(size_t points, uint32_t icons)
{
    Font font = iconFont();
    Glyph glyph = zigzag(points, 3800, 3800);
    glyph.overlap = true;
    font.glyphs.push_back(glyph);
    for (uint32_t c = 0xE005; c < 0xE005 + icons; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Every code point of the default ranges, or the first thousand of the icon range, on a square
// filling the glyph bound of its place (68 px for text, 43 px for icons): 1.07 million atlas
// pixels for text, 1.9 million for icons.
inline std::string boxesAtTheBound(bool text)
{
    Font font = text ? asciiFont() : iconFont();
    const int side = text ? 4000 : 3800;
    Glyph box;
    box.contours = {{{0, 0}, {0, side}, {side, side}, {side, 0}}};
    box.advance = uint16_t(side);
    font.glyphs.push_back(box);
    const uint32_t first = text ? 0x20 : 0xE005;
    const uint32_t last = text ? 0xFF : 0xE005 + 999;
    for (uint32_t c = first; c <= last; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Every code point of the icon range on one glyph of 3,072 small squares in rows and columns,
// whose many short edges in line the auto-hinter compares with each other on every load: about
// 3 s of processor time for the range.
inline std::string iconsSlowToAutoHint()
{
    Font font = iconFont();
    font.glyphs.push_back(squares(3072, 500));
    for (uint32_t c = 0xE005; c <= 0xF8FF; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Printable ASCII on one glyph of 2,049 points, more than any of Debian's TrueType fonts has: a
// zigzag in a small box, quick to hint and draw even so.
inline std::string glyphOfManyPoints()
{
    Font font = asciiFont();
    font.glyphs[1] = zigzag(2049);
    return build(font);
}

// 65,535 encoding records, all on one Unicode map of 20,000 groups, which FreeType validates
// once for each record: about 6 s of processor time to open the font.
inline std::string manyEncodingRecords()
{
    Font font = asciiFont();
    std::map<uint32_t, uint16_t> charMap = font.charMap;
    for (uint32_t c = 0x100; charMap.size() < 20000; c += 2)
        charMap[c] = 1;
    font.cmap = cmapWith(std::vector<CmapRecord>(65535, CmapRecord{}), {groupsSubtable(charMap)});
    return build(font);
}

// A huge Unicode map of a format FreeType walks slowly: its auto-hinter steps through every code
// point of the map, and for format 8 each step searches the map from its start. Format 8:
// 400,000 groups of one code point each (4.8 MB), about 4.5 s of processor time; format 10: 15
// million code points in a row (30 MB), walked without a search, about 0.15 s. Printable ASCII
// is on a square, and so is every other code point. `icon`: the same map over the icon font's
// glyphs, the sun and the moon among the code points.
inline std::string slowCharMap(int format, bool icon = false)
{
    Font font = icon ? iconFont() : asciiFont();
    if (format == 8)
    {
        std::map<uint32_t, uint16_t> charMap = font.charMap;
        for (uint32_t c = 0x10000; charMap.size() < 400000; ++c)
            charMap[c] = 1;
        font.cmap = cmapWith({{3, 10, 0}}, {mixedCodesSubtable(charMap)});
    }
    else
        font.cmap = cmapWith({{3, 10, 0}}, {trimmedArraySubtable(icon ? 0xF000 : 0x20, 15000000, 1)});
    return build(font);
}

// Printable ASCII on a square 1,800 units across, on a line one unit high: at the text size each
// unit is 17 px, and FreeType would draw the square into a bitmap of 30,600 px a side, nearly a
// gigabyte.
inline std::string enormousBitmaps()
{
    Font font = asciiFont();
    font.ascender = 1;
    font.descender = 0;
    font.glyphs[1] = square(1800, 2000);
    return build(font);
}

// The icon font with a glyph program on each icon that, were it run, would take most of a
// second and lift the icon 511 px.
inline std::string iconsWithCostlyHinting()
{
    Font font = iconFont();
    for (size_t glyph = 1; glyph < font.glyphs.size(); ++glyph)
    {
        Glyph costly = zigzag(2000);
        addCostlyProgram(font, costly);
        font.glyphs[glyph] = costly;
    }
    return build(font);
}

// Every code point of the icon range on one glyph of 16,000 points: each loads and draws in
// about a millisecond, but the range has 6,395 of them, about 5 s of processor time.
inline std::string iconsOnOneCostlyGlyph()
{
    Font font = iconFont();
    font.glyphs.push_back(zigzag(16000));
    for (uint32_t c = 0xE005; c <= 0xF8FF; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}
} // namespace craftedfonts
