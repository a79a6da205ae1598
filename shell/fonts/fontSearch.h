#pragma once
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
} // namespace nrender
