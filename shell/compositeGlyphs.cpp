#include "shell/compositeGlyphs.h"

#include <algorithm>

namespace nrender
{
namespace
{
enum : uint8_t
{
    kNotSeen,
    kBeingWalked,
    kKnown
};

// The glyphs one composite names, read from it alone: its components are not loaded. A glyph
// that does not load, or is simple, has none: the builder skips the first and draws the second
// as it is. Returns the points of a simple glyph.
uint64_t prv_componentsOf(FT_Face face, FT_UInt glyph, std::vector<FT_UInt>& components)
{
    components.clear();
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_RECURSE | FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return 0;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_COMPOSITE)
        return uint64_t(std::max<short>(slot->outline.n_points, 0));
    for (FT_UInt i = 0; i < slot->num_subglyphs; ++i)
    {
        FT_Int index = 0;
        FT_UInt flags = 0;
        FT_Int arg1 = 0;
        FT_Int arg2 = 0;
        FT_Matrix transform;
        if (FT_Get_SubGlyph_Info(slot, i, &index, &flags, &arg1, &arg2, &transform) == 0)
            components.push_back(FT_UInt(index));
    }
    return 0;
}
} // namespace

CompositeWalk::CompositeWalk(FT_Face face) : face(face), extents(size_t(std::max<FT_Long>(face->num_glyphs, 0))) {}

CompositeVerdict CompositeWalk::measure(FT_UInt root)
{
    if (root >= extents.size() || extents[root].state == kKnown)
        return CompositeVerdict::WithinBounds; // known glyphs passed, or the walk ended

    // The path from the glyph asked about down to the one being read, each with the
    // components still to visit. It lives on the heap: a chain as deep as the font has glyphs
    // costs memory, not stack, and is refused once its lowest levels are added up.
    struct Step
    {
        FT_UInt glyph;
        std::vector<FT_UInt> components;
        uint64_t points = 0; // its own, when it is simple
        size_t next = 0;
    };
    std::vector<Step> path;
    path.push_back({root, {}});
    path.back().points = prv_componentsOf(face, root, path.back().components);
    extents[root].state = kBeingWalked;
    while (!path.empty())
    {
        Step& step = path.back();
        if (step.next < step.components.size())
        {
            const FT_UInt component = step.components[step.next++];
            if (component >= extents.size())
                continue; // FreeType refuses the whole glyph, and the builder skips it
            if (extents[component].state == kBeingWalked)
                return CompositeVerdict::TooDeep; // a glyph that contains itself never ends
            if (extents[component].state == kKnown)
                continue;
            extents[component].state = kBeingWalked;
            path.push_back({component, {}});
            path.back().points = prv_componentsOf(face, component, path.back().components);
            continue;
        }
        // Every component is known: add them up.
        Extent& extent = extents[step.glyph];
        uint32_t depth = 0;
        uint64_t components = 0;
        uint64_t points = step.points;
        for (const FT_UInt component : step.components)
        {
            if (component >= extents.size())
                continue;
            depth = std::max<uint32_t>(depth, extents[component].depth + 1u);
            components += 1u + extents[component].components;
            points += extents[component].points;
        }
        if (depth > uint32_t(kMaxCompositeDepth))
            return CompositeVerdict::TooDeep;
        if (components > kMaxCompositeComponents)
            return CompositeVerdict::TooLarge;
        extent = {kKnown, uint8_t(depth), uint32_t(components), points};
        path.pop_back();
    }
    return CompositeVerdict::WithinBounds;
}

uint64_t CompositeWalk::points(FT_UInt glyph) const
{
    return glyph < extents.size() && extents[glyph].state == kKnown ? extents[glyph].points : 0;
}
} // namespace nrender
