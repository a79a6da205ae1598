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

// Adds the text font (or the built-in one in its place) and merges the icon font into it,
// printing the progress lines. Never hands the library a file it cannot use: only regular files
// are read, and each font's atlas is built first in a child process, which damaged glyph data
// may crash without taking the viewer with it.
void loadFonts(ImFontAtlas& atlas, const FontPaths& paths);
} // namespace nrender
