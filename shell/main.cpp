// Process entry: reader thread, then the window and its frame loop, then an orderly stop.
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "sensor/serialReader.h"
#include "shell/application.h"

int main()
{
    // The reader runs before any window exists; while no port is open it only polls the flag.
    std::thread serialThread(startSerialThread);

    const std::string title = "Korvelantium";
    std::unique_ptr<Application> app = std::make_unique<Application>(title);

    // A window that failed to start has printed why; skip the loop but still stop the reader.
    const bool started = app->isStarted();
    if (started)
        app->loop();

    // Stop and join the reader before the window goes, so no thread outlives main.
    endSerialThread();
    if (serialThread.joinable())
        serialThread.join();

    app.reset();
    return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
