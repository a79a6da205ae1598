// The atlas the viewer adopts from the child is the atlas an in-process build of the same fonts
// makes, texture byte for byte and glyph for glyph; and an image the child could not honestly
// have made is refused before anything of it is used.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/fonts/atlasImage.h"
#include "shell/fonts/atlasRecipe.h"
#include "ui/craftedFonts.h"
#include "ui/fontFixtures.h"
#include "ui/fontStep.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
using fontfixtures::readWhole;

// The atlas built in this process from the fonts, as the child builds it, without the files.
void buildInProcess(ImFontAtlas& atlas, const std::string& text, const std::string& icon)
{
    // An empty string leaves that place out of the fonts map, matching the missing file that
    // adoptFromChild leaves for it.
    nrender::AtlasFonts fonts;
    if (!text.empty())
        fonts[nrender::FontPlace::Text] = {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
    if (!icon.empty())
        fonts[nrender::FontPlace::Icon] = {reinterpret_cast<const unsigned char*>(icon.data()), icon.size()};
    nrender::addAtlasFonts(atlas, fonts);
    // A failed ASSERT here returns only from this helper; the caller still goes on to compare the
    // atlas.
    ASSERT_TRUE(atlas.Build());
    // Called only after a successful Build, so the comparison sees the built atlas in the state
    // dropFontFiles leaves it.
    nrender::dropFontFiles(atlas);
}

// The atlas the font step adopts from its child, the fonts read from W/fonts (a missing one
// where its bytes are empty).
void adoptFromChild(ImFontAtlas& atlas, const std::string& text, const std::string& icon)
{
    // The scratch directory is made first because every path below, from the fonts directory to
    // findFontPaths, is relative to the current directory.
    ScratchWorkingDirectory directory;
    fs::create_directory("fonts");
    if (!text.empty())
        fontfixtures::writeWhole("fonts/OpenSans-Regular.ttf", text);
    if (!icon.empty())
        fontfixtures::writeWhole("fonts/fontawesome-webfont.ttf", icon);
    // Standard output is captured so that a "Warning: Not a valid" line from loadFonts fails the
    // case and is printed with it.
    testing::internal::CaptureStdout();
    nrender::loadFonts(atlas, nrender::findFontPaths());
    const std::string lines = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lines.find("Warning: Not a valid"), std::string::npos) << lines;
}

// Every field is compared with ==, so a glyph whose floats differ by any rounding at all counts as
// different, as would one holding NaN.
bool sameGlyph(const ImFontGlyph& a, const ImFontGlyph& b)
{
    return a.Colored == b.Colored && a.Visible == b.Visible && a.Codepoint == b.Codepoint &&
           a.AdvanceX == b.AdvanceX && a.X0 == b.X0 && a.Y0 == b.Y0 && a.X1 == b.X1 && a.Y1 == b.Y1 &&
           a.U0 == b.U0 && a.V0 == b.V0 && a.U1 == b.U1 && a.V1 == b.V1;
}

// Copies the items into a std::vector so EXPECT_EQ can compare and print them.
template <typename T> std::vector<T> copyOf(const ImVector<T>& items)
{
    return std::vector<T>(items.begin(), items.end());
}

// The two atlases hold separate storage, so pointers are compared as offsets into each atlas's own
// arrays, and ContainerAtlas must be the adopted atlas itself.
void expectSameFont(const ImFont& adopted, const ImFont& built, const ImFontAtlas& adoptedAtlas,
                    const ImFontAtlas& builtAtlas)
{
    EXPECT_EQ(adopted.FontSize, built.FontSize);
    EXPECT_EQ(adopted.Ascent, built.Ascent);
    EXPECT_EQ(adopted.Descent, built.Descent);
    ASSERT_EQ(adopted.Glyphs.Size, built.Glyphs.Size);
    for (int i = 0; i < built.Glyphs.Size; ++i)
        EXPECT_TRUE(sameGlyph(adopted.Glyphs[i], built.Glyphs[i])) << "glyph " << i << ", U+" << std::hex
                                                                   << built.Glyphs[i].Codepoint;
    EXPECT_EQ(copyOf(adopted.IndexAdvanceX), copyOf(built.IndexAdvanceX));
    EXPECT_EQ(copyOf(adopted.IndexLookup), copyOf(built.IndexLookup));
    EXPECT_EQ(adopted.FallbackChar, built.FallbackChar);
    EXPECT_EQ(adopted.EllipsisChar, built.EllipsisChar);
    EXPECT_EQ(adopted.DotChar, built.DotChar);
    EXPECT_EQ(adopted.FallbackAdvanceX, built.FallbackAdvanceX);
    // The fallback glyph must sit at the same index in both glyph arrays.
    EXPECT_EQ(adopted.FallbackGlyph - adopted.Glyphs.Data, built.FallbackGlyph - built.Glyphs.Data);
    EXPECT_EQ(adopted.ConfigDataCount, built.ConfigDataCount);
    EXPECT_EQ(adopted.ConfigData - adoptedAtlas.ConfigData.Data, built.ConfigData - builtAtlas.ConfigData.Data);
    EXPECT_EQ(adopted.ContainerAtlas, &adoptedAtlas);
    EXPECT_EQ(adopted.MetricsTotalSurface, built.MetricsTotalSurface);
    EXPECT_EQ(adopted.Scale, built.Scale);
    EXPECT_EQ(adopted.DirtyLookupTables, built.DirtyLookupTables);
    EXPECT_EQ(std::memcmp(adopted.Used4kPagesMap, built.Used4kPagesMap, sizeof built.Used4kPagesMap), 0);
}

// Sizes are asserted before the memcmp because it reads TexWidth times TexHeight bytes from both
// textures, one byte per pixel.
void expectSameAtlas(const ImFontAtlas& adopted, const ImFontAtlas& built)
{
    ASSERT_EQ(adopted.TexWidth, built.TexWidth);
    ASSERT_EQ(adopted.TexHeight, built.TexHeight);
    ASSERT_NE(adopted.TexPixelsAlpha8, nullptr);
    EXPECT_EQ(std::memcmp(adopted.TexPixelsAlpha8, built.TexPixelsAlpha8, size_t(built.TexWidth) * built.TexHeight),
              0);
    EXPECT_EQ(adopted.TexReady, built.TexReady);
    EXPECT_EQ(adopted.TexPixelsUseColors, built.TexPixelsUseColors);
    EXPECT_EQ(adopted.TexUvScale.x, built.TexUvScale.x);
    EXPECT_EQ(adopted.TexUvScale.y, built.TexUvScale.y);
    EXPECT_EQ(adopted.TexUvWhitePixel.x, built.TexUvWhitePixel.x);
    EXPECT_EQ(adopted.TexUvWhitePixel.y, built.TexUvWhitePixel.y);
    EXPECT_EQ(std::memcmp(adopted.TexUvLines, built.TexUvLines, sizeof built.TexUvLines), 0);
    ASSERT_EQ(adopted.CustomRects.Size, built.CustomRects.Size);
    for (int i = 0; i < built.CustomRects.Size; ++i)
    {
        const ImFontAtlasCustomRect& a = adopted.CustomRects[i];
        const ImFontAtlasCustomRect& b = built.CustomRects[i];
        EXPECT_TRUE(a.Width == b.Width && a.Height == b.Height && a.X == b.X && a.Y == b.Y &&
                    a.GlyphID == b.GlyphID && a.Font == b.Font)
            << "custom rectangle " << i;
    }
    EXPECT_EQ(adopted.PackIdMouseCursors, built.PackIdMouseCursors);
    EXPECT_EQ(adopted.PackIdLines, built.PackIdLines);
    ASSERT_EQ(adopted.ConfigData.Size, built.ConfigData.Size);
    for (int i = 0; i < built.ConfigData.Size; ++i)
    {
        const ImFontConfig& a = adopted.ConfigData[i];
        const ImFontConfig& b = built.ConfigData[i];
        // The adopted configuration must carry no font data, while GlyphRanges is compared as a
        // pointer, so both must use the same range table; its DstFont must be the adopted atlas's
        // first font.
        EXPECT_TRUE(a.FontData == nullptr && a.FontDataSize == 0 && a.SizePixels == b.SizePixels &&
                    a.MergeMode == b.MergeMode && a.PixelSnapH == b.PixelSnapH &&
                    a.GlyphMinAdvanceX == b.GlyphMinAdvanceX && a.GlyphRanges == b.GlyphRanges &&
                    a.FontBuilderFlags == b.FontBuilderFlags && std::strcmp(a.Name, b.Name) == 0 &&
                    a.DstFont == adopted.Fonts[0])
            << "configuration " << i;
    }
    // Each atlas must hold exactly one font before Fonts[0] is dereferenced for the font
    // comparison.
    ASSERT_EQ(adopted.Fonts.Size, 1);
    ASSERT_EQ(built.Fonts.Size, 1);
    expectSameFont(*adopted.Fonts[0], *built.Fonts[0], adopted, built);
}
} // namespace

TEST(AtlasImage, TheAdoptedAtlasIsTheInProcessOne)
{
    using namespace craftedfonts;
    const std::string openSans = readWhole(fontfixtures::kOpenSans);
    const std::string fontAwesome = readWhole(fontfixtures::kFontAwesome);
    struct Case
    {
        const char* name;
        std::string text;
        std::string icon;
    };
    // An empty string for a font means its file is not written and its place is not filled.
    const Case cases[] = {
        {"the packaged fonts", openSans, fontAwesome},
        {"the text font alone", openSans, ""},
        {"the icons merged into the built-in font", "", fontAwesome},
        {"made fonts", fontmaker::build(fontmaker::asciiFont()), fontmaker::build(fontmaker::iconFont())},
        {"a made text font of nested composites, hinted", nestedComposites(9), iconsWithCostlyHinting()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImFontAtlas adopted;
        adoptFromChild(adopted, c.text, c.icon);
        ImFontAtlas built;
        buildInProcess(built, c.text, c.icon);
        expectSameAtlas(adopted, built);
        // Beyond matching, the adopted atlas must be usable: drawing the first frames with it must
        // draw more than zero.
        EXPECT_GT(fontstep::drawFirstFrames(adopted), 0);
    }
}

namespace
{
// A sound image of the packaged fonts, and where each of its parts lies, in the order they are
// written.
struct EncodedImage
{
    // Byte offsets into bytes, each where that field of the image begins.
    std::string bytes;
    size_t width = 0, height = 0, whitePixel = 0, rectCount = 0, firstRect = 0, packIdLines = 0, glyphCount = 0,
           firstGlyph = 0, configDataCount = 0;
};

// Offsets follow the written order: width at 0 and height at 4, then one byte per texture pixel
// from 8, then the white pixel's ImVec2 and TexUvLines, a four-byte rectangle count, eight bytes
// per rectangle, then fields before each later count, with 48 bytes per glyph.
EncodedImage encodedPackagedFonts()
{
    ImFontAtlas atlas;
    const std::string text = readWhole(fontfixtures::kOpenSans);
    const std::string icon = readWhole(fontfixtures::kFontAwesome);
    buildInProcess(atlas, text, icon);
    EncodedImage image;
    nrender::encodeAtlasImage(atlas, image.bytes);
    image.width = 0;
    image.height = 4;
    // For a 512 by 128 texture, for instance, this is 8 + 65536 = 65544.
    image.whitePixel = 8 + size_t(atlas.TexWidth) * atlas.TexHeight;
    image.rectCount = image.whitePixel + sizeof(ImVec2) + sizeof(atlas.TexUvLines);
    image.firstRect = image.rectCount + 4;
    // Four bytes follow the last rectangle before PackIdLines.
    image.packIdLines = image.firstRect + 8 * size_t(atlas.CustomRects.Size) + 4;
    // Sixteen bytes lie from PackIdLines to the glyph count: its own four and twelve more.
    image.glyphCount = image.packIdLines + 4 + 12;
    image.firstGlyph = image.glyphCount + 4;
    // Six bytes follow the last glyph before the count of font sources.
    image.configDataCount = image.firstGlyph + 48 * size_t(atlas.Fonts[0]->Glyphs.Size) + 6;
    return image;
}

// Writes the raw bytes of value at offset at in host byte order; the argument's type sets how many
// bytes change, so an int literal writes four and an unsigned short two.
template <typename T> void put(std::string& bytes, size_t at, T value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}
} // namespace

TEST(AtlasImage, AnImageNoHonestBuildMakesIsRefused)
{
    // The sound image must decode first, so each refusal below comes from the one field its case
    // spoils.
    const EncodedImage sound = encodedPackagedFonts();
    nrender::AtlasImage image;
    ASSERT_TRUE(nrender::decodeAtlasImage(sound.bytes.data(), sound.bytes.size(), 2, image));

    struct Case
    {
        const char* name;
        std::function<void(std::string&)> spoil;
    };
    // Glyph fields are reached by their offset inside the first glyph: the code point at 8, a
    // corner at 16 and a texture coordinate at 32.
    const Case cases[] = {
        {"cut short by a byte", [](std::string& b) { b.pop_back(); }},
        {"a byte too many", [](std::string& b) { b.push_back('\0'); }},
        {"no texture", [&](std::string& b) { put(b, sound.width, 0); }},
        {"a texture wider than any the builder makes", [&](std::string& b) { put(b, sound.width, 8192); }},
        {"a texture taller than the bound", [&](std::string& b) { put(b, sound.height, 1 << 20); }},
        {"a white pixel off the texture", [&](std::string& b) { put(b, sound.whitePixel, 2.0f); }},
        {"more reserved rectangles than the atlas has", [&](std::string& b) { put(b, sound.rectCount, 3u); }},
        {"a reserved rectangle past the texture's edge",
         [&](std::string& b) { put(b, sound.firstRect + 4, (unsigned short)(4000)); }},
        {"no rectangle for the thick lines", [&](std::string& b) { put(b, sound.packIdLines, 2); }},
        {"a font without glyphs", [&](std::string& b) { put(b, sound.glyphCount, 0u); }},
        {"a code point beyond the UI library's", [&](std::string& b) { put(b, sound.firstGlyph + 8, 0x10000u); }},
        {"a glyph corner that is no number", [&](std::string& b) { put(b, sound.firstGlyph + 16, NAN); }},
        {"a texture coordinate off the texture", [&](std::string& b) { put(b, sound.firstGlyph + 32, -0.5f); }},
        {"more font sources than were given", [&](std::string& b) { put(b, sound.configDataCount, 3); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case spoils its own copy of the sound bytes, so no change carries over into the
        // next case.
        std::string spoilt = sound.bytes;
        c.spoil(spoilt);
        EXPECT_FALSE(nrender::decodeAtlasImage(spoilt.data(), spoilt.size(), 2, image));
    }
}
