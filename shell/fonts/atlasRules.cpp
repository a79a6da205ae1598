#include "shell/fonts/atlasRules.h"

#include <bitset>

namespace nrender
{
namespace
{
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kLastPrintable = 0x7E;

// The builder's space around each glyph, on its right and below it.
constexpr float kGlyphPadding = 1.0f;

bool prv_within(float value, float bound)
{
    return value >= -bound && value <= bound; // false for NaN too
}

bool prv_takesFrom(const FontPlaceRecipe& recipe, uint32_t codepoint)
{
    for (const ImWchar* range = recipe.ranges; range[0] != 0 && range[1] != 0; range += 2)
        if (codepoint >= range[0] && codepoint <= range[1])
            return true;
    return false;
}

bool prv_glyphWithin(const ImFontGlyph& glyph, float bound)
{
    const float width = glyph.X1 - glyph.X0;
    const float height = glyph.Y1 - glyph.Y0;
    return width >= 0.0f && width <= bound && height >= 0.0f && height <= bound && prv_within(glyph.X0, bound) &&
           prv_within(glyph.Y0, bound) && prv_within(glyph.AdvanceX, bound);
}
} // namespace

FontVerdict judgeFontPlace(const AtlasImage& image, FontPlace place)
{
    const FontPlaceRecipe& recipe = recipeFor(place);
    const float bound = recipe.sizePixels * kFontExtentPerPixel;
    // The font of the text place sets the line every glyph is placed on.
    if (place == FontPlace::Text && (!prv_within(image.ascent, bound) || !prv_within(image.descent, bound)))
        return FontVerdict::MetricsOutOfBounds;

    std::bitset<kLastPrintable - kFirstPrintable + 1> printable;
    double pixels = 0.0;
    for (const ImFontGlyph& glyph : image.glyphs)
    {
        // The space's copy for tabs is no glyph of the font's own.
        if (!prv_takesFrom(recipe, glyph.Codepoint))
            continue;
        if (!prv_glyphWithin(glyph, bound))
            return FontVerdict::GlyphOutOfBounds;
        pixels += double(glyph.X1 - glyph.X0 + kGlyphPadding) * double(glyph.Y1 - glyph.Y0 + kGlyphPadding);
        if (glyph.Codepoint >= kFirstPrintable && glyph.Codepoint <= kLastPrintable)
            printable.set(glyph.Codepoint - kFirstPrintable);
    }
    if (pixels > double(kMaxAtlasPixels))
        return FontVerdict::AtlasTooLarge;
    // Without them labels come out blank.
    if (place == FontPlace::Text && !printable.all())
        return FontVerdict::TextGlyphMissing;
    return FontVerdict::Usable;
}
} // namespace nrender
