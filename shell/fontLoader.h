#pragma once
#include <imgui.h>
#include <string>

namespace nrender
{
struct FontPaths
{
    std::string text; // .../OpenSans-Regular.ttf
    std::string icon; // .../fontawesome-webfont.ttf
};

// Searches the fonts directory from the working directory and prints the progress line
// ("Found fonts directory: ..." or the warning). Never throws, never ends the process.
FontPaths findFontPaths();

// Adds the text font (or the built-in one in its place), merges the icon font into it and
// builds the atlas with FreeType, printing the progress lines; the font files' bytes are let go
// once the atlas holds the glyphs. Never hands the atlas a file it cannot use: only regular
// files are opened, and each font is checked with FreeType, drawn as the build will draw it,
// before the atlas gets it.
void loadFonts(ImFontAtlas& atlas, const FontPaths& paths);
} // namespace nrender
