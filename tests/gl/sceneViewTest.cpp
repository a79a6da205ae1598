// The scene view's frame buffer follows construction and every size notification.
#include <array>
#include <string>

#include <unistd.h>

#include "gl/glFixture.h"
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

    view.onMouseMove(10.5, 20.25, ncomponents::EInputButton::None);
    view.onMouseWheel(-0.4);
}
