#pragma once
// Whether the font atlas can take a font file, asked of the engine that will build it: FreeType
// opens the bytes, scales them and loads and renders every glyph the atlas would take, the way
// the atlas's FreeType builder does. What passes is exactly what the build gets, so a font that
// passes builds, and one that would crash, abort or garble the build is refused beforehand.
#include <imgui.h>

#include <vector>

namespace nrender
{
enum class FontCheck
{
    Usable,
    NotOpened,          // FreeType does not read the bytes as a font
    NoUnicodeMap,       // no Unicode character map to look the atlas's code points up in
    SizeRefused,        // the font cannot be scaled to the requested size
    MetricsOutOfBounds, // ascender, descender, line height or widest advance beyond the bound
    GlyphNotRendered,   // a glyph that loads does not render into a bitmap the atlas can copy
    GlyphOutOfBounds,   // a glyph's bitmap size, bearing or advance beyond the bound
    TextGlyphMissing,   // a text font with no loadable glyph for a printable ASCII character
};

// How the atlas will use the font: the same size and ranges its configuration gives.
struct FontUse
{
    float sizePixels;
    const ImWchar* ranges; // pairs of first and last code point, ended by 0; never null
    bool carriesText;      // labels are drawn in it: printable ASCII must all be there
};

// Every size, bearing and advance is held to this many times the pixel size. Real fonts stay
// within about one and a half; a damaged one can ask for glyphs thousands of pixels across,
// which the builder's glyph buffers and texture packing do not expect.
constexpr int kFontExtentPerPixel = 4;

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use);
} // namespace nrender
