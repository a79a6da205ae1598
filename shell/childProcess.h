#pragma once
// Runs a piece of work that may crash or hang in a child process of its own, so that the
// viewer learns whether it would finish without being taken down with it.
#include <functional>

namespace nrender
{
enum class ChildOutcome
{
    Finished,   // the work returned and the child exited normally
    Failed,     // the child died of a signal or exited with a nonzero status
    Overran,    // the child was still running at the deadline and was killed
    NotStarted, // no child could be made (process limit, no memory)
};

// Forks, runs `work` in the child with its standard output and error sent to /dev/null, and
// waits at most `deadlineMs` for it. Whatever the work allocates or prints stays in the child;
// the caller's state is never changed. Returns as soon as the child ends.
ChildOutcome runInChildProcess(const std::function<void()>& work, int deadlineMs);
} // namespace nrender
