#include "shell/uiContext.h"

#include <imgui.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>

#include <GLFW/glfw3.h>

#include "shell/fonts/fontLoader.h"
#include "shell/imguiCustomThemes.h"
#include "shell/layoutFile.h"
#include "shell/qelWindow.h"

namespace nrender
{
int UIContext::init(nwindow::IWindow* newWindow)
{
    // Locate the fonts first: the search prints its own progress line.
    const FontPaths fontPaths = findFontPaths();

    window = newWindow;

    // Checking against the linked library's own version catches a header/library mismatch.
    IMGUI_CHECKVERSION();
    // The new context creates and owns its font atlas.
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();

    // Text font with the icon font merged into it, or the built-in font where a file is
    // unusable; the atlas is built here, before the renderer back end uploads its texture.
    loadFonts(*io.Fonts, fontPaths);

    // The layout is read here, by the reader that opens only a regular file, rather than by the
    // library at the first frame; the library still writes it as windows move. Anything but a
    // plain file of layout size in its place is left alone, and this run has no layout.
    loadLayoutFile(io);

    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
#ifdef IMGUI_HAS_DOCK
    io.ConfigFlags |= ImGuiConfigFlags_DockingEnable;
#endif

    SetImGuiStyleKorvelantiumDark(ImGui::GetStyle());

    // The GLFW back end chains to the key and scroll notifications installed before it.
    ImGui_ImplGlfw_InitForOpenGL(static_cast<GLFWwindow*>(window->pGetNativeWindow()), true);
    ImGui_ImplOpenGL3_Init("#version 410");
    return 1;
}

void UIContext::preRender()
{
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();

    // A borderless, transparent host window over the whole viewport, re-placed every frame
    // so it follows the window size. With a docking build it carries the dock space.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos, 0, ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(viewport->Size, 0);
#ifdef IMGUI_HAS_DOCK
    ImGui::SetNextWindowViewport(viewport->ID);
#endif

    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));

    ImGuiWindowFlags hostFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                                 ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavFocus;
#ifdef IMGUI_HAS_DOCK
    hostFlags |= ImGuiWindowFlags_NoDocking;
#endif
    ImGui::Begin("InvisibleWindow", nullptr, hostFlags);
    // The style vars shape the host window only, not the windows docked into it.
    ImGui::PopStyleVar(3);

#ifdef IMGUI_HAS_DOCK
    // The id depends on the host window's name and keys the layout saved in imgui.ini.
    const ImGuiID dockSpaceId = ImGui::GetID("InvisibleWindowDockSpace");
    ImGui::DockSpace(dockSpaceId, ImVec2(0.0f, 0.0f), ImGuiDockNodeFlags_PassthruCentralNode);
#endif
    ImGui::End();
}

void UIContext::postRender()
{
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void UIContext::end()
{
    // Renderer first while GL is current; destroying the context writes imgui.ini.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}
} // namespace nrender
