#pragma once
// Fonts made on purpose to get past FreeType's open and then ask too much of it, or to hold one
// property just past a bound of the font check; each is sound in every other way, so only the
// rule it is made for can refuse it. Written from scratch by fontMaker.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/compositeGlyphs.h"
#include "shell/fontCheck.h"
#include "shell/fontEngine.h"
#include "shell/fontTables.h"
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

// "A" is a composite whose component is "A" itself, or (with `pair`) one whose component is a
// second composite that names the first.
inline std::string compositeLoop(bool pair)
{
    Font font = asciiFont();
    const uint16_t first = uint16_t(font.glyphs.size());
    const uint16_t second = uint16_t(first + 1);
    font.glyphs.push_back(composite({{pair ? second : first, 0, 0}}));
    if (pair)
        font.glyphs.push_back(composite({{first, 0, 0}}));
    font.charMap['A'] = first;
    return build(font);
}

// "A" is a tree of composites `levels` deep, each level holding the one below twice: 2 + 4 +
// ... + 2^levels components in all.
inline std::string fannedComposites(int levels)
{
    Font font = asciiFont();
    for (int level = 0; level < levels; ++level)
    {
        const uint16_t below = uint16_t(font.glyphs.size() - 1);
        font.glyphs.push_back(composite({{below, 0, 0}, {below, 0, 0}}));
    }
    font.charMap['A'] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Printable ASCII is one glyph of 2000 points whose program, were it run, would draw it 511 px
// tall and take most of a second a character: a minute for the check and as long again for the
// build.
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

// A control-value table as large as the check's budget: FreeType keeps a copy of it twice as
// wide.
inline std::string hugeControlValues()
{
    Font font = asciiFont();
    font.cvtEntries = nrender::kFontCheckMemoryBytes / 2;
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

// A line 59000 units high from the top, 1000 from top to bottom: at the requested size the
// ascender lies 510 px above the baseline.
inline std::string tallLines()
{
    Font font = asciiFont();
    font.ascender = 30000;
    font.descender = 29000;
    return build(font);
}

// A line 60000 units from top to bottom: at 17 px it leaves an em less than a pixel, a size
// FreeType refuses.
inline std::string tooTallToScale()
{
    Font font = asciiFont();
    font.ascender = 30000;
    font.descender = -30000;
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

// Every code point of the default ranges, or of the icon range, on a square filling the glyph
// bound of its place (68 px for text, 44 px for icons): an atlas of a million pixels for text,
// of 13 million for icons.
inline std::string boxesAtTheBound(bool text)
{
    Font font = text ? asciiFont() : iconFont();
    const int side = text ? 4000 : 3800;
    Glyph box;
    box.contours = {{{0, 0}, {0, side}, {side, side}, {side, 0}}};
    box.advance = uint16_t(side);
    font.glyphs.push_back(box);
    const uint32_t first = text ? 0x20 : 0xE005;
    const uint32_t last = text ? 0xFF : 0xF8FF;
    for (uint32_t c = first; c <= last; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// Every code point of the icon range on one glyph that is quick to read and draw but slow for
// the auto-hinter: 512 small squares in rows and columns, whose edges it compares pairwise on
// every load. About 0.8 ms a load hinted and 0.03 ms unhinted: 5 s and 0.2 s for the range.
inline std::string iconsSlowToAutoHint()
{
    Font font = iconFont();
    font.glyphs.push_back(squares(512, 500));
    for (uint32_t c = 0xE005; c <= 0xF8FF; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}

// One glyph past the points bound on printable ASCII: a zigzag in a small box, quick to hint
// and draw even so.
inline std::string pointsPastTheBound()
{
    Font font = asciiFont();
    font.glyphs[1] = zigzag(nrender::kMaxGlyphPoints + 1);
    return build(font);
}

// Every glyph of the font is reachable by no character and reads slowly: 65,532 glyphs whose
// loca entries take turns between the smallest glyph and one of 30,000 points at the end of
// glyf, which FreeType reads whole each time.
inline std::string unreachableSlowGlyphs()
{
    Font font = asciiFont();
    const uint16_t costly = uint16_t(font.glyphs.size());
    font.glyphs.push_back(zigzag(30000));
    while (font.glyphs.size() < 65535)
    {
        Glyph alias;
        alias.sameOutlineAs = font.glyphs.size() % 2 == 0 ? costly : 0;
        font.glyphs.push_back(alias);
    }
    return build(font);
}

// Character maps that cost FreeType too much to open, each past one bound alone, over a Unicode
// map of printable ASCII. "records": one encoding record more than the bound allows, all on
// that map. "selectors": beside it, a variation-selector subtable whose 2,000 selectors share
// one table of 600 ranges, 1.2 million entries to validate. "groups": as many records as the
// bound allows, all on one map of 1,200 groups, which FreeType validates once for each record:
// 1.2 million entries again.
inline std::string costlyCharMaps(const std::string& kind)
{
    Font font = asciiFont();
    if (kind == "records")
    {
        const std::vector<CmapRecord> all(nrender::kMaxEncodingRecords + 1, CmapRecord{});
        font.cmap = cmapWith(all, {groupsSubtable(font.charMap)});
    }
    else if (kind == "groups")
    {
        std::map<uint32_t, uint16_t> charMap = font.charMap;
        for (uint32_t c = 0x100; charMap.size() < 1200; c += 2)
            charMap[c] = 1;
        const std::vector<CmapRecord> all(nrender::kMaxEncodingRecords, CmapRecord{});
        font.cmap = cmapWith(all, {groupsSubtable(charMap)});
    }
    else
        font.cmap = cmapWith({{0, 5, 1}, {3, 10, 0}}, {groupsSubtable(font.charMap), variationSubtable(2000, 600)});
    return build(font);
}

// No character map at all, so FreeType makes a Unicode one from the glyph names: printable
// ASCII named by its code points, and 65,439 more glyphs by 53 letters each. FreeType keeps
// the names in one block of 3.5 MB, beside tables of them and the Unicode map made from them,
// 1.2 MB together: each allocation within the budget of 4 MiB, all of them 4.7 MB.
inline std::string manyGlyphNames()
{
    Font font = asciiFont();
    font.cmap = cmapWith({}, {});
    font.glyphs = {square(400)};
    font.glyphNames = {".notdef"};
    const char* const hex = "0123456789ABCDEF";
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
    {
        font.glyphs.push_back(square());
        font.glyphNames.push_back(std::string("uni00") + hex[c >> 4] + hex[c & 15]);
    }
    while (font.glyphs.size() < 65535)
    {
        font.glyphNames.push_back(std::string(48, 'g') + std::to_string(10000 + font.glyphs.size()));
        font.glyphs.push_back(Glyph{});
    }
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

// Every code point of the icon range on one glyph of 2000 points: each loads and draws in a
// fraction of a millisecond, but the range has 6395 of them, and the build would spend as long
// again.
inline std::string iconsOnOneCostlyGlyph()
{
    Font font = iconFont();
    font.glyphs.push_back(zigzag(2000));
    for (uint32_t c = 0xE005; c <= 0xF8FF; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}
} // namespace craftedfonts
