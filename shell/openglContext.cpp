#include "shell/openglContext.h"

#include <cstdio>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "shell/applicationIcons.h"
#include "shell/qelWindow.h"

namespace nrender
{
// Window size as this layer knows it; read only through getWindowSize.
static unsigned short usWindowWidth_m = 0;
static unsigned short usWindowHeight_m = 0;

// What GLFW last reported going wrong, such as "X11: The DISPLAY environment variable is
// missing": its init and window creation return only a null, and the cause comes this way.
static std::string sLastGlfwError_m;

static void prv_onGlfwError(int, const char* description)
{
    sLastGlfwError_m = description != nullptr ? description : "";
}

// The failure line with GLFW's own reason after it, when it gave one.
static void prv_reportGlfwFailure(const char* what)
{
    if (sLastGlfwError_m.empty())
        std::fprintf(stderr, "%s\n", what);
    else
        std::fprintf(stderr, "%s: %s\n", what, sLastGlfwError_m.c_str());
}

// GLFW reaches the window through the user pointer that init sets before installing these.
static nwindow::IWindow* prv_windowOf(GLFWwindow* glfwWindow)
{
    return static_cast<nwindow::IWindow*>(glfwGetWindowUserPointer(glfwWindow));
}

static void vOnWindowCloseCallback(GLFWwindow* glfwWindow)
{
    prv_windowOf(glfwWindow)->onClose();
}

static void vOnWindowSizeCallback(GLFWwindow* glfwWindow, int width, int height)
{
    // The window redraws inside onResize, so during that frame this layer still holds the
    // previous size.
    prv_windowOf(glfwWindow)->onResize(width, height);
    usWindowWidth_m = static_cast<unsigned short>(width);
    usWindowHeight_m = static_cast<unsigned short>(height);
}

static void onKeyCallback(GLFWwindow* glfwWindow, int key, int scancode, int action, int mods)
{
    prv_windowOf(glfwWindow)->onKey(key, scancode, action, mods);
}

static void onScrollCallback(GLFWwindow* glfwWindow, double, double yOffset)
{
    // Only vertical scrolling means anything to the viewer.
    prv_windowOf(glfwWindow)->onScroll(yOffset);
}

int OpenGLContext::init(nwindow::IWindow* newWindow)
{
    window = newWindow;

    // Installed first: a missing display is reported while glfwInit runs.
    glfwSetErrorCallback(prv_onGlfwError);
    if (!glfwInit())
    {
        prv_reportGlfwFailure("Error: GLFW Window couldn't be initialized");
        return 5;
    }

    // The shaders and the UI renderer are written for GLSL 410: ask for exactly that core profile.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 1);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);

    usWindowWidth_m = window->width;
    usWindowHeight_m = window->height;

    GLFWwindow* glfwWindow = glfwCreateWindow(window->width, window->height, window->title.c_str(), nullptr, nullptr);
    window->setNativeWindow(glfwWindow);
    if (glfwWindow == nullptr)
    {
        prv_reportGlfwFailure("Error: GLFW Window couldn't be created");
        return 5;
    }

    // The user pointer must be in place before the first notification can arrive.
    glfwSetWindowUserPointer(glfwWindow, window);
    glfwSetWindowCloseCallback(glfwWindow, vOnWindowCloseCallback);
    glfwSetWindowSizeCallback(glfwWindow, vOnWindowSizeCallback);
    glfwSetKeyCallback(glfwWindow, onKeyCallback);
    glfwSetScrollCallback(glfwWindow, onScrollCallback);

    glfwMakeContextCurrent(glfwWindow);

    // Everything past OpenGL 1.1 comes through GLEW, which needs the current context.
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK)
    {
        std::fprintf(stderr, "Failed to initialize GLEW, Error: %s\n",
                     reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
        return 5;
    }

    setApplicationIcons(window);

    // The frame loop does its own pacing; the swap must not wait for the display.
    glfwSwapInterval(0);
    return 1;
}

void OpenGLContext::preRender()
{
    // The UI renderer sets its own viewport; this one covers the plain clear.
    glViewport(0, 0, window->width, window->height);
    glClearColor(0.2f, 0.2f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenGLContext::postRender()
{
    swapBuffers();
    // Notifications and the UI back end's input handlers run inside this call.
    glfwPollEvents();
}

void OpenGLContext::swapBuffers()
{
    glfwSwapBuffers(static_cast<GLFWwindow*>(window->pGetNativeWindow()));
}

void OpenGLContext::end()
{
    // Both calls accept what a failed init leaves behind (no window, no library).
    glfwDestroyWindow(static_cast<GLFWwindow*>(window->pGetNativeWindow()));
    glfwTerminate();
}

void OpenGLContext::getWindowSize(unsigned short& width, unsigned short& height)
{
    width = usWindowWidth_m;
    height = usWindowHeight_m;
}
} // namespace nrender
