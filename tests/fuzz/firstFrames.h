#pragma once
// What the fuzz targets of the font step draw with the atlas they end with: the viewer's first
// frames, a new window showing from its second frame on, with every label character, a few
// icons, a tab, a thick line and text cut short at the window's edge.
#include <imgui.h>

// A UI context on `atlas`, sized as the viewer's window, with the atlas's texture made.
inline ImGuiContext* startFirstFrames(ImFontAtlas* atlas)
{
    ImGuiContext* context = ImGui::CreateContext(atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1024.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    return context;
}

inline void drawFirstFrames(ImGuiContext* context)
{
    for (int frame = 0; frame < 2; ++frame)
    {
        ImGui::NewFrame();
        ImGui::Begin("Settings");
        ImGui::TextUnformatted(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                               "abcdefghijklmnopqrstuvwxyz{|}~\t\xc3\xbf");
        ImGui::TextUnformatted("\xef\x86\x85 \xef\x86\x86 \xee\x80\x85 \xef\xa3\xbf"); // U+F185 U+F186 U+E005 U+F8FF
        ImGui::GetWindowDrawList()->AddLine(ImVec2(10, 10), ImVec2(200, 40), IM_COL32_WHITE, 3.0f);
        ImGui::End();
        ImGui::GetForegroundDrawList()->AddText(ImVec2(1000, 0), IM_COL32_WHITE, "a label cut short at the edge");
        ImGui::Render();
    }
    ImGui::DestroyContext(context);
}
