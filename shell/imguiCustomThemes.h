/*
 * Declares four functions, each of which writes a colour theme into the ImGui style passed to it.
 */
#pragma once
#include <imgui.h>

void SetImGuiStyleKorvelantiumDark(ImGuiStyle& style);
void SetImGuiStyleKorvelantiumLight(ImGuiStyle& style);
void SetImGuiStyleMoonshine(ImGuiStyle& style);
void SetImGuiStyleEmbraceTheDarkness(ImGuiStyle& style);
