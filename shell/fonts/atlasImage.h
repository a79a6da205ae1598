#pragma once
// A built font atlas as it crosses from the child that built it to the viewer: the texture, its
// reserved rectangles (mouse cursors, thick lines) and the one font's metrics and glyphs. The
// viewer trusts nothing in it: decoding checks every size, index and coordinate it will use,
// and the lookup tables are rebuilt from the glyphs rather than taken.
#include <imgui.h>

#include <cstddef>
#include <string>
#include <vector>

namespace nrender
{
struct AtlasImage
{
    int width = 0;
    int height = 0;
    const unsigned char* alpha = nullptr; // width × height, one byte a pixel, in the decoded bytes
    ImVec2 uvWhitePixel;
    ImVec4 uvLines[IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1];
    std::vector<ImFontAtlasCustomRect> customRects; // the atlas's own: no glyph, no font
    int packIdMouseCursors = -1;
    int packIdLines = -1;

    // The atlas's one font: the text font (or the built-in one) with the icons merged in.
    float fontSize = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    std::vector<ImFontGlyph> glyphs;
    ImWchar fallbackChar = 0;
    ImWchar ellipsisChar = 0;
    ImWchar dotChar = 0;
    int configDataCount = 0; // the fonts that gave it glyphs
    int metricsTotalSurface = 0;
};

// In the child: appends the atlas just built, holding one font, to `out`.
void encodeAtlasImage(const ImFontAtlas& atlas, std::string& out);

// False when the bytes are not an image an atlas of `fontSources` sources can take. The image
// refers to the bytes for its texture: they must outlive it.
bool decodeAtlasImage(const char* bytes, size_t size, int fontSources, AtlasImage& image);

// Makes `atlas`, which holds the fonts added as they were for the build but nothing built, the
// atlas the image shows, without building it.
void adoptAtlasImage(const AtlasImage& image, ImFontAtlas& atlas);
} // namespace nrender
