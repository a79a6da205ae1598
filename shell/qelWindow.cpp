#include "shell/qelWindow.h"

#include <GLFW/glfw3.h>

#include "shell/openglContext.h"
#include "shell/uiContext.h"

namespace nwindow
{
float cursorScale(int framebufferSize, int windowSize)
{
    if (windowSize < 1)
        return 1.0f;
    return static_cast<float>(framebufferSize) / static_cast<float>(windowSize);
}

ncomponents::EInputButton pressedButton(bool left, bool right, bool middle)
{
    if (left)
        return ncomponents::EInputButton::Left;
    if (right)
        return ncomponents::EInputButton::Right;
    if (middle)
        return ncomponents::EInputButton::Middle;
    return ncomponents::EInputButton::None;
}

GLWindow::GLWindow()
{
    renderContext = std::make_unique<nrender::OpenGLContext>();
    uiContext = std::make_unique<nrender::UIContext>();
}

GLWindow::~GLWindow()
{
    // The UI back ends and the scene view's program need the GL context: both go before it.
    if (uiContextStarted)
        uiContext->end();
    sceneView.reset();
    if (renderContextStarted)
        renderContext->end();
}

int GLWindow::init(unsigned short newWidth, unsigned short newHeight, const std::string& newTitle)
{
    width = newWidth;
    height = newHeight;
    title = newTitle;

    // A context that fails has printed its reason; end what it set up and stop here.
    int result = renderContext->init(this);
    if (result != 1)
    {
        renderContext->end();
        return result;
    }
    renderContextStarted = true;

    result = uiContext->init(this);
    if (result != 1)
    {
        uiContext->end();
        return result;
    }
    uiContextStarted = true;

    // The scene view creates GL objects, so it comes after both contexts.
    sceneView = std::make_unique<nui::SceneView>();
    return 1;
}

void GLWindow::render()
{
    drawFrame(true);
}

void GLWindow::drawFrame(bool processEvents)
{
    renderContext->preRender();
    uiContext->preRender();
    sceneView->render();
    uiContext->postRender();
    if (processEvents)
        renderContext->postRender();
    else
        renderContext->swapBuffers();
    handleInput();
}

void GLWindow::handleInput()
{
    GLFWwindow* glfwWindow = static_cast<GLFWwindow*>(nativeWindow);

    // W and S reach the scene view as wheel steps (which it ignores for now); both may be
    // held, W is passed first.
    if (glfwGetKey(glfwWindow, GLFW_KEY_W) == GLFW_PRESS)
        sceneView->onMouseWheel(-kKeyWheelStep);
    if (glfwGetKey(glfwWindow, GLFW_KEY_S) == GLFW_PRESS)
        sceneView->onMouseWheel(kKeyWheelStep);

    // The scene view works in frame-buffer pixels, which differ from window coordinates
    // where the display scales windows.
    double x = 0.0;
    double y = 0.0;
    int windowWidth = 0;
    int windowHeight = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    glfwGetCursorPos(glfwWindow, &x, &y);
    glfwGetWindowSize(glfwWindow, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(glfwWindow, &framebufferWidth, &framebufferHeight);
    x *= static_cast<double>(cursorScale(framebufferWidth, windowWidth));
    y *= static_cast<double>(cursorScale(framebufferHeight, windowHeight));

    const ncomponents::EInputButton button =
        pressedButton(glfwGetMouseButton(glfwWindow, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS,
                      glfwGetMouseButton(glfwWindow, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS,
                      glfwGetMouseButton(glfwWindow, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS);
    sceneView->onMouseMove(x, y, button);
}

void GLWindow::onClose()
{
    // The frame under way finishes; the loop ends at its next check.
    running = false;
}

void GLWindow::onResize(int newWidth, int newHeight)
{
    width = static_cast<unsigned short>(newWidth);
    height = static_cast<unsigned short>(newHeight);
    sceneView->resize(width, height);
    // Redraw at once so the window is not left stale while it is being resized; this runs
    // inside the size notification, so the frame swaps without processing further events.
    drawFrame(false);
}

void GLWindow::onScroll(double yOffset)
{
    sceneView->onMouseWheel(yOffset);
}

void GLWindow::onKey(int, int, int, int) {}
} // namespace nwindow
