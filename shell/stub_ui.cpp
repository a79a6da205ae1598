// Placeholder until the settings window, themes and font loading land; deleted by them.
#include "shell/fontLoader.h"
#include "shell/imguiCustomThemes.h"
#include "shell/settings.h"
void settings() {}
void SetImGuiStyleKorvelantiumDark(ImGuiStyle&) {}
void SetImGuiStyleKorvelantiumLight(ImGuiStyle&) {}
void SetImGuiStyleMoonshine(ImGuiStyle&) {}
void SetImGuiStyleEmbraceTheDarkness(ImGuiStyle&) {}
namespace nrender
{
FontPaths findFontPaths() { return {}; }
void loadFonts(ImFontAtlas& atlas, const FontPaths&) { atlas.AddFontDefault(); }
} // namespace nrender
