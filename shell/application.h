#pragma once
#include <memory>
#include <string>

#include "shell/qelWindow.h"

// Owns the main window and paces the frames.
class Application
{
public:
    // Creates the main window and starts it at 1024 by 720 with the given title.
    explicit Application(const std::string& title);

    // False when the window could not be started; the frame loop must not run then.
    bool isStarted() const { return window->isStarted(); }

    // Runs frames until the window is asked to close.
    void loop();

private:
    std::unique_ptr<nwindow::GLWindow> window;
};
