#include "shell/fontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <time.h>

#include <bitset>
#include <cstdint>
#include <cstring>

#include "shell/compositeGlyphs.h"
#include "shell/fontEngine.h"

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
// that costs about as much as loading a small glyph, so it is read once every few steps.
class Deadline
{
public:
    explicit Deadline(double seconds) : end(prv_threadSeconds() + seconds) {}
    bool passed(unsigned int every)
    {
        return ++steps % every == 0 && prv_threadSeconds() > end;
    }

private:
    double end;
    unsigned int steps = 0;
};
// Glyphs whose composite structure is read, and glyphs loaded and measured, between two
// readings of the clock. A glyph within the memory budget loads in milliseconds.
constexpr unsigned int kWalksPerClockReading = 256;
constexpr unsigned int kLoadsPerClockReading = 16;

// The glyph just loaded, measured as the builder will find it once rendered. A TrueType glyph
// loaded without its embedded bitmaps is an outline; rendered in normal mode it becomes a grey
// bitmap covering the outline's control box, widened to whole pixels, which the builder copies
// into glyph buffers of its own. Rendering it here too would cost more than the rest of the
// check, and tell nothing more: one the rasteriser cannot draw lies far beyond the bound, and
// the builder leaves out any glyph that does not render.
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
    // The builder reads outlines as TrueType glyphs; other formats bring their own hazards
    // (CFF's random operator gives the check and the build different glyphs) or draw boxes.
    if (std::strcmp(FT_Get_Font_Format(face), "TrueType") != 0)
        return FontCheck::NotTrueType;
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
// ranges. Then every code point of the ranges with a glyph, loaded as the builder will load it
// and measured as it will render.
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
        if (deadline.passed(kWalksPerClockReading))
            return FontCheck::TooSlow;
    }

    const long bound = long(uint32_t(use.sizePixels)) * kFontExtentPerPixel;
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
            if (deadline.passed(kLoadsPerClockReading))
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
    case FontCheck::GlyphOutOfBounds:
        return "a glyph too large or misplaced";
    case FontCheck::TextGlyphMissing:
        return "printable ASCII glyphs missing";
    case FontCheck::TooMuchMemory:
        return "needs too much memory";
    case FontCheck::TooSlow:
        return "too slow to load";
    }
    return "unknown";
}

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use)
{
    Deadline deadline(kFontCheckSeconds);
    FontEngine engine(kFontCheckMemoryBytes);
    if (engine.library() == nullptr)
        return FontCheck::TooMuchMemory;
    FT_Face face = nullptr;
    FontCheck verdict = FontCheck::NotOpened;
    if (FT_New_Memory_Face(engine.library(), bytes.data(), FT_Long(bytes.size()), 0, &face) == 0)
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
