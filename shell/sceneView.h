#pragma once
// Content layer of the main window: runs the panels each frame. It also owns an off-screen
// frame buffer, a shader program and a triangle, which nothing draws: they are created here,
// the frame buffer is rebuilt on every resize, and the program is deleted at shut-down.
#include <memory>

#include <glm/vec2.hpp>

namespace nrender
{
class OpenGLFrameBuffer;
}
namespace nshaders
{
class Shader;
}

namespace ncomponents
{
class Triangle;

// Mouse button held during a frame, as the window's input polling reports it.
enum class EInputButton : int
{
    Left = 0,
    Right = 1,
    Middle = 2,
    None = 9
};
} // namespace ncomponents

namespace nui
{
class SceneView
{
public:
    // Needs the window's GL context current: creates a 595x842 frame buffer, loads
    // "shader/trivs.shader" and "shader/trifs.shader" from the working directory and
    // uploads the triangle.
    SceneView();
    // Deletes the shader program; the GL context must still be current.
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // The panel pass of a frame: the visualizer, then the "Settings" window.
    void render();
    // Rebuilds the frame buffer at the new size, also when the size did not change.
    void resize(int width, int height);
    void onMouseMove(double x, double y, ncomponents::EInputButton button);
    void onMouseWheel(double delta);

private:
    std::unique_ptr<nrender::OpenGLFrameBuffer> frameBuffer;
    std::unique_ptr<nshaders::Shader> shader;
    std::shared_ptr<ncomponents::Triangle> triangle;
    glm::vec2 size{595.0f, 842.0f};
    glm::vec2 mousePosition{0.0f, 0.0f}; // frame-buffer pixels; stored only
};
} // namespace nui
