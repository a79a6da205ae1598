#include "shell/sceneView.h"

#include "shell/openglBufferManagement.h"
#include "shell/settings.h"
#include "shell/shaderUtil.h"
#include "shell/triangle.h"
#include "visualizer/visualizer.h"

namespace nui
{
SceneView::SceneView()
{
    frameBuffer = std::make_unique<nrender::OpenGLFrameBuffer>();
    frameBuffer->createBuffers(595, 842);

    // A shader file that cannot be read is named on the console and compiles as empty, and the
    // compiler's complaint is printed; neither stops start-up.
    shader = std::make_unique<nshaders::Shader>();
    shader->load("shader/trivs.shader", "shader/trifs.shader");

    triangle = std::make_shared<ncomponents::Triangle>();
}

SceneView::~SceneView()
{
    // The window releases the scene view while its GL context is still current.
    shader->unload();
}

void SceneView::render()
{
    // The visualizer runs before the serial panel, so a port opened or closed in this frame
    // shows or hides the views from the next frame on.
    plot();
    settings();
}

void SceneView::resize(int width, int height)
{
    size = glm::vec2(static_cast<float>(width), static_cast<float>(height));
    frameBuffer->createBuffers(static_cast<int>(size.x), static_cast<int>(size.y));
}

void SceneView::onMouseMove(double x, double y, ncomponents::EInputButton)
{
    mousePosition = glm::vec2(static_cast<float>(x), static_cast<float>(y));
}

void SceneView::onMouseWheel(double) {}
} // namespace nui
