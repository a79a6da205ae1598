/*
 * Gives each FontVerdict the short phrase the start-up warning puts in parentheses after a refused
 * font's path; every enumerator has its own case that returns, so only a value outside them
 * reaches the end.
 */
#include "shell/fonts/fontVerdict.h"

namespace nrender
{
const char* fontVerdictReason(FontVerdict verdict)
{
    switch (verdict)
    {
    case FontVerdict::Usable:
        return "usable";
    case FontVerdict::NotTrueType:
        return "not TrueType";
    case FontVerdict::NotOpened:
        return "not a font";
    case FontVerdict::NoUnicodeMap:
        return "no Unicode character map";
    case FontVerdict::TextGlyphMissing:
        return "printable ASCII glyphs missing";
    case FontVerdict::MetricsOutOfBounds:
        return "line metrics out of bounds";
    case FontVerdict::GlyphOutOfBounds:
        return "a glyph too large or misplaced";
    case FontVerdict::AtlasTooLarge:
        return "glyphs too large in all for the atlas";
    case FontVerdict::TooSlow:
        return "too slow to build";
    case FontVerdict::TooMuchMemory:
        return "needs too much memory";
    case FontVerdict::Crashed:
        return "crashed the font engine";
    case FontVerdict::EngineNotStarted:
        return "font engine not started";
    }
    // Reached only by a value that names no enumerator, such as one cast from an integer.
    return "unknown";
}
} // namespace nrender
