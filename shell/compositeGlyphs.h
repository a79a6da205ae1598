#pragma once
// How far a glyph's composite structure reaches, read before FreeType is asked to load it
// whole. FreeType's TrueType loader follows components by recursion, one stack frame a level,
// and never enforces the depth the font declares: a chain of composites thousands of levels
// deep overflows the stack. A tree of composites that share their parts multiplies: twenty
// levels of two components each make a million component loads for one character, and the
// atlas builder's component list grows by copying itself whole.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

namespace nrender
{
// Real fonts nest accents on letters a level or a few deep and use a few components per glyph.
// Measured on Debian 12's TrueType fonts: Open Sans 1 level and at most 3 components, DejaVu
// Sans 4 levels and 9, Noto Sans 2 and 21; the most anywhere are 4 levels and 28 components
// (Noto Naskh Arabic).
constexpr int kMaxCompositeDepth = 8;
constexpr uint32_t kMaxCompositeComponents = 64;

enum class CompositeVerdict
{
    WithinBounds,
    TooDeep,  // nests deeper than kMaxCompositeDepth, or refers back to itself
    TooLarge, // expands to more than kMaxCompositeComponents components
};

// Walks the components of glyphs one level at a time (loaded with FT_LOAD_NO_RECURSE, so
// FreeType never recurses), without recursion of its own. What it learns of a glyph is kept,
// so parts shared between glyphs are read once per face.
class CompositeWalk
{
public:
    explicit CompositeWalk(FT_Face face);
    CompositeVerdict measure(FT_UInt glyph);
    // The points of a glyph measured within the bounds, its components' added up: what loading
    // it whole gives the hinter and the rasteriser. 0 for any other glyph.
    uint64_t points(FT_UInt glyph) const;

private:
    struct Extent
    {
        uint8_t state = 0; // not seen, being walked, known
        uint8_t depth = 0; // composite levels below the glyph; 0 for a simple glyph
        uint32_t components = 0;
        uint64_t points = 0;
    };
    FT_Face face;
    std::vector<Extent> extents; // one per glyph of the face
};
} // namespace nrender
