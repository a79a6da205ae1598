#pragma once
// Whether the font atlas can take a font file, asked of the engine that will build it. The
// file's own directories are read first, then FreeType opens it, scales it and loads and
// renders every glyph the atlas would take, with the builder's own settings. What the font may
// ask of FreeType is bounded throughout: its format and character maps before FreeType opens
// it, its composite glyphs before any glyph loads whole, each glyph's points before it is
// hinted or drawn, and the memory and processor time of it all. A font that passes builds in
// about the time its check took, each glyph within four times the pixel size of its place; it
// may still draw wrong glyphs, if its outlines are damaged but within bounds.
#include <imgui.h>
#include <imgui_freetype.h>

#include <cstdint>
#include <vector>

namespace nrender
{
enum class FontCheck
{
    Usable,
    NotOpened,          // a TrueType file that FreeType does not open
    NotTrueType,        // another format (CFF, a web font, Type 1, a bitmap font) or no font
    CharMapsTooLarge,   // character maps that would take FreeType too long to open
    OwnHinting,         // a font FreeType always hints with its own program, whatever is asked
    NoUnicodeMap,       // no Unicode character map to look the atlas's code points up in
    SizeRefused,        // the font cannot be scaled to the requested size
    MetricsOutOfBounds, // ascender, descender, line height or widest advance beyond the bound
    CompositeTooDeep,   // a composite glyph nests deeper than the bound, or contains itself
    CompositeTooLarge,  // a composite glyph expands to more components than the bound
    GlyphTooComplex,    // a glyph the atlas takes has more points than the bound
    GlyphOutOfBounds,   // a glyph's bitmap size, bearing or advance beyond the bound
    AtlasTooLarge,      // the glyphs together would take more of the atlas than the bound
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

// Points of one glyph the atlas takes. The check reads the clock between glyphs, and hinting
// and drawing a glyph costs time in proportion to its points: 2000 crossing each other over
// the whole bound take FreeType about 0.1 s to draw. Debian's TrueType fonts have at most 1273
// (Noto Sans Egyptian Hieroglyphs; DejaVu Sans 852, Font Awesome 537, Open Sans 138).
constexpr uint64_t kMaxGlyphPoints = 2048;

// Atlas pixels the glyphs of one font may take, each with the builder's padding: the packaged
// fonts take 14,143 (Open Sans) and 87,219 (Font Awesome), and no Debian TrueType font more
// than 31,000 as text. Every atlas pixel costs the viewer about 13 bytes as it builds the
// atlas and hands it to OpenGL.
constexpr uint64_t kMaxAtlasPixels = uint64_t(1) << 20;

// Processor time the check may spend on one font, from before FreeType sees the bytes. The
// packaged fonts take about 2 ms (Open Sans) and 12 ms (Font Awesome), Debian's other TrueType
// fonts at most 25 ms; a font that needs more is one made to stall start-up, since the atlas
// build spends about as long again on it.
constexpr double kFontCheckSeconds = 0.5;

FontCheck checkFont(const std::vector<unsigned char>& bytes, const FontUse& use);
} // namespace nrender
