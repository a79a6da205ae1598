#include "shell/fontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <time.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "shell/compositeGlyphs.h"
#include "shell/fontEngine.h"
#include "shell/fontTables.h"

namespace nrender
{
namespace
{
// The load flags the builder derives from kFontBuilderFlags: outlines only (no embedded
// bitmaps), the hinting the flags choose, and the normal anti-aliased target.
constexpr FT_Int32 prv_loadFlags(unsigned int builderFlags)
{
    FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL;
    if (builderFlags & ImGuiFreeTypeBuilderFlags_NoHinting)
        flags |= FT_LOAD_NO_HINTING;
    if (builderFlags & ImGuiFreeTypeBuilderFlags_ForceAutoHint)
        flags |= FT_LOAD_FORCE_AUTOHINT;
    return flags;
}
constexpr FT_Int32 kLoadFlags = prv_loadFlags(kFontBuilderFlags);

constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kLastPrintable = 0x7E;
// The atlas's default space around each glyph, on its right and below it.
constexpr unsigned int kAtlasGlyphPadding = 1;

// 26.6 fixed point rounded up to whole pixels, as the builder reads every metric.
long prv_ceilPixels(FT_Pos value)
{
    return long((value + 63) >> 6);
}

bool prv_within(long value, long bound)
{
    return value >= -bound && value <= bound;
}

double prv_threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The processor time this thread may spend on the check. Reading the clock is a system call
// that costs about as much as loading a small glyph, so it is read once enough work is done:
// work is counted in the points of the glyphs loaded and drawn.
class Deadline
{
public:
    explicit Deadline(double seconds) : end(prv_threadSeconds() + seconds) {}
    bool passed(uint64_t work)
    {
        done += work;
        if (done < kWorkPerClockReading)
            return false;
        done = 0;
        return prv_threadSeconds() > end;
    }
    static constexpr uint64_t kWorkPerClockReading = 4096;

private:
    double end;
    uint64_t done = 0;
};
// The work of walking one glyph's composite structure: a glyph within the bounds reads in
// microseconds, so the clock is read every 256 of them.
constexpr uint64_t kWalkWork = Deadline::kWorkPerClockReading / 256;
// Drawing with overlapping contours, FreeType renders at four times the resolution each way.
constexpr uint64_t kOverlapCost = 16;

// The glyph just loaded, measured before it is drawn: its control box widened to whole pixels,
// which is what the rasteriser covers, and its advance.
FontCheck prv_checkGlyph(FT_Face face, long bound)
{
    const FT_GlyphSlot slot = face->glyph;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long left = long(box.xMin >> 6);
    const long right = prv_ceilPixels(box.xMax);
    const long bottom = long(box.yMin >> 6);
    const long top = prv_ceilPixels(box.yMax);
    if (right - left > bound || top - bottom > bound || !prv_within(left, bound) || !prv_within(top, bound) ||
        !prv_within(prv_ceilPixels(slot->advance.x), bound))
        return FontCheck::GlyphOutOfBounds;
    return FontCheck::Usable;
}

// The face as the builder sets it up: Unicode map, size requested as the distance from
// ascender to descender, the fraction of the size dropped.
FontCheck prv_checkFace(FT_Face face, const FontUse& use)
{
    // FreeType runs a tricky font's own program even when asked for no hinting.
    if (FT_IS_TRICKY(face))
        return FontCheck::OwnHinting;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        return FontCheck::NoUnicodeMap;

    const uint32_t pixelHeight = uint32_t(use.sizePixels);
    FT_Size_RequestRec request = {};
    request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    request.height = FT_Long(pixelHeight) * 64;
    // Stricter than the builder, which ignores a refused size and draws at whatever size
    // the font was left.
    if (pixelHeight == 0 || FT_Request_Size(face, &request) != 0)
        return FontCheck::SizeRefused;
    const long bound = long(pixelHeight) * kFontExtentPerPixel;
    const FT_Size_Metrics& metrics = face->size->metrics;
    if (!prv_within(prv_ceilPixels(metrics.ascender), bound) || !prv_within(prv_ceilPixels(metrics.descender), bound) ||
        !prv_within(prv_ceilPixels(metrics.height), bound) || !prv_within(prv_ceilPixels(metrics.max_advance), bound))
        return FontCheck::MetricsOutOfBounds;
    return FontCheck::Usable;
}

// First every glyph's composite structure, before anything loads a glyph whole: the auto-hinter
// loads glyphs of its own choosing (the letters it measures a script by) besides those of the
// ranges. Then every code point of the ranges with a glyph, as the builder takes it: loaded,
// rendered and packed into the atlas. A glyph that does not load or render the builder leaves
// out, and so does the check, but a text font must have all of printable ASCII.
FontCheck prv_checkGlyphs(FT_Face face, const FontUse& use, Deadline& deadline)
{
    CompositeWalk walk(face);
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph)
    {
        switch (walk.measure(FT_UInt(glyph)))
        {
        case CompositeVerdict::TooDeep:
            return FontCheck::CompositeTooDeep;
        case CompositeVerdict::TooLarge:
            return FontCheck::CompositeTooLarge;
        case CompositeVerdict::WithinBounds:
            break;
        }
        if (deadline.passed(kWalkWork))
            return FontCheck::TooSlow;
    }

    const long bound = long(uint32_t(use.sizePixels)) * kFontExtentPerPixel;
    std::bitset<kLastPrintable - kFirstPrintable + 1> printable;
    uint64_t atlasPixels = 0;
    for (const ImWchar* range = use.ranges; range[0] != 0 && range[1] != 0; range += 2)
    {
        for (uint32_t codepoint = range[0]; codepoint <= range[1]; ++codepoint)
        {
            const FT_UInt glyph = FT_Get_Char_Index(face, codepoint);
            if (glyph == 0)
                continue;
            // Hinting and drawing a glyph cost in proportion to its points, which the walk read.
            const uint64_t points = walk.points(glyph);
            if (points > kMaxGlyphPoints)
                return FontCheck::GlyphTooComplex;
            if (FT_Load_Glyph(face, glyph, kLoadFlags) != 0)
                continue;
            const FontCheck verdict = prv_checkGlyph(face, bound);
            if (verdict != FontCheck::Usable)
                return verdict;
            const bool overlapping = (face->glyph->outline.flags & FT_OUTLINE_OVERLAP) != 0;
            if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            atlasPixels += uint64_t(bitmap.width + kAtlasGlyphPadding) * (bitmap.rows + kAtlasGlyphPadding);
            if (atlasPixels > kMaxAtlasPixels)
                return FontCheck::AtlasTooLarge;
            if (codepoint >= kFirstPrintable && codepoint <= kLastPrintable)
                printable.set(codepoint - kFirstPrintable);
            if (deadline.passed(1 + points * (overlapping ? kOverlapCost : 1)))
                return FontCheck::TooSlow;
        }
    }
    // Without them labels come out blank, and a text font with no glyphs at all is one the UI
    // library cannot draw with.
    if (use.carriesText && !printable.all())
        return FontCheck::TextGlyphMissing;
    return FontCheck::Usable;
}
} // namespace

const char* fontCheckReason(FontCheck verdict)
{
    switch (verdict)
    {
    case FontCheck::Usable:
        return "usable";
    case FontCheck::NotOpened:
        return "not a font";
    case FontCheck::NotTrueType:
        return "not TrueType";
    case FontCheck::CharMapsTooLarge:
        return "character maps too large to open";
    case FontCheck::OwnHinting:
        return "needs its own hinting program";
    case FontCheck::NoUnicodeMap:
        return "no Unicode character map";
    case FontCheck::SizeRefused:
        return "cannot be scaled";
    case FontCheck::MetricsOutOfBounds:
        return "line metrics out of bounds";
    case FontCheck::CompositeTooDeep:
        return "composite glyphs nested too deeply";
    case FontCheck::CompositeTooLarge:
        return "composite glyphs of too many parts";
    case FontCheck::GlyphTooComplex:
        return "a glyph of too many points";
    case FontCheck::GlyphOutOfBounds:
        return "a glyph too large or misplaced";
    case FontCheck::AtlasTooLarge:
        return "glyphs too large in all for the atlas";
    case FontCheck::TextGlyphMissing:
        return "printable ASCII glyphs missing";
    case FontCheck::TooMuchMemory:
        return "needs too much memory";
    case FontCheck::TooSlow:
        return "too slow to load or draw";
    }
    return "unknown";
}

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use)
{
    Deadline deadline(kFontCheckSeconds);
    const FontTables tables = readFontTables(bytes.data(), bytes.size());
    if (tables.kind == FontFileKind::OtherFormat)
        return FontCheck::NotTrueType;
    if (tables.kind == FontFileKind::Unreadable)
        return FontCheck::NotOpened;
    if (tables.encodingRecords > kMaxEncodingRecords || tables.charMapEntries > kMaxCharMapEntries)
        return FontCheck::CharMapsTooLarge;

    FontEngine engine(kFontCheckMemoryBytes);
    if (engine.library() == nullptr)
        return FontCheck::TooMuchMemory;
    // TrueType's driver alone: should it refuse the bytes, FreeType would try its other drivers
    // and then look for a font inside them as in a Macintosh resource file, which this check
    // has not read.
    FT_Open_Args file = {};
    file.flags = FT_OPEN_MEMORY | FT_OPEN_DRIVER;
    file.memory_base = bytes.data();
    file.memory_size = FT_Long(bytes.size());
    file.driver = FT_Get_Module(engine.library(), "truetype");
    FT_Face face = nullptr;
    FontCheck verdict = FontCheck::NotOpened;
    if (FT_Open_Face(engine.library(), &file, 0, &face) == 0)
    {
        verdict = prv_checkFace(face, use);
        if (verdict == FontCheck::Usable)
            verdict = prv_checkGlyphs(face, use, deadline);
        FT_Done_Face(face);
    }
    // A refused allocation makes FreeType fail whatever it was doing, which the steps above
    // then report as a fault of the font; the budget is the real reason. A glyph load that
    // failed for it is left out above like any glyph that does not load, yet the build, with
    // no budget, would load it: the font is refused either way.
    if (engine.budgetExceeded())
        return FontCheck::TooMuchMemory;
    return verdict;
}
} // namespace nrender
