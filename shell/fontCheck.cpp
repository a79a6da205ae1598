#include "shell/fontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <bitset>
#include <cstdint>
#include <cstdlib>

namespace nrender
{
namespace
{
// The builder's library: its own memory functions and the default modules, without
// FT_Init_FreeType's FREETYPE_PROPERTIES from the environment, so both run the same hinter.
void* prv_alloc(FT_Memory, long size)
{
    return std::malloc(size_t(size));
}
void prv_free(FT_Memory, void* block)
{
    std::free(block);
}
void* prv_realloc(FT_Memory, long, long newSize, void* block)
{
    return std::realloc(block, size_t(newSize));
}
FT_MemoryRec_ recFreeTypeMemory_m = {nullptr, prv_alloc, prv_free, prv_realloc};

// The builder's settings when no builder flags are set: outlines only, normal hinting and
// anti-aliased rendering, and the requested size as the distance from ascender to descender.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
constexpr FT_Render_Mode kRenderMode = FT_RENDER_MODE_NORMAL;

constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kLastPrintable = 0x7E;

// 26.6 fixed point rounded up to whole pixels, as the builder reads every metric.
long prv_ceilPixels(FT_Pos value)
{
    return long((value + 63) >> 6);
}

bool prv_within(long value, long bound)
{
    return value >= -bound && value <= bound;
}

// A library and a face that end with the check whatever it finds.
struct FaceHandle
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceHandle()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_Library(library);
    }
};

FontCheck prv_checkGlyph(FT_Face face, long bound)
{
    const FT_GlyphSlot slot = face->glyph;
    // The builder takes outlines and bitmaps only, and stops the process on anything else.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE && slot->format != FT_GLYPH_FORMAT_BITMAP)
        return FontCheck::GlyphNotRendered;
    // The builder copies the bitmap without asking whether rendering worked.
    if (FT_Render_Glyph(slot, kRenderMode) != 0)
        return FontCheck::GlyphNotRendered;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO &&
        bitmap.pixel_mode != FT_PIXEL_MODE_BGRA)
        return FontCheck::GlyphNotRendered;
    if (long(bitmap.width) > bound || long(bitmap.rows) > bound || !prv_within(slot->bitmap_left, bound) ||
        !prv_within(slot->bitmap_top, bound) || !prv_within(prv_ceilPixels(slot->advance.x), bound))
        return FontCheck::GlyphOutOfBounds;
    return FontCheck::Usable;
}
} // namespace

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use)
{
    FaceHandle handle;
    if (FT_New_Library(&recFreeTypeMemory_m, &handle.library) != 0)
        return FontCheck::NotOpened;
    FT_Add_Default_Modules(handle.library);
    if (FT_New_Memory_Face(handle.library, bytes.data(), FT_Long(bytes.size()), 0, &handle.face) != 0)
        return FontCheck::NotOpened;
    FT_Face face = handle.face;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return FontCheck::NoUnicodeMap;

    // The builder drops the fraction of the size before it asks for it.
    const uint32_t pixelHeight = uint32_t(use.sizePixels);
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = FT_Long(pixelHeight) * 64;
    if (pixelHeight == 0 || FT_Request_Size(face, &request) != 0)
        return FontCheck::SizeRefused;
    const long bound = long(pixelHeight) * kFontExtentPerPixel;
    const FT_Size_Metrics& metrics = face->size->metrics;
    if (!prv_within(prv_ceilPixels(metrics.ascender), bound) || !prv_within(prv_ceilPixels(metrics.descender), bound) ||
        !prv_within(prv_ceilPixels(metrics.height), bound) || !prv_within(prv_ceilPixels(metrics.max_advance), bound))
        return FontCheck::MetricsOutOfBounds;

    // Every glyph of the ranges, in the order the builder loads them.
    std::bitset<kLastPrintable - kFirstPrintable + 1> printable;
    for (const ImWchar* range = use.ranges; range[0] != 0 && range[1] != 0; range += 2)
    {
        for (uint32_t codepoint = range[0]; codepoint <= range[1]; ++codepoint)
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, codepoint);
            // A glyph that is missing or does not load is left out of the atlas by the builder.
            if (glyph == 0 || FT_Load_Glyph(face, glyph, kLoadFlags) != 0)
                continue;
            const FontCheck verdict = prv_checkGlyph(face, bound);
            if (verdict != FontCheck::Usable)
                return verdict;
            if (codepoint >= kFirstPrintable && codepoint <= kLastPrintable)
                printable.set(codepoint - kFirstPrintable);
        }
    }
    // Without them labels come out blank, and a text font with no glyphs at all is one the UI
    // library cannot draw with.
    if (use.carriesText && !printable.all())
        return FontCheck::TextGlyphMissing;
    return FontCheck::Usable;
}
} // namespace nrender
