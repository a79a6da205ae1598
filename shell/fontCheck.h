#pragma once
// Whether the font atlas can take a font file, asked of the engine that will build it: FreeType
// opens the bytes, scales them and loads every glyph the atlas would take, with the builder's
// own settings, and each glyph is measured as it will render. Before any glyph is loaded whole, the check bounds what the font may
// ask of FreeType: its format, its composite glyphs, the memory and the time the engine spends
// on it. A font that passes builds without crashing, stalling or drawing outside its line; it
// may still draw wrong glyphs, if its outlines are damaged but within bounds.
#include <imgui.h>
#include <imgui_freetype.h>

#include <vector>

namespace nrender
{
enum class FontCheck
{
    Usable,
    NotOpened,          // FreeType does not read the bytes as a font
    NotTrueType,        // another format: CFF, Type 1, a bitmap font
    OwnHinting,         // a font FreeType always hints with its own program, whatever is asked
    NoUnicodeMap,       // no Unicode character map to look the atlas's code points up in
    SizeRefused,        // the font cannot be scaled to the requested size
    MetricsOutOfBounds, // ascender, descender, line height or widest advance beyond the bound
    CompositeTooDeep,   // a composite glyph nests deeper than the bound, or contains itself
    CompositeTooLarge,  // a composite glyph expands to more components than the bound
    GlyphOutOfBounds,   // a glyph's bitmap size, bearing or advance beyond the bound
    TextGlyphMissing,   // a text font with no loadable glyph for a printable ASCII character
    TooMuchMemory,      // FreeType asked for more memory than the check's budget
    TooSlow,            // the check took more processor time than its bound
};

// The reason in a few words, as the console warning gives it.
const char* fontCheckReason(FontCheck verdict);

// How the atlas will use the font: the same size and ranges its configuration gives.
struct FontUse
{
    float sizePixels;
    const ImWchar* ranges; // pairs of first and last code point, ended by 0; never null
    bool carriesText;      // labels are drawn in it: printable ASCII must all be there
};

// The atlas builder's flags for every font. No font's own hinting program ever runs: a glyph's
// program may take minutes (the engine caps the number of instructions, but one instruction
// may walk every point of the glyph). FreeType's auto-hinter fits the outlines to the pixel
// grid in its place, which keeps labels as crisp as the fonts' own programs did.
constexpr unsigned int kFontBuilderFlags = ImGuiFreeTypeBuilderFlags_ForceAutoHint;

// Every size, bearing and advance is held to this many times the pixel size. Real fonts stay
// within about one and a half; a damaged one can ask for glyphs thousands of pixels across,
// which the builder's glyph buffers and texture packing do not expect.
constexpr int kFontExtentPerPixel = 4;

// Processor time the check may spend on one font. The packaged fonts take 2 ms (Open Sans)
// and 11 ms (Font Awesome), and up to 70 ms in a sanitizer build; a font that needs more is one made to stall
// start-up, since the atlas build would spend as long again on it.
constexpr double kFontCheckSeconds = 0.5;

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use);
} // namespace nrender
