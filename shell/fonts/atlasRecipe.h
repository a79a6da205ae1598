#pragma once
// How the viewer's font atlas is made: which font goes where, at which size, over which glyph
// ranges and with which builder settings. The child process that builds the atlas, the viewer
// that adopts it and any build made to compare with it all follow this one recipe.
#include <imgui.h>
#include <imgui_freetype.h>

#include <cstddef>

namespace nrender
{
// The two places a font file can take. The icons merge into whatever font holds the text place,
// the built-in one when no text font is used.
enum class FontPlace
{
    Text,
    Icon,
};
constexpr int kFontPlaces = 2;

struct FontPlaceRecipe
{
    const char* fileName; // in the fonts directory
    const char* kind;     // as the progress lines name it
    const char* fallback; // what takes the font's place when it cannot be used, as the warning says
    float sizePixels;
    const ImWchar* ranges; // never null: the code points the atlas takes from the font
};
const FontPlaceRecipe& recipeFor(FontPlace place);

// No font's own hinting program runs: FreeType's auto-hinter fits every glyph to the pixel grid
// instead, so a font's program can neither stall the build nor move its glyphs about.
constexpr unsigned int kFontBuilderFlags = ImGuiFreeTypeBuilderFlags_ForceAutoHint;

struct FontBytes
{
    const unsigned char* data = nullptr; // null: no font in this place
    size_t size = 0;
};

// The font files of one atlas, by place.
struct AtlasFonts
{
    FontBytes bytes[kFontPlaces];
    const FontBytes& operator[](FontPlace place) const { return bytes[int(place)]; }
    FontBytes& operator[](FontPlace place) { return bytes[int(place)]; }
};

// Adds the fonts to an empty atlas, the built-in font where no text font is given, and sets the
// FreeType builder. Builds nothing. The atlas copies the bytes it is given, unless they are
// `lent`: then it reads them where they lie and must never be destroyed or cleared, since it
// would free them as its own.
void addAtlasFonts(ImFontAtlas& atlas, const AtlasFonts& fonts, bool lent = false);

// The same without the font files: the configuration records an atlas built elsewhere from
// those fonts is adopted into, holding no bytes. Builds nothing.
void addAtlasFontRecords(ImFontAtlas& atlas, bool text, bool icon);

// Lets go of the copies of the font files the atlas holds; the configuration they were added
// with stays, for the UI library's metrics window.
void dropFontFiles(ImFontAtlas& atlas);
} // namespace nrender
