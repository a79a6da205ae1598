/*
 * Fills an ImGuiStyle record with one of four presets: the product's dark and light themes,
 * Moonshine and Embrace the Darkness. The first three share one helper that writes their sizes,
 * then each sets its own colour slots; Embrace the Darkness writes its sizes and colours itself.
 * The settings window passes ImGui::GetStyle(), so a preset shows from the next widget drawn. The
 * dark and light themes write the same eighteen colour slots, the light one adding the empty dock
 * background, so the slots neither writes come from whatever preset ran before them.
 */
#include "shell/imguiCustomThemes.h"

// Each preset only stores constants: it never reads the record, so applying it twice equals
// applying it once, and whatever it leaves out keeps the value it had (at start-up the
// library's own sizes and dark colours).

namespace
{
// Colour from 8-bit channels, as the palettes were picked.
ImVec4 prv_rgb(int r, int g, int b, int a = 255)
{
    // Divides each 0–255 channel by 255 and defaults alpha to opaque: prv_rgb(40, 43, 49) gives
    // about (0.157, 0.169, 0.192, 1.0), and an alpha of 128 about 0.502.
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Sizes shared by the product themes and Moonshine; the dark and light themes differ only in
// the disabled alpha and the border sizes.
void prv_productSizes(ImGuiStyle& style, float disabledAlpha, float borderSize, float frameRounding)
{
    // The size fields are written on each call, but not TouchExtraPadding or LogSliderDeadzone, so
    // after Embrace the Darkness those two keep the values it set.
    style.Alpha = 1.0f;
    // The light theme passes 0.6, dimming disabled widgets to 60% of their alpha; the dark theme
    // and Moonshine pass 1.0, which leaves them at full alpha.
    style.DisabledAlpha = disabledAlpha;
    style.WindowPadding = ImVec2(12.0f, 12.0f);
    style.WindowRounding = 11.5f;
    // One borderSize goes to window, frame and tab borders alike: 0 in dark and Moonshine removes
    // all three outlines, 1 in light draws them; child and popup borders stay at 1 in every case.
    style.WindowBorderSize = borderSize;
    style.WindowMinSize = ImVec2(20.0f, 20.0f);
    style.WindowTitleAlign = ImVec2(0.5f, 0.5f);
    style.WindowMenuButtonPosition = ImGuiDir_Right;
    style.ChildRounding = 0.0f;
    style.ChildBorderSize = 1.0f;
    style.PopupRounding = 0.0f;
    style.PopupBorderSize = 1.0f;
    // 20 across and 3.4 down: buttons and input boxes get wide side margins around their label but
    // stay low.
    style.FramePadding = ImVec2(20.0f, 3.4f);
    style.FrameRounding = frameRounding;
    style.FrameBorderSize = borderSize;
    style.ItemSpacing = ImVec2(4.3f, 5.5f);
    style.ItemInnerSpacing = ImVec2(7.1f, 1.8f);
    style.CellPadding = ImVec2(12.1f, 9.2f);
    // With 0, tree nodes and indents do not shift their contents right, so nested items line up
    // with their parent.
    style.IndentSpacing = 0.0f;
    style.ColumnsMinSpacing = 4.9f;
    style.ScrollbarSize = 11.6f;
    // The draw code limits rounding to what the shape's size allows, so 15.9 here and 20 for grabs
    // give fully rounded ends rather than larger shapes.
    style.ScrollbarRounding = 15.9f;
    style.GrabMinSize = 3.7f;
    style.GrabRounding = 20.0f;
    style.TabRounding = 0.0f;
    style.TabBorderSize = borderSize;
    // 0 lets a closable tab show its close button however narrow the tab is.
    style.TabMinWidthForCloseButton = 0.0f;
    style.ColorButtonPosition = ImGuiDir_Right;
    style.ButtonTextAlign = ImVec2(0.5f, 0.5f);
    style.SelectableTextAlign = ImVec2(0.0f, 0.0f);
}
} // namespace

void SetImGuiStyleKorvelantiumDark(ImGuiStyle& style)
{
    // No borders, disabled widgets at full alpha, a slight 1.5 frame rounding.
    prv_productSizes(style, 1.0f, 0.0f, 1.5f);

    // ButtonActive, FrameBgActive, Border, the scrollbar, plot and table colours are among the
    // slots left out here.
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    // The same blue-grey Moonshine uses for disabled text, and the title bars and hovered frames
    // below match Moonshine's too.
    colors[ImGuiCol_TextDisabled] = prv_rgb(70, 81, 115);
    colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.1f, 0.1f, 1.0f);
    colors[ImGuiCol_PopupBg] = ImVec4(0.1f, 0.1f, 0.1f, 1.0f);
    colors[ImGuiCol_FrameBg] = ImVec4(0.2f, 0.2f, 0.2f, 1.0f);
    colors[ImGuiCol_FrameBgHovered] = prv_rgb(40, 43, 49);
    colors[ImGuiCol_TitleBg] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_TitleBgActive] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_Button] = ImVec4(0.2f, 0.2f, 0.2f, 1.0f);
    colors[ImGuiCol_ButtonHovered] = ImVec4(0.3f, 0.3f, 0.3f, 1.0f);
    colors[ImGuiCol_Header] = ImVec4(0.15f, 0.15f, 0.15f, 1.0f);
    colors[ImGuiCol_HeaderHovered] = ImVec4(0.25f, 0.25f, 0.25f, 1.0f);
    colors[ImGuiCol_HeaderActive] = ImVec4(0.5f, 0.5f, 0.5f, 1.0f);
    colors[ImGuiCol_Tab] = ImVec4(0.1f, 0.1f, 0.1f, 1.0f);
    colors[ImGuiCol_TabHovered] = ImVec4(0.22f, 0.22f, 0.22f, 1.0f);
    // White at 20% alpha: the active tab shows as a lighter tint of whatever lies behind it rather
    // than as a fixed colour.
    colors[ImGuiCol_TabActive] = ImVec4(0.7f, 0.7f, 0.7f, 0.2f);
    colors[ImGuiCol_TabUnfocused] = ImVec4(0.22f, 0.22f, 0.22f, 1.0f);
    // At 0.22 alpha the selected tab of an unfocused window is nearly see-through.
    colors[ImGuiCol_TabUnfocusedActive] = ImVec4(0.22f, 0.22f, 0.22f, 0.22f);
}

void SetImGuiStyleKorvelantiumLight(ImGuiStyle& style)
{
    // Disabled widgets at 60% alpha and 1-unit window, frame and tab borders.
    prv_productSizes(style, 0.6f, 1.0f, 1.5f);

    ImVec4* colors = style.Colors;
    colors[ImGuiCol_Text] = ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_TextDisabled] = ImVec4(0.6f, 0.6f, 0.6f, 1.0f);
    colors[ImGuiCol_WindowBg] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    colors[ImGuiCol_PopupBg] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    // Frames are as white as the window, so the 1-unit frame border is what outlines an input box
    // against it.
    colors[ImGuiCol_FrameBg] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    colors[ImGuiCol_FrameBgHovered] = ImVec4(0.98f, 0.98f, 0.98f, 1.0f);
    colors[ImGuiCol_TitleBg] = ImVec4(0.94f, 0.94f, 0.94f, 1.0f);
    // The focused window's title bar is the darker one, 0.88 against 0.94.
    colors[ImGuiCol_TitleBgActive] = ImVec4(0.88f, 0.88f, 0.88f, 1.0f);
    colors[ImGuiCol_Button] = ImVec4(0.93f, 0.93f, 0.93f, 1.0f);
    colors[ImGuiCol_ButtonHovered] = ImVec4(0.84f, 0.84f, 0.84f, 1.0f);
    colors[ImGuiCol_Header] = ImVec4(0.92f, 0.92f, 0.92f, 1.0f);
    colors[ImGuiCol_HeaderHovered] = ImVec4(0.84f, 0.84f, 0.84f, 1.0f);
    colors[ImGuiCol_HeaderActive] = ImVec4(0.76f, 0.76f, 0.76f, 1.0f);
    colors[ImGuiCol_Tab] = ImVec4(0.92f, 0.92f, 0.92f, 1.0f);
    colors[ImGuiCol_TabHovered] = ImVec4(0.84f, 0.84f, 0.84f, 1.0f);
    // Opaque here, where the dark theme's active tab is translucent.
    colors[ImGuiCol_TabActive] = ImVec4(0.88f, 0.88f, 0.88f, 1.0f);
    colors[ImGuiCol_TabUnfocused] = ImVec4(0.96f, 0.96f, 0.96f, 1.0f);
    colors[ImGuiCol_TabUnfocusedActive] = ImVec4(0.92f, 0.92f, 0.92f, 1.0f);
#ifdef IMGUI_HAS_DOCK
    // Not written back by the dark theme: an empty dock node stays white after a return to it.
    colors[ImGuiCol_DockingEmptyBg] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
#endif
}

void SetImGuiStyleMoonshine(ImGuiStyle& style)
{
    // Same sizes and borders as the dark theme, but a frame rounding of 11.9 gives buttons and
    // fields strongly rounded ends.
    prv_productSizes(style, 1.0f, 0.0f, 11.9f);

    // Blue-grey surfaces with a pale yellow-green accent.
    ImVec4* colors = style.Colors;
    // Writes far more slots than the product themes, among them borders, scrollbars, plots, tables
    // and navigation, so those keep Moonshine's values when the dark or light theme is applied
    // after it.
    colors[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    colors[ImGuiCol_TextDisabled] = prv_rgb(70, 81, 115);
    colors[ImGuiCol_WindowBg] = prv_rgb(20, 22, 26);
    colors[ImGuiCol_ChildBg] = prv_rgb(24, 27, 33);
    colors[ImGuiCol_PopupBg] = prv_rgb(20, 22, 26);
    colors[ImGuiCol_Border] = prv_rgb(40, 43, 49);
    // Alpha 0 hides the border shadow whatever its colour.
    colors[ImGuiCol_BorderShadow] = prv_rgb(8, 9, 12, 0);
    colors[ImGuiCol_FrameBg] = prv_rgb(30, 34, 42);
    colors[ImGuiCol_FrameBgHovered] = prv_rgb(40, 43, 49);
    colors[ImGuiCol_FrameBgActive] = prv_rgb(40, 43, 49);
    colors[ImGuiCol_TitleBg] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_TitleBgActive] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_TitleBgCollapsed] = prv_rgb(20, 22, 26);
    colors[ImGuiCol_MenuBarBg] = prv_rgb(26, 29, 36);
    colors[ImGuiCol_ScrollbarBg] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_ScrollbarGrab] = prv_rgb(52, 58, 72);
    colors[ImGuiCol_ScrollbarGrabHovered] = prv_rgb(66, 73, 90);
    colors[ImGuiCol_ScrollbarGrabActive] = prv_rgb(84, 93, 114);
    // This accent recurs for the hovered resize grip, the hovered histogram and the navigation
    // highlight, so changing it means changing each of them.
    colors[ImGuiCol_CheckMark] = prv_rgb(248, 255, 127);
    colors[ImGuiCol_SliderGrab] = prv_rgb(196, 204, 110);
    colors[ImGuiCol_SliderGrabActive] = prv_rgb(232, 240, 122);
    colors[ImGuiCol_Button] = prv_rgb(34, 38, 47);
    colors[ImGuiCol_ButtonHovered] = prv_rgb(48, 54, 67);
    colors[ImGuiCol_ButtonActive] = prv_rgb(62, 69, 86);
    colors[ImGuiCol_Header] = prv_rgb(30, 34, 42);
    colors[ImGuiCol_HeaderHovered] = prv_rgb(44, 49, 61);
    colors[ImGuiCol_HeaderActive] = prv_rgb(58, 65, 80);
    colors[ImGuiCol_Separator] = prv_rgb(46, 51, 62);
    colors[ImGuiCol_SeparatorHovered] = prv_rgb(90, 98, 118);
    colors[ImGuiCol_SeparatorActive] = prv_rgb(120, 130, 152);
    // An alpha of 160 is about 63%, so the resize grip blends with the window corner it sits on.
    colors[ImGuiCol_ResizeGrip] = prv_rgb(46, 51, 62, 160);
    colors[ImGuiCol_ResizeGripHovered] = prv_rgb(248, 255, 127);
    colors[ImGuiCol_ResizeGripActive] = prv_rgb(214, 224, 116);
    colors[ImGuiCol_Tab] = prv_rgb(20, 22, 26);
    colors[ImGuiCol_TabHovered] = prv_rgb(48, 54, 67);
    colors[ImGuiCol_TabActive] = prv_rgb(36, 40, 50);
    colors[ImGuiCol_TabUnfocused] = prv_rgb(20, 22, 26);
    colors[ImGuiCol_TabUnfocusedActive] = prv_rgb(30, 34, 42);
    colors[ImGuiCol_PlotLines] = prv_rgb(150, 160, 184);
    colors[ImGuiCol_PlotLinesHovered] = prv_rgb(10, 250, 250);
    colors[ImGuiCol_PlotHistogram] = prv_rgb(196, 204, 110);
    colors[ImGuiCol_PlotHistogramHovered] = prv_rgb(248, 255, 127);
    colors[ImGuiCol_TableHeaderBg] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_TableBorderStrong] = prv_rgb(12, 14, 18);
    colors[ImGuiCol_TableBorderLight] = prv_rgb(34, 38, 47);
    // Plain rows stay clear while alternate rows get white at 10/255, about 4%, a faint
    // lightening.
    colors[ImGuiCol_TableRowBg] = prv_rgb(20, 22, 26, 0);
    colors[ImGuiCol_TableRowBgAlt] = prv_rgb(255, 255, 255, 10);
    colors[ImGuiCol_TextSelectedBg] = prv_rgb(84, 93, 114, 180);
    colors[ImGuiCol_DragDropTarget] = prv_rgb(127, 131, 255);
    colors[ImGuiCol_NavHighlight] = prv_rgb(248, 255, 127);
    colors[ImGuiCol_NavWindowingHighlight] = prv_rgb(127, 131, 255);
    // 128/255, about 50%, so the windows behind the window switcher or a modal stay visible but
    // dimmed.
    colors[ImGuiCol_NavWindowingDimBg] = prv_rgb(50, 45, 139, 128);
    colors[ImGuiCol_ModalWindowDimBg] = prv_rgb(50, 45, 139, 128);
}

void SetImGuiStyleEmbraceTheDarkness(ImGuiStyle& style)
{
    // Written directly rather than through prv_productSizes; Alpha, DisabledAlpha, WindowMinSize,
    // the alignments, ColumnsMinSpacing and the button positions are not written, so they remain
    // as the preset before left them.
    style.WindowPadding = ImVec2(8.0f, 8.0f);
    style.FramePadding = ImVec2(5.0f, 2.0f);
    style.CellPadding = ImVec2(6.0f, 6.0f);
    style.ItemSpacing = ImVec2(6.0f, 6.0f);
    style.ItemInnerSpacing = ImVec2(6.0f, 6.0f);
    // Written by no other preset here, so these two keep their values after a switch to another.
    style.TouchExtraPadding = ImVec2(0.0f, 0.0f);
    style.IndentSpacing = 25.0f;
    style.ScrollbarSize = 15.0f;
    style.GrabMinSize = 10.0f;
    // All five border sizes are 1, where the dark theme and Moonshine turn them off.
    style.WindowBorderSize = 1.0f;
    style.ChildBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    style.FrameBorderSize = 1.0f;
    style.TabBorderSize = 1.0f;
    style.WindowRounding = 7.0f;
    style.ChildRounding = 4.0f;
    style.FrameRounding = 3.0f;
    style.PopupRounding = 4.0f;
    style.ScrollbarRounding = 9.0f;
    style.GrabRounding = 3.0f;
    style.LogSliderDeadzone = 4.0f;
    style.TabRounding = 4.0f;

    // Near-black translucent greys, a light-blue accent and red for what must stand out.
    ImVec4* colors = style.Colors;
    colors[ImGuiCol_Text] = ImVec4(1.0f, 1.0f, 1.0f, 1.0f);
    colors[ImGuiCol_TextDisabled] = ImVec4(0.45f, 0.45f, 0.45f, 1.0f);
    colors[ImGuiCol_WindowBg] = ImVec4(0.1f, 0.1f, 0.1f, 1.0f);
    // Fully transparent, so a child window shows its parent's background.
    colors[ImGuiCol_ChildBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    colors[ImGuiCol_PopupBg] = ImVec4(0.08f, 0.08f, 0.08f, 0.96f);
    colors[ImGuiCol_Border] = ImVec4(0.2f, 0.2f, 0.2f, 0.3f);
    colors[ImGuiCol_BorderShadow] = ImVec4(0.0f, 0.0f, 0.0f, 0.2f);
    // Frames, buttons, scrollbars and sliders mostly take alpha 0.54, so they blend with the 0.1
    // grey window behind them.
    colors[ImGuiCol_FrameBg] = ImVec4(0.05f, 0.05f, 0.05f, 0.54f);
    colors[ImGuiCol_FrameBgHovered] = ImVec4(0.18f, 0.18f, 0.18f, 0.54f);
    colors[ImGuiCol_FrameBgActive] = ImVec4(0.24f, 0.24f, 0.25f, 1.0f);
    colors[ImGuiCol_TitleBg] = ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_TitleBgActive] = ImVec4(0.07f, 0.07f, 0.07f, 1.0f);
    colors[ImGuiCol_TitleBgCollapsed] = ImVec4(0.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_MenuBarBg] = ImVec4(0.13f, 0.13f, 0.13f, 1.0f);
    colors[ImGuiCol_ScrollbarBg] = ImVec4(0.04f, 0.04f, 0.04f, 0.54f);
    colors[ImGuiCol_ScrollbarGrab] = ImVec4(0.3f, 0.3f, 0.3f, 0.54f);
    colors[ImGuiCol_ScrollbarGrabHovered] = ImVec4(0.38f, 0.38f, 0.38f, 0.54f);
    colors[ImGuiCol_ScrollbarGrabActive] = ImVec4(0.45f, 0.45f, 0.46f, 0.54f);
    // The light-blue accent, repeated for the docking preview and the drag-and-drop target.
    colors[ImGuiCol_CheckMark] = ImVec4(0.33f, 0.67f, 0.86f, 1.0f);
    colors[ImGuiCol_SliderGrab] = ImVec4(0.32f, 0.32f, 0.32f, 0.54f);
    colors[ImGuiCol_SliderGrabActive] = ImVec4(0.52f, 0.52f, 0.52f, 0.54f);
    colors[ImGuiCol_Button] = ImVec4(0.06f, 0.06f, 0.06f, 0.54f);
    colors[ImGuiCol_ButtonHovered] = ImVec4(0.2f, 0.21f, 0.22f, 0.54f);
    colors[ImGuiCol_ButtonActive] = ImVec4(0.27f, 0.28f, 0.29f, 1.0f);
    colors[ImGuiCol_Header] = ImVec4(0.0f, 0.0f, 0.0f, 0.52f);
    colors[ImGuiCol_HeaderHovered] = ImVec4(0.0f, 0.0f, 0.0f, 0.36f);
    colors[ImGuiCol_HeaderActive] = ImVec4(0.21f, 0.22f, 0.23f, 0.33f);
    colors[ImGuiCol_Separator] = ImVec4(0.27f, 0.27f, 0.28f, 0.29f);
    colors[ImGuiCol_SeparatorHovered] = ImVec4(0.42f, 0.43f, 0.45f, 0.29f);
    colors[ImGuiCol_SeparatorActive] = ImVec4(0.39f, 0.41f, 0.43f, 1.0f);
    colors[ImGuiCol_ResizeGrip] = ImVec4(0.27f, 0.27f, 0.28f, 0.29f);
    colors[ImGuiCol_ResizeGripHovered] = ImVec4(0.42f, 0.43f, 0.45f, 0.29f);
    colors[ImGuiCol_ResizeGripActive] = ImVec4(0.39f, 0.41f, 0.43f, 1.0f);
    colors[ImGuiCol_Tab] = ImVec4(0.0f, 0.0f, 0.0f, 0.52f);
    colors[ImGuiCol_TabHovered] = ImVec4(0.13f, 0.13f, 0.13f, 1.0f);
    colors[ImGuiCol_TabActive] = ImVec4(0.19f, 0.19f, 0.19f, 0.36f);
    colors[ImGuiCol_TabUnfocused] = ImVec4(0.0f, 0.0f, 0.0f, 0.52f);
    colors[ImGuiCol_TabUnfocusedActive] = ImVec4(0.13f, 0.13f, 0.13f, 1.0f);
#ifdef IMGUI_HAS_DOCK
    // Compiled only when the library has docking; without it these two slots keep their previous
    // values.
    colors[ImGuiCol_DockingPreview] = ImVec4(0.33f, 0.67f, 0.86f, 1.0f);
    colors[ImGuiCol_DockingEmptyBg] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
#endif
    // Plot colours equal their hovered colours, so hovering a plot shows no change.
    colors[ImGuiCol_PlotLines] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_PlotLinesHovered] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_PlotHistogram] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_PlotHistogramHovered] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_TableHeaderBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.52f);
    colors[ImGuiCol_TableBorderStrong] = ImVec4(0.0f, 0.0f, 0.0f, 0.52f);
    colors[ImGuiCol_TableBorderLight] = ImVec4(0.28f, 0.28f, 0.28f, 0.29f);
    colors[ImGuiCol_TableRowBg] = ImVec4(0.0f, 0.0f, 0.0f, 0.0f);
    colors[ImGuiCol_TableRowBgAlt] = ImVec4(1.0f, 1.0f, 1.0f, 0.06f);
    colors[ImGuiCol_TextSelectedBg] = ImVec4(0.2f, 0.22f, 0.23f, 1.0f);
    colors[ImGuiCol_DragDropTarget] = ImVec4(0.33f, 0.67f, 0.86f, 1.0f);
    // All red, at falling alpha: a solid navigation highlight, 0.7 for the window switcher's
    // highlight, 0.2 for its dimming and 0.35 behind a modal.
    colors[ImGuiCol_NavHighlight] = ImVec4(1.0f, 0.0f, 0.0f, 1.0f);
    colors[ImGuiCol_NavWindowingHighlight] = ImVec4(1.0f, 0.0f, 0.0f, 0.7f);
    colors[ImGuiCol_NavWindowingDimBg] = ImVec4(1.0f, 0.0f, 0.0f, 0.2f);
    colors[ImGuiCol_ModalWindowDimBg] = ImVec4(1.0f, 0.0f, 0.0f, 0.35f);
}
