#include "shell/fonts/atlasRecipe.h"

#include <cstdio>

namespace nrender
{
namespace
{
// The atlas keeps a pointer to the glyph range, so it needs static storage.
const ImWchar icons_ranges[] = {0xE005, 0xF8FF, 0};
// The UI library's default ranges, Basic Latin and Latin-1, spelt out so that the recipe names
// every code point it takes.
const ImWchar text_ranges[] = {0x0020, 0x00FF, 0};

// Two thirds of the text size, so the icons sit on the text's line without raising it.
const FontPlaceRecipe kRecipes[kFontPlaces] = {
    {"OpenSans-Regular.ttf", "font", "using the built-in font", 17.0f, text_ranges},
    {"fontawesome-webfont.ttf", "FontAwesome font", "no icons", 11.333333f, icons_ranges},
};

void prv_addFont(ImFontAtlas& atlas, FontPlace place, const FontBytes& bytes, bool lent)
{
    const FontPlaceRecipe& recipe = recipeFor(place);
    ImFontConfig config;
    config.FontBuilderFlags = kFontBuilderFlags;
    config.FontDataOwnedByAtlas = lent; // the atlas copies what it does not take as its own
    if (place == FontPlace::Icon)
    {
        config.MergeMode = true;
        config.PixelSnapH = true;
        config.GlyphMinAdvanceX = recipe.sizePixels; // icons of one width line up in lists
    }
    // The name the library would give a font read from a file, for its metrics window.
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", recipe.fileName, double(recipe.sizePixels));
    // The text font is given no ranges, so the library takes its default ones, as the atlas
    // always has; they are the text recipe's ranges.
    atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes.data), int(bytes.size), recipe.sizePixels, &config,
                               place == FontPlace::Icon ? recipe.ranges : nullptr);
}
} // namespace

const FontPlaceRecipe& recipeFor(FontPlace place)
{
    return kRecipes[int(place)];
}

void addAtlasFonts(ImFontAtlas& atlas, const AtlasFonts& fonts, bool lent)
{
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    if (fonts[FontPlace::Text].data != nullptr)
        prv_addFont(atlas, FontPlace::Text, fonts[FontPlace::Text], lent);
    else
        atlas.AddFontDefault(); // the built-in font keeps the interface readable
    if (fonts[FontPlace::Icon].data != nullptr)
        prv_addFont(atlas, FontPlace::Icon, fonts[FontPlace::Icon], lent);
}

void addAtlasFontRecords(ImFontAtlas& atlas, bool text, bool icon)
{
    // The atlas takes no font without bytes: it is lent one byte in their place, which it copies
    // and which is let go at once.
    static const unsigned char standIn = 0;
    AtlasFonts fonts;
    if (text)
        fonts[FontPlace::Text] = {&standIn, 1};
    if (icon)
        fonts[FontPlace::Icon] = {&standIn, 1};
    addAtlasFonts(atlas, fonts);
    dropFontFiles(atlas);
}

void dropFontFiles(ImFontAtlas& atlas)
{
    for (ImFontConfig& config : atlas.ConfigData)
    {
        if (config.FontDataOwnedByAtlas)
            ImGui::MemFree(config.FontData);
        config.FontData = nullptr;
        config.FontDataSize = 0;
    }
}
} // namespace nrender
