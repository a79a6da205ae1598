#include "shell/childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace nrender
{
namespace
{
// In the child: a crash there is expected and already handled by the parent, so it leaves no
// core file behind, and what the work or a sanitizer prints about it stays off the console.
void prv_quietChild()
{
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0)
    {
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        close(devNull);
    }
}

// Waits until the child closes its end of the pipe (it does so only by ending) or the
// deadline passes. True when it ended in time.
bool prv_waitForEnd(int readEnd, int deadlineMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry = {readEnd, POLLIN, 0};
        const int ready = poll(&entry, 1, int(left));
        if (ready > 0)
        {
            char byte = 0;
            // The child never writes: end of file is the only thing to read. Anything else
            // goes round again, still bounded by the deadline.
            if (read(readEnd, &byte, 1) == 0)
                return true;
        }
        else if (ready < 0 && errno != EINTR)
        {
            return false;
        }
    }
}

int prv_reap(pid_t child)
{
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    return status;
}
} // namespace

ChildOutcome runInChildProcess(const std::function<void()>& work, int deadlineMs)
{
    // The pipe tells the parent when the child has ended without polling waitpid: the child
    // holds the only write end, which closes when it exits or dies.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return ChildOutcome::NotStarted;

    const pid_t child = fork();
    if (child < 0)
    {
        close(ends[0]);
        close(ends[1]);
        return ChildOutcome::NotStarted;
    }
    if (child == 0)
    {
        close(ends[0]);
        prv_quietChild();
        work();
        // _exit: no atexit handlers or stream flushes of the parent's state run twice.
        _exit(0);
    }

    close(ends[1]);
    const bool ended = prv_waitForEnd(ends[0], deadlineMs);
    close(ends[0]);
    if (!ended)
        kill(child, SIGKILL);
    const int status = prv_reap(child);
    if (!ended)
        return ChildOutcome::Overran;
    if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return ChildOutcome::Finished;
    return ChildOutcome::Failed;
}
} // namespace nrender
