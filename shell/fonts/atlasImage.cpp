/*
 * Carries a built font atlas across as raw bytes and installs it in another atlas. The encoder
 * writes the texture's alpha pixels, the white-pixel and line UVs, the custom rectangles with
 * their pack ids, then the first font's metrics and glyphs. The decoder reads those fields in the
 * same order, checks each against ranges the UI library can use, and rejects trailing bytes.
 * adoptAtlasImage copies the decoded values into an atlas whose first font and configuration
 * already exist. The decoded alpha pointer points into the input buffer, so that buffer must
 * outlive the image until it is adopted.
 */
#include "shell/fonts/atlasImage.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nrender
{
namespace
{
// The largest texture the viewer takes: 4096 pixels a side, as wide as the builder ever makes
// it. 16 MiB here, and five times that once the UI library and OpenGL hold their copies.
constexpr int kMaxTextureSide = 4096;
// The builder's glyph index is 16 bits wide, one value reserved.
constexpr size_t kMaxGlyphs = 0xFFFE;
// Room for the two rectangles the pack ids name, mouse cursors and lines; decode refuses any more.
constexpr size_t kMaxCustomRects = 2;

// Values go across as their bytes: the child is this very program.
class Writer
{
public:
    explicit Writer(std::string& bytes) : bytes(bytes) {}
    template <typename T> void put(const T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "plain values only");
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::string& bytes;
};

class Reader
{
public:
    Reader(const char* bytes, size_t size) : bytes(bytes), size(size) {}
    // `at` never passes `size`, because it only advances after this check, so the subtraction
    // cannot wrap. Example: with size 10 and at 8, reading a uint32_t leaves 2 < 4, so it fails
    // with both `at` and `value` untouched.
    template <typename T> bool get(T& value)
    {
        if (size - at < sizeof value)
            return false;
        std::memcpy(&value, bytes + at, sizeof value);
        at += sizeof value;
        return true;
    }
    // The next `count` bytes, where they lie.
    const unsigned char* skip(size_t count)
    {
        if (size - at < count)
            return nullptr;
        at += count;
        return reinterpret_cast<const unsigned char*>(bytes + at - count);
    }
    bool atEnd() const { return at == size; }

private:
    const char* bytes;
    size_t size;
    size_t at = 0;
};

bool prv_unit(float value)
{
    return value >= 0.0f && value <= 1.0f; // false for NaN too
}

bool prv_finite(float value)
{
    return std::isfinite(value);
}

bool prv_readGlyph(Reader& in, ImFontGlyph& glyph)
{
    uint32_t colored = 0;
    uint32_t visible = 0;
    uint32_t codepoint = 0;
    // The flags must be 0 or 1, since the encoder wrote them from one-bit fields.
    if (!in.get(colored) || !in.get(visible) || !in.get(codepoint) || colored > 1 || visible > 1 ||
        codepoint > IM_UNICODE_CODEPOINT_MAX)
        return false;
    glyph.Colored = colored;
    glyph.Visible = visible;
    glyph.Codepoint = codepoint;
    // Positions and advance may have any sign but must be finite; texture coordinates, read next,
    // must lie in [0, 1].
    float* const fields[] = {&glyph.AdvanceX, &glyph.X0, &glyph.Y0, &glyph.X1, &glyph.Y1};
    for (float* field : fields)
        if (!in.get(*field) || !prv_finite(*field))
            return false;
    float* const uvs[] = {&glyph.U0, &glyph.V0, &glyph.U1, &glyph.V1};
    for (float* uv : uvs)
        if (!in.get(*uv) || !prv_unit(*uv))
            return false;
    return true;
}

bool prv_readRect(Reader& in, const AtlasImage& image, ImFontAtlasCustomRect& rect)
{
    if (!in.get(rect.Width) || !in.get(rect.Height) || !in.get(rect.X) || !in.get(rect.Y))
        return false;
    // Compared against the already-decoded texture size. Example: in a 512-wide texture, X 500
    // with Width 20 reaches 520 and is refused.
    return rect.X + rect.Width <= image.width && rect.Y + rect.Height <= image.height;
}
} // namespace

void encodeAtlasImage(const ImFontAtlas& atlas, std::string& bytes)
{
    // Only the first font is sent, since the icon font is merged into it. The reservation covers
    // the pixels, 1024 bytes of fixed fields, and 48 bytes per glyph: three uint32_t values and
    // nine floats.
    const ImFont& font = *atlas.Fonts[0];
    bytes.reserve(bytes.size() + size_t(atlas.TexWidth) * size_t(atlas.TexHeight) + 1024 +
                  size_t(font.Glyphs.Size) * 48);
    Writer out(bytes);
    out.put(atlas.TexWidth);
    out.put(atlas.TexHeight);
    out.bytes.append(reinterpret_cast<const char*>(atlas.TexPixelsAlpha8), size_t(atlas.TexWidth) * size_t(atlas.TexHeight));
    out.put(atlas.TexUvWhitePixel);
    for (const ImVec4& line : atlas.TexUvLines)
        out.put(line);
    // Counts are written as uint32_t so the decoder reads a fixed width whatever the container's
    // size type.
    out.put(uint32_t(atlas.CustomRects.Size));
    for (const ImFontAtlasCustomRect& rect : atlas.CustomRects)
    {
        out.put(rect.Width);
        out.put(rect.Height);
        out.put(rect.X);
        out.put(rect.Y);
    }
    out.put(atlas.PackIdMouseCursors);
    out.put(atlas.PackIdLines);

    out.put(font.FontSize);
    out.put(font.Ascent);
    out.put(font.Descent);
    out.put(uint32_t(font.Glyphs.Size));
    for (const ImFontGlyph& glyph : font.Glyphs)
    {
        out.put(uint32_t(glyph.Colored));
        out.put(uint32_t(glyph.Visible));
        out.put(uint32_t(glyph.Codepoint));
        for (const float value : {glyph.AdvanceX, glyph.X0, glyph.Y0, glyph.X1, glyph.Y1, glyph.U0, glyph.V0,
                                  glyph.U1, glyph.V1})
            out.put(value);
    }
    out.put(font.FallbackChar);
    out.put(font.EllipsisChar);
    out.put(font.DotChar);
    out.put(int(font.ConfigDataCount));
    out.put(font.MetricsTotalSurface);
}

bool decodeAtlasImage(const char* bytes, size_t size, int fontSources, AtlasImage& image)
{
    Reader in(bytes, size);
    // Both sides are bounded before the multiplication at 776, so width × height stays at or below
    // 16 Mi.
    if (!in.get(image.width) || !in.get(image.height) || image.width < 1 || image.width > kMaxTextureSide ||
        image.height < 1 || image.height > kMaxTextureSide)
        return false;
    // No copy is made: `alpha` stays valid only while `bytes` lives.
    image.alpha = in.skip(size_t(image.width) * size_t(image.height));
    if (image.alpha == nullptr)
        return false;
    if (!in.get(image.uvWhitePixel) || !prv_unit(image.uvWhitePixel.x) || !prv_unit(image.uvWhitePixel.y))
        return false;
    for (ImVec4& line : image.uvLines)
        if (!in.get(line) || !prv_unit(line.x) || !prv_unit(line.y) || !prv_unit(line.z) || !prv_unit(line.w))
            return false;

    uint32_t rects = 0;
    // Counts are bounded before `assign`, so a bad count cannot cause a large allocation.
    if (!in.get(rects) || rects > kMaxCustomRects)
        return false;
    image.customRects.assign(rects, ImFontAtlasCustomRect());
    for (ImFontAtlasCustomRect& rect : image.customRects)
        if (!prv_readRect(in, image, rect))
            return false;
    // The UI library reads both rectangles whenever it draws a mouse cursor or a thick line.
    if (!in.get(image.packIdMouseCursors) || !in.get(image.packIdLines) || image.packIdMouseCursors < 0 ||
        image.packIdMouseCursors >= int(rects) || image.packIdLines < 0 || image.packIdLines >= int(rects))
        return false;

    uint32_t glyphs = 0;
    if (!in.get(image.fontSize) || !in.get(image.ascent) || !in.get(image.descent) || !in.get(glyphs) ||
        !prv_finite(image.fontSize) || image.fontSize <= 0.0f || !prv_finite(image.ascent) ||
        !prv_finite(image.descent) || glyphs == 0 || glyphs > kMaxGlyphs)
        return false;
    image.glyphs.assign(glyphs, ImFontGlyph());
    for (ImFontGlyph& glyph : image.glyphs)
        if (!prv_readGlyph(in, glyph))
            return false;
    // configDataCount must lie between 1 and fontSources; for example, a count of 3 fails when
    // fontSources is 2. in.atEnd() refuses any bytes left over.
    return in.get(image.fallbackChar) && in.get(image.ellipsisChar) && in.get(image.dotChar) &&
           in.get(image.configDataCount) && in.get(image.metricsTotalSurface) && image.configDataCount >= 1 &&
           image.configDataCount <= fontSources && in.atEnd();
}

void adoptAtlasImage(const AtlasImage& image, ImFontAtlas& atlas)
{
    // Drops the atlas's previous pixels before they are replaced.
    atlas.ClearTexData();
    atlas.TexWidth = image.width;
    atlas.TexHeight = image.height;
    // Example: a 512 × 128 texture gives a scale of 1/512 by 1/128.
    atlas.TexUvScale = ImVec2(1.0f / float(image.width), 1.0f / float(image.height));
    atlas.TexUvWhitePixel = image.uvWhitePixel;
    std::memcpy(atlas.TexUvLines, image.uvLines, sizeof atlas.TexUvLines);
    const size_t pixels = size_t(image.width) * size_t(image.height);
    // Allocated with the UI library's own allocator, so the atlas's ClearTexData can free it
    // later.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(ImGui::MemAlloc(pixels));
    std::memcpy(atlas.TexPixelsAlpha8, image.alpha, pixels);
    atlas.CustomRects.clear();
    for (const ImFontAtlasCustomRect& rect : image.customRects)
        atlas.CustomRects.push_back(rect);
    atlas.PackIdMouseCursors = image.packIdMouseCursors;
    atlas.PackIdLines = image.packIdLines;

    // What the builder sets up for the font that is not merged into another, then the glyphs,
    // from which the font's lookup tables are built as the builder ends by building them.
    ImFont& font = *atlas.Fonts[0];
    // Empties the previous glyphs, which the push_back calls below would otherwise append to.
    font.ClearOutputData();
    font.FontSize = image.fontSize;
    // Requires the atlas to already hold a font and its configuration, as set up before adoption.
    font.ConfigData = &atlas.ConfigData[0];
    font.ConfigDataCount = short(image.configDataCount);
    font.ContainerAtlas = &atlas;
    font.Ascent = image.ascent;
    font.Descent = image.descent;
    for (const ImFontGlyph& glyph : image.glyphs)
        font.Glyphs.push_back(glyph);
    font.MetricsTotalSurface = image.metricsTotalSurface;
    font.FallbackChar = image.fallbackChar;
    font.EllipsisChar = image.ellipsisChar;
    font.DotChar = image.dotChar;
    // Built from the glyphs pushed above, so it must come after them.
    font.BuildLookupTable();
    // Marks the texture as built, so the atlas is not built again.
    atlas.TexReady = true;
}
} // namespace nrender
