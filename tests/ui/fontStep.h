#pragma once
// The font step of start-up as the viewer runs it, from the working directory: the fonts search,
// the load (with the atlas built in a child) and the first frames drawn with the atlas, with
// what a test checks of the result.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "shell/fonts/fontLoader.h"

namespace fontstep
{
constexpr ImWchar kSunIcon = 0xF185;

struct Outcome
{
    std::vector<std::string> lines;
    float fontSize = 0.0f; // 17 for the text font, 13 for the built-in one
    bool hasIcons = false;
    bool fontBytesKept = false; // a font file's bytes still held once the atlas is built
    int fontCount = 0;
    bool hasPrintableAscii = false; // every label character has a glyph of its own
    float largestGlyph = 0.0f;      // the widest or tallest of them and of the icons, in pixels
    int vertices = 0;               // drawn once the first window shows
};

inline std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The viewer's first frames with the atlas: a window with a label and an icon. The UI library
// stops the process in the first when the atlas holds no usable font; a new window shows from
// the second on.
inline int drawFirstFrames(ImFontAtlas& atlas)
{
    ImGuiContext* context = ImGui::CreateContext(&atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1024.0f, 720.0f);
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 2; ++frame)
    {
        ImGui::NewFrame();
        ImGui::Begin("Settings");
        ImGui::TextUnformatted("Open COM Port \xef\x86\x85"); // the sun icon, U+F185
        ImGui::End();
        ImGui::Render();
    }
    const int vertices = ImGui::GetDrawData()->TotalVtxCount;
    ImGui::DestroyContext(context);
    return vertices;
}

// Searches, loads and builds the atlas as start-up does, then draws the first frames; neither
// may abort.
inline Outcome searchAndLoad(const nrender::FontStepSettings& settings = nrender::viewerFontStep())
{
    Outcome outcome;
    ImFontAtlas atlas;
    testing::internal::CaptureStdout();
    nrender::loadFonts(atlas, nrender::findFontPaths(), settings);
    outcome.lines = splitLines(testing::internal::GetCapturedStdout());
    for (const ImFontConfig& config : atlas.ConfigData)
        outcome.fontBytesKept = outcome.fontBytesKept || config.FontData != nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_NE(pixels, nullptr);
    outcome.fontCount = atlas.Fonts.Size;
    if (atlas.Fonts.Size > 0)
    {
        const ImFont& font = *atlas.Fonts[0];
        outcome.fontSize = font.FontSize;
        outcome.hasIcons = font.FindGlyphNoFallback(kSunIcon) != nullptr;
        outcome.hasPrintableAscii = true;
        for (ImWchar c = 0x21; c <= 0x7E; ++c)
            outcome.hasPrintableAscii = outcome.hasPrintableAscii && font.FindGlyphNoFallback(c) != nullptr;
        for (const ImFontGlyph& glyph : font.Glyphs)
            outcome.largestGlyph = std::max({outcome.largestGlyph, glyph.X1 - glyph.X0, glyph.Y1 - glyph.Y0});
    }
    outcome.vertices = drawFirstFrames(atlas);
    return outcome;
}

// What holds for every start-up, whichever fonts it ended with: one font (the icons merge), no
// font file kept, readable labels, nothing drawn larger than two lines, and a frame drawn.
inline void expectSoundAtlas(const Outcome& outcome)
{
    EXPECT_EQ(outcome.fontCount, 1);
    EXPECT_FALSE(outcome.fontBytesKept);
    EXPECT_TRUE(outcome.hasPrintableAscii);
    EXPECT_LE(outcome.largestGlyph, 2.0f * outcome.fontSize);
    EXPECT_GT(outcome.vertices, 0);
}
} // namespace fontstep
