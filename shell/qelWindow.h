#pragma once
// The main window: the one native window of the viewer, with its OpenGL context and UI.
#include <memory>
#include <string>

#include "shell/sceneView.h"

namespace nrender
{
class OpenGLContext;
class UIContext;
} // namespace nrender

namespace nwindow
{
// What the render contexts and the window notifications see of the window.
// No destructor on purpose: the window is always owned and destroyed as a GLWindow.
class IWindow
{
public:
    virtual void* pGetNativeWindow() = 0;      // GLFWwindow*, null while there is none
    virtual void setNativeWindow(void* window) = 0;
    virtual void onClose() = 0;
    virtual void onResize(int width, int height) = 0;
    virtual void onScroll(double yOffset) = 0;
    virtual void onKey(int key, int scancode, int action, int mods) = 0;

    unsigned short width = 0;  // screen coordinates; wider sizes keep their low 16 bits
    unsigned short height = 0;
    std::string title;
};

// Wheel amount of one held W (negative) or S (positive) key per frame: the single-precision
// 0.4, widened to double.
constexpr double kKeyWheelStep = static_cast<double>(0.4f);

// Scale from window coordinates to frame-buffer pixels along one axis. A window size below 1
// (minimised) gives 1 so the cursor position passes unchanged instead of dividing by zero.
float cursorScale(int framebufferSize, int windowSize);

// The button reported for a frame: left wins over right, right over middle.
ncomponents::EInputButton pressedButton(bool left, bool right, bool middle);

class GLWindow final : public IWindow
{
public:
    GLWindow();
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // 1 when both contexts are up and the scene view exists; otherwise the failing context's result.
    int init(unsigned short width, unsigned short height, const std::string& title);
    void render();
    void handleInput();

    // True once init has completed; the frame loop runs only then.
    bool isStarted() const { return sceneView != nullptr; }
    bool isRunning() const { return running; }

    void* pGetNativeWindow() override { return nativeWindow; }
    void setNativeWindow(void* window) override { nativeWindow = window; }
    void onClose() override;
    void onResize(int width, int height) override;
    void onScroll(double yOffset) override;
    void onKey(int key, int scancode, int action, int mods) override;

private:
    // One frame; the resize frame passes false because it runs inside a window notification
    // and must not deliver further notifications from there.
    void drawFrame(bool processEvents);

    void* nativeWindow = nullptr;
    std::unique_ptr<nrender::UIContext> uiContext;
    std::unique_ptr<nrender::OpenGLContext> renderContext;
    std::unique_ptr<nui::SceneView> sceneView;
    bool running = true;
    // Destruction ends only the contexts whose init succeeded.
    bool renderContextStarted = false;
    bool uiContextStarted = false;
};
} // namespace nwindow
