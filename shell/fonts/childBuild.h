#pragma once
// One build of the font atlas in a child process, and what the viewer learns of it. The child
// first opens each font file with FreeType as the builder will, saying which one it is busy
// with, then builds the atlas from those it could open, and hands the atlas back. Whatever ends
// the child, the viewer knows which font it was busy with. A text font that maps no glyph to
// some printable ASCII character is left out of the build at once: the labels need them all,
// and the builder itself crashes on a text font that gives it no glyph at all.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/fonts/atlasRecipe.h"
#include "shell/fonts/childProcess.h"

namespace nrender
{
// What builds the atlas in the child, once the fonts are added as the recipe adds them: the UI
// library's FreeType builder in the viewer; a test may give one that crashes or hangs.
using AtlasBuilder = bool (*)(ImFontAtlas& atlas);
bool buildWithFreeType(ImFontAtlas& atlas);

struct FontStepSettings
{
    ChildLimits limits;
    AtlasBuilder builder;
};

// What FreeType made of a font file when the child opened it as the builder does.
enum class FontOpening : uint8_t
{
    NotTried,     // no font in that place, or the child ended before it
    Opened,
    NotOpened,    // FreeType does not take it
    NoUnicodeMap, // no Unicode character map for the builder to look code points up in
    NoAscii,      // a text font whose map leaves a printable ASCII character out
};

struct ChildBuild
{
    ChildEnd end = ChildEnd::NotStarted;
    FontOpening opening[kFontPlaces] = {FontOpening::NotTried, FontOpening::NotTried};
    int openingPlace = -1; // the place whose font the child was opening when it ended, or -1
    bool building = false; // the child had begun the build
    std::string output;    // all the child wrote
    size_t imageAt = 0;    // where in it the encoded atlas lies, when the child handed one back
    size_t imageSize = 0;
};

// Starts a build of the atlas from `fonts` in a child of `group`; its index there. The bytes
// must stay where they are until the child has ended.
size_t startBuild(ChildGroup& group, const AtlasFonts& fonts, const FontStepSettings& settings);
// What the child of a build said, taken from the group once it has ended.
ChildBuild readBuild(ChildGroup& group, size_t index);
} // namespace nrender
