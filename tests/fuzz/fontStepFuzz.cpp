// Arbitrary bytes in one font's place through the font step of start-up, then the atlas build
// and the first frames drawn with it. The first byte picks the place (even: the text font, odd:
// the icon font); the rest is the file. The other place holds the packaged font.
#include <imgui.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <streambuf>
#include <string>

#include "firstFrames.h"
#include "shell/fonts/fontLoader.h"

namespace
{
const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
const char* const kFontAwesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Swallows the progress lines the loader prints on every run.
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
};

// The file in the font's place: a file in memory, reached by a path as the loader reads fonts.
std::string prv_placeFile(const uint8_t* data, size_t size)
{
    static const int file = memfd_create("font", MFD_CLOEXEC);
    if (file < 0 || ftruncate(file, 0) != 0 || pwrite(file, data, size, 0) != ssize_t(size))
        __builtin_trap();
    return "/proc/self/fd/" + std::to_string(file);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static NullBuffer sink;
    std::cout.rdbuf(&sink);
    const std::string placed = prv_placeFile(data + 1, size - 1);
    const bool textPlace = data[0] % 2 == 0;
    const nrender::FontPaths paths = {textPlace ? placed : kOpenSans, textPlace ? kFontAwesome : placed};

    ImFontAtlas* atlas = IM_NEW(ImFontAtlas)();
    nrender::loadFonts(*atlas, paths);
    drawFirstFrames(startFirstFrames(atlas));
    IM_DELETE(atlas);
    return 0;
}
