#include "shell/generalSettings.h"

#include <imgui.h>

#include "shell/iconManager.h"
#include "shell/imguiCustomThemes.h"

bool isThemeDark = true;

// The theme row: two half-width buttons side by side. A click applies its theme at once, so
// every widget drawn after it in this frame already uses the new style.
void prv_themeSelection()
{
    // Measured before the row is drawn; the 10-unit gap between the buttons is not the item
    // spacing, so the pair may reach a little into the window's right padding.
    const float avail = ImGui::GetContentRegionAvail().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float width = (avail - spacing) * 0.5f;
    ImGuiStyle& style = ImGui::GetStyle();

    ImGui::Text("Application Theme: ");
    ImGui::BeginGroup();
    if (ImGui::Button(ICON_SUN " Light Theme", ImVec2(width, 0.0f)))
    {
        SetImGuiStyleKorvelantiumLight(style);
        isThemeDark = false;
        style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    }
    ImGui::SameLine(0.0f, 10.0f);
    if (ImGui::Button(ICON_MOON " Dark Theme", ImVec2(width, 0.0f)))
    {
        SetImGuiStyleKorvelantiumDark(style);
        isThemeDark = true;
        style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    }
    ImGui::EndGroup();
}

void generalSettings()
{
    if (ImGui::CollapsingHeader("General Settings", ImGuiTreeNodeFlags_DefaultOpen))
        prv_themeSelection();
}

bool isThemeDarkSelected()
{
    return isThemeDark;
}
