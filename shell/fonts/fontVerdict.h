#pragma once
// Why a font file is not used, as the console warning says it.
namespace nrender
{
enum class FontVerdict
{
    Usable,
    NotTrueType,        // another format (CFF, a web font, Type 1, a bitmap font) or no font
    NotOpened,          // a TrueType file FreeType does not open
    NoUnicodeMap,       // no Unicode character map to look the atlas's code points up in
    TextGlyphMissing,   // a text font with no glyph for a printable ASCII character
    MetricsOutOfBounds, // ascent or descent beyond the bound
    GlyphOutOfBounds,   // a glyph the atlas takes sized, placed or advancing beyond the bound
    AtlasTooLarge,      // the glyphs it gives take more of the atlas than the bound
    TooSlow,            // its build used up the child's processor time
    TooMuchMemory,      // its build asked for more memory than the child may have
    Crashed,            // its build ended the child
    EngineNotStarted,   // no child process could be made to build it
};

// The reason in a few words.
const char* fontVerdictReason(FontVerdict verdict);
} // namespace nrender
