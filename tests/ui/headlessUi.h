#pragma once
// Dear ImGui running without a window or GL context: a UI context, a built font atlas and
// helpers that drive whole frames and read back what a window put in its draw list.
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

class HeadlessUi
{
public:
    explicit HeadlessUi(ImVec2 displaySize = ImVec2(1024.0f, 720.0f))
    {
        IMGUI_CHECKVERSION();
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = displaySize;
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessUi() { ImGui::DestroyContext(context); }
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // One complete UI frame around `body`.
    void frame(const std::function<void()>& body)
    {
        ImGui::NewFrame();
        body();
        ImGui::Render();
    }

    // A click as a person makes it: move there, press, release (three frames).
    void click(ImVec2 at, const std::function<void()>& body)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = at;
        frame(body);
        io.MouseDown[0] = true;
        frame(body);
        io.MouseDown[0] = false;
        frame(body);
    }

    static ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }

    ImGuiContext* context = nullptr;
};
