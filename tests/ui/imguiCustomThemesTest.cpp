// The style presets: the product themes against their tables, what they leave to the library's
// defaults, and the rows that identify the two extra presets.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <utility>
#include <vector>

#include "shell/imguiCustomThemes.h"

namespace
{
using Values = std::vector<float>;
using Getter = Values (*)(const ImGuiStyle&);

// Each v overload flattens a field into a vector of floats. Scalars, pairs and colours then all
// compare with one EXPECT_EQ, and a failure prints every component.
Values v(float x) { return {x}; }
Values v(ImVec2 p) { return {p.x, p.y}; }
Values v(const ImVec4& c) { return {c.x, c.y, c.z, c.w}; }

// Converts 0–255 channels to the 0–1 floats the style holds, with alpha opaque unless given. For
// example, rgb(12, 14, 18) gives (12/255, 14/255, 18/255, 1).
ImVec4 rgb(int r, int g, int b, int a = 255) { return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

// One size field of the style: its name for the failure trace, a reader that flattens it, and what
// the dark and the light product theme must leave in it.
struct SizeRow
{
    const char* name;
    Getter get;
    Values dark;
    Values light;
};

// Expands to two initializers: the field's name as a string and a capture-free lambda, which
// converts to the Getter function pointer. A row then reads {FIELD(Alpha), dark, light}.
#define FIELD(f) #f, [](const ImGuiStyle& s) { return v(s.f); }
// Direction fields hold an enum value, so they are cast to float here to fit the same Values
// vector as the numeric fields.
#define DIR(f) #f, [](const ImGuiStyle& s) { return v(float(s.f)); }

// The float form that DIR produces for ImGuiDir_Right, so the direction rows are written like the
// others.
const float right = float(ImGuiDir_Right);
// Expected sizes per theme. The dark and light columns differ only in DisabledAlpha and in the
// window, frame and tab border sizes; every other row is shared.
const std::vector<SizeRow> kSizes = {
    {FIELD(Alpha), {1}, {1}},
    {FIELD(DisabledAlpha), {1}, {0.6f}},
    {FIELD(WindowPadding), {12, 12}, {12, 12}},
    {FIELD(WindowRounding), {11.5f}, {11.5f}},
    {FIELD(WindowBorderSize), {0}, {1}},
    {FIELD(WindowMinSize), {20, 20}, {20, 20}},
    {FIELD(WindowTitleAlign), {0.5f, 0.5f}, {0.5f, 0.5f}},
    {DIR(WindowMenuButtonPosition), {right}, {right}},
    {FIELD(ChildRounding), {0}, {0}},
    {FIELD(ChildBorderSize), {1}, {1}},
    {FIELD(PopupRounding), {0}, {0}},
    {FIELD(PopupBorderSize), {1}, {1}},
    {FIELD(FramePadding), {20, 3.4f}, {20, 3.4f}},
    {FIELD(FrameRounding), {1.5f}, {1.5f}},
    {FIELD(FrameBorderSize), {0}, {1}},
    {FIELD(ItemSpacing), {4.3f, 5.5f}, {4.3f, 5.5f}},
    {FIELD(ItemInnerSpacing), {7.1f, 1.8f}, {7.1f, 1.8f}},
    {FIELD(CellPadding), {12.1f, 9.2f}, {12.1f, 9.2f}},
    {FIELD(IndentSpacing), {0}, {0}},
    {FIELD(ColumnsMinSpacing), {4.9f}, {4.9f}},
    {FIELD(ScrollbarSize), {11.6f}, {11.6f}},
    {FIELD(ScrollbarRounding), {15.9f}, {15.9f}},
    {FIELD(GrabMinSize), {3.7f}, {3.7f}},
    {FIELD(GrabRounding), {20}, {20}},
    {FIELD(TabRounding), {0}, {0}},
    {FIELD(TabBorderSize), {0}, {1}},
    {FIELD(TabMinWidthForCloseButton), {0}, {0}},
    {DIR(ColorButtonPosition), {right}, {right}},
    {FIELD(ButtonTextAlign), {0.5f, 0.5f}, {0.5f, 0.5f}},
    {FIELD(SelectableTextAlign), {0, 0}, {0, 0}},
};

// Size fields no preset of the product touches: they keep the library's values all run.
const std::vector<std::pair<const char*, Getter>> kUntouchedSizes = {
    {FIELD(TouchExtraPadding)},
    {FIELD(LogSliderDeadzone)},
    {FIELD(DisplayWindowPadding)},
    {FIELD(DisplaySafeAreaPadding)},
    {FIELD(MouseCursorScale)},
    {FIELD(CurveTessellationTol)},
    {FIELD(CircleTessellationMaxError)},
    {"AntiAliasing", [](const ImGuiStyle& s) {
         // The three anti-aliasing flags are booleans, folded into one row by casting each to 0 or
         // 1.
         return Values{float(s.AntiAliasedLines), float(s.AntiAliasedLinesUseTex), float(s.AntiAliasedFill)};
     }},
};
#undef FIELD
#undef DIR

// A colour slot the product themes set, with its value under each theme. Slots not listed in the
// table are expected to keep the library's colour.
struct ColourRow
{
    ImGuiCol slot;
    ImVec4 dark;
    ImVec4 light;
};

// Each slot appears once, so the lookup in expectTheme matches at most one row per slot.
const std::vector<ColourRow> kColours = {
    {ImGuiCol_Text, {1, 1, 1, 1}, {0, 0, 0, 1}},
    {ImGuiCol_TextDisabled, rgb(70, 81, 115), {0.6f, 0.6f, 0.6f, 1}},
    {ImGuiCol_WindowBg, {0.1f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}},
    {ImGuiCol_PopupBg, {0.1f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}},
    {ImGuiCol_FrameBg, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}},
    {ImGuiCol_FrameBgHovered, rgb(40, 43, 49), {0.98f, 0.98f, 0.98f, 1}},
    {ImGuiCol_TitleBg, rgb(12, 14, 18), {0.94f, 0.94f, 0.94f, 1}},
    {ImGuiCol_TitleBgActive, rgb(12, 14, 18), {0.88f, 0.88f, 0.88f, 1}},
    {ImGuiCol_Button, {0.2f, 0.2f, 0.2f, 1}, {0.93f, 0.93f, 0.93f, 1}},
    {ImGuiCol_ButtonHovered, {0.3f, 0.3f, 0.3f, 1}, {0.84f, 0.84f, 0.84f, 1}},
    {ImGuiCol_Header, {0.15f, 0.15f, 0.15f, 1}, {0.92f, 0.92f, 0.92f, 1}},
    {ImGuiCol_HeaderHovered, {0.25f, 0.25f, 0.25f, 1}, {0.84f, 0.84f, 0.84f, 1}},
    {ImGuiCol_HeaderActive, {0.5f, 0.5f, 0.5f, 1}, {0.76f, 0.76f, 0.76f, 1}},
    {ImGuiCol_Tab, {0.1f, 0.1f, 0.1f, 1}, {0.92f, 0.92f, 0.92f, 1}},
    {ImGuiCol_TabHovered, {0.22f, 0.22f, 0.22f, 1}, {0.84f, 0.84f, 0.84f, 1}},
    {ImGuiCol_TabActive, {0.7f, 0.7f, 0.7f, 0.2f}, {0.88f, 0.88f, 0.88f, 1}},
    {ImGuiCol_TabUnfocused, {0.22f, 0.22f, 0.22f, 1}, {0.96f, 0.96f, 0.96f, 1}},
    {ImGuiCol_TabUnfocusedActive, {0.22f, 0.22f, 0.22f, 0.22f}, {0.92f, 0.92f, 0.92f, 1}},
};

// Chooses which column of kSizes and kColours a style is checked against.
enum class Theme
{
    Dark,
    Light
};

// Every size field and colour slot of `style` against the theme's tables, everything else
// against a freshly made style (the library's sizes and its dark colours).
void expectTheme(const ImGuiStyle& style, Theme theme, bool lightAppliedBefore)
{
    // Built afresh for each call and never modified, this is the reference for every field and
    // slot the tables leave out. lightAppliedBefore is read only when docking is compiled in; the
    // void cast after the loop keeps the parameter used otherwise.
    const ImGuiStyle library;
    for (const SizeRow& row : kSizes)
    {
        SCOPED_TRACE(row.name);
        // The expected value comes from the column of the theme applied last, whatever ran before
        // it.
        EXPECT_EQ(row.get(style), theme == Theme::Dark ? row.dark : row.light);
    }
    for (const auto& [name, get] : kUntouchedSizes)
    {
        SCOPED_TRACE(name);
        // Compared with the fresh style rather than fixed numbers, so these rows follow the
        // library's own defaults.
        EXPECT_EQ(get(style), get(library));
    }
    // Walks every slot the library defines, not just the table's slots, so a preset that writes an
    // unlisted slot fails here.
    for (ImGuiCol slot = 0; slot < ImGuiCol_COUNT; ++slot)
    {
        SCOPED_TRACE(ImGui::GetStyleColorName(slot));
        // Starts from the library's colour and replaces it only when the table lists the slot.
        ImVec4 expected = library.Colors[slot];
        for (const ColourRow& row : kColours)
            if (row.slot == slot)
                expected = theme == Theme::Dark ? row.dark : row.light;
#ifdef IMGUI_HAS_DOCK
        // Only the light theme writes it, and nothing writes it back.
        if (slot == ImGuiCol_DockingEmptyBg && lightAppliedBefore)
            expected = ImVec4(1, 1, 1, 1);
#endif
        // Compared as vectors so that a failure shows all four channels.
        EXPECT_EQ(v(style.Colors[slot]), v(expected));
    }
    (void)lightAppliedBefore;
}
} // namespace

TEST(ThemePresets, ProductThemesHoldTheirTablesAndLeaveTheRestToTheLibrary)
{
    struct Case
    {
        const char* name;
        std::vector<void (*)(ImGuiStyle&)> applied; // after the record is made
        Theme theme;
        bool lightApplied;
    };
    // Each case runs its presets in order on a fresh style, and the last preset decides the
    // expected theme. lightApplied records whether light ran at any point, which only the docking
    // slot depends on.
    const Case cases[] = {
        {"start-up", {SetImGuiStyleKorvelantiumDark}, Theme::Dark, false},
        {"start-up, then light", {SetImGuiStyleKorvelantiumDark, SetImGuiStyleKorvelantiumLight}, Theme::Light, true},
        {"light, then dark",
         {SetImGuiStyleKorvelantiumDark, SetImGuiStyleKorvelantiumLight, SetImGuiStyleKorvelantiumDark},
         Theme::Dark, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new style per case, so no case sees values written by an earlier one.
        ImGuiStyle style;
        for (auto apply : c.applied)
            apply(style);
        expectTheme(style, c.theme, c.lightApplied);
    }
}

TEST(ThemePresets, ApplyingTwiceEqualsApplyingOnce)
{
    const std::pair<const char*, void (*)(ImGuiStyle&)> presets[] = {
        {"dark", SetImGuiStyleKorvelantiumDark},
        {"light", SetImGuiStyleKorvelantiumLight},
        {"Moonshine", SetImGuiStyleMoonshine},
        {"Embrace the Darkness", SetImGuiStyleEmbraceTheDarkness},
    };
    for (const auto& [name, apply] : presets)
    {
        SCOPED_TRACE(name);
        // A preset that derived a value from what the style already holds, such as adding to a
        // size, would give a different result on the second call and fail the comparison.
        ImGuiStyle once;
        apply(once);
        ImGuiStyle twice;
        apply(twice);
        apply(twice);
        // Only kSizes rows and colour slots are compared here; the kUntouchedSizes fields are not
        // checked by this test.
        for (const SizeRow& row : kSizes)
            EXPECT_EQ(row.get(twice), row.get(once)) << row.name;
        for (ImGuiCol slot = 0; slot < ImGuiCol_COUNT; ++slot)
            EXPECT_EQ(v(twice.Colors[slot]), v(once.Colors[slot])) << ImGui::GetStyleColorName(slot);
    }
}

TEST(ThemePresets, MoonshineSharesTheProductSizesAndHasItsOwnPalette)
{
    ImGuiStyle style;
    SetImGuiStyleMoonshine(style);
    for (const SizeRow& row : kSizes)
    {
        SCOPED_TRACE(row.name);
        // Converted to std::string because row.name is a const char*, and == on two pointers would
        // compare addresses, not text. Every row other than FrameRounding must match the dark
        // column.
        EXPECT_EQ(row.get(style), std::string(row.name) == "FrameRounding" ? Values{11.9f} : row.dark);
    }
    // Only these slots are checked. The first five match the dark table, while WindowBg, PopupBg
    // and Tab use rgb(20, 22, 26) instead of the dark theme's 0.1 grey; unlisted slots are left
    // unchecked.
    const std::pair<ImGuiCol, ImVec4> rows[] = {
        {ImGuiCol_Text, {1, 1, 1, 1}},
        {ImGuiCol_TextDisabled, rgb(70, 81, 115)},
        {ImGuiCol_FrameBgHovered, rgb(40, 43, 49)},
        {ImGuiCol_TitleBg, rgb(12, 14, 18)},
        {ImGuiCol_TitleBgActive, rgb(12, 14, 18)},
        {ImGuiCol_WindowBg, rgb(20, 22, 26)},
        {ImGuiCol_PopupBg, rgb(20, 22, 26)},
        {ImGuiCol_Tab, rgb(20, 22, 26)},
        {ImGuiCol_TitleBgCollapsed, rgb(20, 22, 26)},
        {ImGuiCol_ScrollbarBg, rgb(12, 14, 18)},
        {ImGuiCol_TableHeaderBg, rgb(12, 14, 18)},
        {ImGuiCol_TableBorderStrong, rgb(12, 14, 18)},
        {ImGuiCol_Border, rgb(40, 43, 49)},
        {ImGuiCol_FrameBgActive, rgb(40, 43, 49)},
        {ImGuiCol_CheckMark, rgb(248, 255, 127)},
        {ImGuiCol_ResizeGripHovered, rgb(248, 255, 127)},
        {ImGuiCol_PlotLinesHovered, rgb(10, 250, 250)},
        {ImGuiCol_DragDropTarget, rgb(127, 131, 255)},
        {ImGuiCol_NavWindowingHighlight, rgb(127, 131, 255)},
        {ImGuiCol_NavWindowingDimBg, rgb(50, 45, 139, 128)},
        {ImGuiCol_ModalWindowDimBg, rgb(50, 45, 139, 128)},
    };
    for (const auto& [slot, colour] : rows)
        EXPECT_EQ(v(style.Colors[slot]), v(colour)) << ImGui::GetStyleColorName(slot);
}

TEST(ThemePresets, EmbraceTheDarknessWritesItsOwnSizesAndPalette)
{
    // Reference for the three fields this preset leaves to the library.
    const ImGuiStyle library;
    ImGuiStyle style;
    SetImGuiStyleEmbraceTheDarkness(style);
    // Each pair holds the value read after the preset ran and the expected value.
    // TouchExtraPadding and LogSliderDeadzone are written by this preset even though the product
    // presets leave them alone.
    const std::pair<Values, Values> sizes[] = {
        {v(style.WindowPadding), {8, 8}},      {v(style.FramePadding), {5, 2}},
        {v(style.CellPadding), {6, 6}},        {v(style.ItemSpacing), {6, 6}},
        {v(style.ItemInnerSpacing), {6, 6}},   {v(style.TouchExtraPadding), {0, 0}},
        {v(style.IndentSpacing), {25}},        {v(style.ScrollbarSize), {15}},
        {v(style.GrabMinSize), {10}},          {v(style.WindowBorderSize), {1}},
        {v(style.ChildBorderSize), {1}},       {v(style.PopupBorderSize), {1}},
        {v(style.FrameBorderSize), {1}},       {v(style.TabBorderSize), {1}},
        {v(style.WindowRounding), {7}},        {v(style.ChildRounding), {4}},
        {v(style.FrameRounding), {3}},         {v(style.PopupRounding), {4}},
        {v(style.ScrollbarRounding), {9}},     {v(style.GrabRounding), {3}},
        {v(style.LogSliderDeadzone), {4}},     {v(style.TabRounding), {4}},
        // not among its fields: the library's values stay
        {v(style.Alpha), v(library.Alpha)},    {v(style.WindowMinSize), v(library.WindowMinSize)},
        {v(style.DisabledAlpha), v(library.DisabledAlpha)},
    };
    // The pairs carry no field name, so the failure message gives the row index instead; index 0
    // is WindowPadding.
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        EXPECT_EQ(sizes[i].first, sizes[i].second) << "size row " << i;

    // Red marks the plots and navigation; the navigation overlays below reuse it at lower alpha.
    const ImVec4 red(1, 0, 0, 1);
    const ImVec4 accent(0.33f, 0.67f, 0.86f, 1);
    // Full colours are checked for these slots. FrameBg is also in translucent54 below, with the
    // same 0.54 alpha.
    const std::pair<ImGuiCol, ImVec4> rows[] = {
        {ImGuiCol_Text, {1, 1, 1, 1}},
        {ImGuiCol_WindowBg, {0.1f, 0.1f, 0.1f, 1}},
        {ImGuiCol_FrameBg, {0.05f, 0.05f, 0.05f, 0.54f}},
        {ImGuiCol_CheckMark, accent},
        {ImGuiCol_DragDropTarget, accent},
        {ImGuiCol_PlotLines, red},
        {ImGuiCol_PlotLinesHovered, red},
        {ImGuiCol_PlotHistogram, red},
        {ImGuiCol_PlotHistogramHovered, red},
        {ImGuiCol_NavHighlight, red},
        {ImGuiCol_NavWindowingHighlight, {1, 0, 0, 0.7f}},
        {ImGuiCol_NavWindowingDimBg, {1, 0, 0, 0.2f}},
        {ImGuiCol_ModalWindowDimBg, {1, 0, 0, 0.35f}},
    };
    for (const auto& [slot, colour] : rows)
        EXPECT_EQ(v(style.Colors[slot]), v(colour)) << ImGui::GetStyleColorName(slot);
    // For these slots only the alpha is fixed; their red, green and blue channels are not checked.
    const ImGuiCol translucent54[] = {ImGuiCol_FrameBg,         ImGuiCol_FrameBgHovered,      ImGuiCol_Button,
                                      ImGuiCol_ButtonHovered,   ImGuiCol_ScrollbarBg,         ImGuiCol_ScrollbarGrab,
                                      ImGuiCol_ScrollbarGrabHovered, ImGuiCol_ScrollbarGrabActive, ImGuiCol_SliderGrab,
                                      ImGuiCol_SliderGrabActive};
    for (ImGuiCol slot : translucent54)
        EXPECT_EQ(style.Colors[slot].w, 0.54f) << ImGui::GetStyleColorName(slot);
    // Same check at 0.52 for the header, tab and table slots.
    const ImGuiCol translucent52[] = {ImGuiCol_Header, ImGuiCol_Tab, ImGuiCol_TabUnfocused, ImGuiCol_TableHeaderBg,
                                      ImGuiCol_TableBorderStrong};
    for (ImGuiCol slot : translucent52)
        EXPECT_EQ(style.Colors[slot].w, 0.52f) << ImGui::GetStyleColorName(slot);
}
