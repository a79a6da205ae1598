#pragma once
// Fonts made on purpose to get past FreeType's open and then ask too much of it, or to hold one
// property just past a bound of the font check; each is sound in every other way, so only the
// rule it is made for can refuse it. Written from scratch by fontMaker.
#include <cstdint>
#include <string>

#include "shell/compositeGlyphs.h"
#include "shell/fontEngine.h"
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

// Printable ASCII is one glyph of 3000 points whose program, were it run, would draw it 511 px
// tall and take about a second a character: a minute and a half for the check and as long again
// for the build.
inline std::string costlyHinting()
{
    Font font = asciiFont();
    Glyph glyph = zigzag(3000);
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

// Every code point of the icon range on one glyph of 30000 points: each loads in well under a
// millisecond, but the range has 6395 of them, and the build would spend as long again.
inline std::string iconsOnOneCostlyGlyph()
{
    Font font = iconFont();
    font.glyphs.push_back(zigzag(30000));
    for (uint32_t c = 0xE005; c <= 0xF8FF; ++c)
        font.charMap[c] = uint16_t(font.glyphs.size() - 1);
    return build(font);
}
} // namespace craftedfonts
