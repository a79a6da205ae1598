#pragma once
// The immediate-mode UI layer of the main window's frame.
#include "shell/openglContext.h"

namespace nrender
{
// All UI state lives in Dear ImGui's current context, not in this object.
class UIContext final : public RenderContext
{
public:
    // Fonts, ImGui context, keyboard navigation, dark theme, GLFW and OpenGL 3 back ends.
    // Always returns 1: font problems are reported and worked around, not fatal.
    int init(nwindow::IWindow* window) override;
    void preRender() override;  // new UI frame and the full-window host window
    void postRender() override; // render the UI draw data with OpenGL
    void end() override;        // back ends down, context destroyed (imgui.ini written)
};
} // namespace nrender
