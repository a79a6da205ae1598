// The "Settings" window's theme row: where its buttons sit, and what a click changes, when.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cfloat>
#include <string>

#include "shell/generalSettings.h"
#include "shell/iconManager.h"
#include "shell/imguiCustomThemes.h"
#include "shell/settings.h"
#include "ui/widgetProbe.h"

namespace
{
const char* const kLight = ICON_SUN " Light Theme";
const char* const kDark = ICON_MOON " Dark Theme";
const ImVec2 kWindowPos(100.0f, 50.0f);
const ImVec2 kWindowSize(400.0f, 520.0f);

// The window as the viewer starts: dark theme applied to a fresh context. The serial section
// lists the machine's own devices; it sits below the theme row, so what /dev holds moves nothing
// checked here.
class SettingsWindowTest : public testing::Test
{
protected:
    SettingsWindowTest()
    {
        SetImGuiStyleKorvelantiumDark(ImGui::GetStyle());
        // Filled shapes without their soft edge, so a frame's vertices lie on its rectangle.
        ImGui::GetStyle().AntiAliasedFill = false;
        isThemeDark = true;
        ui.frame(body);
        ui.frame(body);
    }
    ImGuiWindow* window() const { return HeadlessUi::window("Settings"); }
    float contentLeft() const { return window()->ContentRegionRect.Min.x; }

    std::optional<ImRect> button(const char* label, float x)
    {
        return probeWidget(ui, "Settings", widgetId("Settings", label), x, body);
    }

    // Width each theme button should have.
    float halfWidth() const
    {
        return (window()->ContentRegionRect.GetWidth() - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    }
    // Where to look for each widget along the row.
    float columnOf(const char* label) const
    {
        return label == kDark ? contentLeft() + halfWidth() + 14.0f : contentLeft() + 4.0f;
    }

    void clickOn(const char* label)
    {
        const std::optional<ImVec2> at = pointOn(ui, "Settings", widgetId("Settings", label), columnOf(label), body);
        ASSERT_TRUE(at) << label;
        ui.click(*at, body);
    }

    // The exact rectangle a button was drawn in: the mouse only finds it to the pixel (the library
    // rounds the mouse position), so the vertices of its frame around that spot are read back.
    ImRect drawnButton(const ImRect& found) const
    {
        const ImU32 packed = ImGui::GetColorU32(ImGuiCol_Button);
        ImRect exact(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        ImRect near = found;
        near.Expand(1.0f);
        for (const ImDrawVert& vertex : window()->DrawList->VtxBuffer)
            if (vertex.col == packed && near.Contains(vertex.pos))
                exact.Add(vertex.pos);
        return exact;
    }

    // Is any vertex of the window drawn in exactly this colour of the current style?
    bool drawsColour(const ImVec4& colour) const
    {
        const ImU32 packed = ImGui::ColorConvertFloat4ToU32(colour);
        for (const ImDrawVert& vertex : window()->DrawList->VtxBuffer)
            if (vertex.col == packed)
                return true;
        return false;
    }

    HeadlessUi ui;
    std::function<void()> body = [] {
        ImGui::SetNextWindowPos(kWindowPos);
        ImGui::SetNextWindowSize(kWindowSize);
        settings();
    };
};
} // namespace

TEST_F(SettingsWindowTest, ThemeButtonsShareTheRowWithAGapOfTen)
{
    const float w = halfWidth();
    const std::optional<ImRect> lightSpot = button(kLight, columnOf(kLight));
    const std::optional<ImRect> darkSpot = button(kDark, columnOf(kDark));
    ASSERT_TRUE(lightSpot);
    ASSERT_TRUE(darkSpot);
    ImGui::GetIO().MousePos = ImVec2(0.0f, 0.0f); // away, so both are drawn unhovered
    ui.frame(body);
    const ImRect light = drawnButton(*lightSpot);
    const ImRect dark = drawnButton(*darkSpot);

    const float tolerance = 1.0f / 1024.0f;
    EXPECT_NEAR(light.Min.x, contentLeft(), tolerance);
    EXPECT_NEAR(light.GetWidth(), w, tolerance);
    EXPECT_NEAR(dark.Min.x - light.Max.x, 10.0f, tolerance);
    EXPECT_NEAR(dark.GetWidth(), w, tolerance);
    // The pair is 5.7 wider than the row: 2w + 10 = avail - 4.3 + 10.
    EXPECT_NEAR(dark.Max.x - window()->ContentRegionRect.Max.x, 5.7f, tolerance);
    EXPECT_EQ(dark.Min.y, light.Min.y);
    EXPECT_EQ(dark.Max.y, light.Max.y);
}

// A click restyles what comes after the button in the same frame; what was drawn before it
// keeps the old style until the next frame.
TEST_F(SettingsWindowTest, LightThemeAppliesFromTheButtonOnWithinTheClickFrame)
{
    ImGuiStyle dark;
    SetImGuiStyleKorvelantiumDark(dark);
    ImGuiStyle light;
    SetImGuiStyleKorvelantiumLight(light);

    clickOn(kLight);
    EXPECT_FALSE(isThemeDark);
    EXPECT_TRUE(drawsColour(dark.Colors[ImGuiCol_WindowBg])) << "background, drawn before the click";
    EXPECT_TRUE(drawsColour(dark.Colors[ImGuiCol_Header])) << "\"General Settings\", drawn before";
    EXPECT_TRUE(drawsColour(light.Colors[ImGuiCol_Header])) << "\"Serial Communication Settings\", drawn after";
    EXPECT_TRUE(drawsColour(light.Colors[ImGuiCol_Button])) << "the dark-theme button, drawn after";

    ui.frame(body);
    EXPECT_TRUE(drawsColour(light.Colors[ImGuiCol_WindowBg]));
    EXPECT_FALSE(drawsColour(dark.Colors[ImGuiCol_WindowBg]));
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 1.0f);
}

TEST_F(SettingsWindowTest, FlagNamesTheThemeAppliedLast)
{
    auto styleBytes = [] {
        const ImGuiStyle& s = ImGui::GetStyle();
        return std::string(reinterpret_cast<const char*>(s.Colors), sizeof s.Colors) +
               std::string(reinterpret_cast<const char*>(&s.ItemSpacing), sizeof s.ItemSpacing);
    };
    const std::string startUp = styleBytes();
    EXPECT_TRUE(isThemeDarkSelected());

    clickOn(kDark); // the theme in force: nothing changes
    EXPECT_TRUE(isThemeDarkSelected());
    EXPECT_EQ(styleBytes(), startUp);

    clickOn(kLight);
    EXPECT_FALSE(isThemeDarkSelected());
    const std::string lightStyle = styleBytes();
    clickOn(kLight);
    EXPECT_FALSE(isThemeDarkSelected());
    EXPECT_EQ(styleBytes(), lightStyle);

    clickOn(kDark);
    EXPECT_TRUE(isThemeDarkSelected());
}

TEST_F(SettingsWindowTest, ClosedGeneralHeaderHidesTheThemeRow)
{
    clickOn("General Settings");
    ShownText shown;
    ui.frame(shown.around(body));
    EXPECT_TRUE(shown.has("### General Settings ###"));
    EXPECT_FALSE(shown.has("Application Theme:"));
    EXPECT_FALSE(button(kLight, columnOf(kLight)));
    EXPECT_TRUE(shown.has("### Serial Communication Settings ###"));
}
