#include "shell/application.h"

#include <GLFW/glfw3.h>

Application::Application(const std::string& title)
{
    // Construction only creates the contexts; init brings them up in order.
    window = std::make_unique<nwindow::GLWindow>();
    window->init(1024, 720, title);
}

void Application::loop()
{
    // Wait for events at most one 60 Hz frame, then always draw: input wakes the loop early,
    // an idle window still redraws about 60 times a second.
    constexpr double kFrameBudget = 1.0 / 60.0;
    for (;;)
    {
        const double start = glfwGetTime();
        if (!window->isRunning())
            return;
        const double elapsed = glfwGetTime() - start;
        if (elapsed < kFrameBudget)
            glfwWaitEventsTimeout(kFrameBudget - elapsed);
        window->render();
    }
}
