#pragma once
// What a font must give the atlas to be used, judged on the atlas built from it: the glyphs it
// gave, where they sit and what they take. Only what a user would see is judged, and only over
// the glyphs the atlas takes, so a font whose widest glyph lies outside the ranges is not
// refused for it.
#include <cstdint>

#include "shell/fonts/atlasImage.h"
#include "shell/fonts/atlasRecipe.h"
#include "shell/fonts/fontVerdict.h"

namespace nrender
{
// Every size, bearing and advance, and the line's ascent and descent, is held to this many times
// the pixel size of the font's place. Real fonts stay within about one and a half; beyond it a
// label would spill over the lines around it.
constexpr int kFontExtentPerPixel = 4;

// Atlas pixels the glyphs of one place may take, each with the builder's padding. Every atlas
// pixel costs the viewer about 10 bytes once the UI library and OpenGL hold their copies of
// the texture; the packaged fonts take 14,000 (Open Sans) and 87,000 (Font Awesome).
constexpr uint64_t kMaxAtlasPixels = uint64_t(1) << 20;

// The verdict on the font in `place`, from the atlas image of a build it took part in.
FontVerdict judgeFontPlace(const AtlasImage& image, FontPlace place);
} // namespace nrender
