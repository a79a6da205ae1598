// The atlas image a child hands back, as a child that FreeType's bugs had turned could spoil it:
// a sound image of the packaged fonts, cut to a length and overwritten at places the input
// picks. The viewer refuses it, or adopts it when its rules pass it and draws with it; it never
// crashes, whatever the image says.
#include <imgui.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "firstFrames.h"
#include "shell/fonts/atlasImage.h"
#include "shell/fonts/atlasRecipe.h"
#include "shell/fonts/atlasRules.h"

namespace
{
std::vector<unsigned char> prv_read(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The image a sound child makes of the packaged fonts.
std::string prv_soundImage()
{
    const std::vector<unsigned char> text = prv_read("/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf");
    const std::vector<unsigned char> icon = prv_read("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf");
    nrender::AtlasFonts fonts;
    fonts[nrender::FontPlace::Text] = {text.data(), text.size()};
    fonts[nrender::FontPlace::Icon] = {icon.data(), icon.size()};
    ImFontAtlas atlas;
    nrender::addAtlasFonts(atlas, fonts);
    if (!atlas.Build())
        __builtin_trap();
    std::string image;
    nrender::encodeAtlasImage(atlas, image);
    return image;
}

uint32_t prv_u32(const uint8_t* data)
{
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string sound = prv_soundImage();
    if (size < 4)
        return 0;
    // The first four bytes cut the image (or let it run on past its end); every five after them
    // put a byte at an offset.
    std::string image = sound;
    image.resize(prv_u32(data) % (sound.size() + 64), '\0');
    for (size_t at = 4; at + 5 <= size && !image.empty(); at += 5)
        image[prv_u32(data + at) % image.size()] = char(data[at + 4]);

    nrender::AtlasImage decoded;
    if (!nrender::decodeAtlasImage(image.data(), image.size(), 2, decoded) ||
        nrender::judgeFontPlace(decoded, nrender::FontPlace::Text) != nrender::FontVerdict::Usable ||
        nrender::judgeFontPlace(decoded, nrender::FontPlace::Icon) != nrender::FontVerdict::Usable)
        return 0;
    ImFontAtlas atlas;
    nrender::addAtlasFontRecords(atlas, true, true);
    nrender::adoptAtlasImage(decoded, atlas);
    drawFirstFrames(startFirstFrames(&atlas));
    return 0;
}
