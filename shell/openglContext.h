#pragma once
// The windowing and OpenGL layer of the main window's frame.

namespace nwindow
{
class IWindow;
}

namespace nrender
{
// One layer of the frame: initialised once against the window, called around every frame,
// ended when the window goes. No destructor: each context is owned as its own class.
class RenderContext
{
public:
    virtual int init(nwindow::IWindow* window) = 0; // 1 success, 5 failure
    virtual void preRender() = 0;
    virtual void postRender() = 0;
    virtual void end() = 0;

protected:
    nwindow::IWindow* window = nullptr; // not owned
};

class OpenGLContext final : public RenderContext
{
public:
    // Starts GLFW, opens the window on a 4.1 core context, loads GL entry points with GLEW
    // and installs the close, size, key and scroll notifications. Prints the reason on failure.
    int init(nwindow::IWindow* window) override;
    void preRender() override;  // viewport to the window size, clear to grey 0.2
    void postRender() override; // swapBuffers, then process pending window events
    void end() override;        // destroy the native window, terminate GLFW

    // The swap alone, for a frame drawn from inside a window notification.
    void swapBuffers();

    // Window size as this layer last saw it (set at init and after each size notification).
    static void getWindowSize(unsigned short& width, unsigned short& height);
};
} // namespace nrender
