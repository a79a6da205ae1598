// The scene view's frame buffer follows construction and every size notification.
#include <array>
#include <string>

#include <unistd.h>

#include <imgui.h>
#include <imgui_internal.h>

#include "gl/glFixture.h"
#include "sensor/portState.h"
#include "shell/sceneView.h"

namespace
{
const std::string kSourceRoot = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/gl/"));

// The frame buffer's creation ends with its depth-stencil texture bound, and nothing after
// it in the scene view binds another texture: that is how the test sees the frame buffer.
GLuint boundTexture()
{
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

std::array<GLint, 2> sizeOfBoundTexture()
{
    std::array<GLint, 2> size{-1, -1};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    return size;
}
} // namespace

class SceneViewTest : public GLContextTest
{
protected:
    // The scene view reads its shaders relative to the working directory, as the viewer does.
    void SetUp() override
    {
        GLContextTest::SetUp();
        char cwd[4096] = {};
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        previousDir = cwd;
        ASSERT_EQ(chdir(kSourceRoot.c_str()), 0);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(previousDir.c_str()), 0);
        GLContextTest::TearDown();
    }
    std::string previousDir;
};

TEST_F(SceneViewTest, FrameBufferIsRebuiltAtEverySize)
{
    StderrCapture constructionErr;
    nui::SceneView view;
    EXPECT_EQ(constructionErr.text(), "") << "shaders compile, frame buffer complete";
    EXPECT_EQ(sizeOfBoundTexture(), (std::array<GLint, 2>{595, 842}));

    struct Case
    {
        int width, height;
        const char* err;
    };
    const Case cases[] = {
        {1024, 720, ""},
        {1024, 720, ""}, // same size still rebuilds
        {0, 0, "Framebuffer is not complete!\n"},
        {300, 200, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const GLuint before = boundTexture();
        StderrCapture err;
        view.resize(c.width, c.height);
        EXPECT_EQ(err.text(), c.err);
        EXPECT_FALSE(glIsTexture(before)) << "old depth-stencil texture released";
        EXPECT_NE(boundTexture(), 0u);
        EXPECT_EQ(sizeOfBoundTexture(), (std::array<GLint, 2>{c.width, c.height}));
    }

    // The window hands the cursor and wheel to the scene view in every frame; neither may touch
    // the frame buffer the last size change built.
    const GLuint built = boundTexture();
    view.onMouseMove(10.5, 20.25, ncomponents::EInputButton::Left);
    view.onMouseWheel(-0.4);
    EXPECT_EQ(boundTexture(), built);
    EXPECT_TRUE(glIsTexture(built));
    EXPECT_EQ(sizeOfBoundTexture(), (std::array<GLint, 2>{300, 200}));
}

// The visualizer runs before the Settings window in each frame, so a port opened or closed in
// the serial panel shows or hides the views from the next frame on: the views' windows are
// submitted (and so created) before "Settings".
TEST_F(SceneViewTest, RenderRunsTheVisualizerBeforeTheSettingsWindow)
{
    nui::SceneView view;
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1024.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);

    portOpened.store(true, std::memory_order_release);
    ImGui::NewFrame();
    view.render();
    ImGui::Render();
    portOpened.store(false, std::memory_order_release);

    auto creationIndex = [](const char* name) {
        const ImVector<ImGuiWindow*>& windows = GImGui->Windows;
        for (int i = 0; i < windows.Size; ++i)
            if (std::string(windows[i]->Name) == name)
                return i;
        return -1;
    };
    const int performance = creationIndex("Performance");
    const int heatMap = creationIndex("Korvelantium - 2D Heat Map");
    const int voxels = creationIndex("Korvelantium - 3D Voxel Grid");
    const int settings = creationIndex("Settings");
    ImGui::DestroyContext(context);

    ASSERT_GE(performance, 0);
    EXPECT_LT(performance, heatMap);
    EXPECT_LT(heatMap, voxels);
    EXPECT_LT(voxels, settings);
}
