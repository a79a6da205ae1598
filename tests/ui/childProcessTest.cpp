// Work run in a child process: how it ended is told apart, the child is always reaped, and
// nothing it does reaches the caller.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "shell/childProcess.h"

using nrender::ChildOutcome;
using nrender::runInChildProcess;

TEST(ChildProcess, TellsHowTheWorkEnded)
{
    struct Case
    {
        const char* name;
        std::function<void()> work;
        int deadlineMs;
        ChildOutcome expected;
    };
    const Case cases[] = {
        {"returns", [] {}, 3000, ChildOutcome::Finished},
        {"crashes", [] { raise(SIGSEGV); }, 3000, ChildOutcome::Failed},
        {"aborts", [] { std::abort(); }, 3000, ChildOutcome::Failed},
        {"exits with a status", [] { _exit(3); }, 3000, ChildOutcome::Failed},
        {"hangs past the deadline", [] { pause(); }, 200, ChildOutcome::Overran},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runInChildProcess(c.work, c.deadlineMs), c.expected);
        // Every child was waited for: none is left running or as a zombie.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
}

TEST(ChildProcess, LeavesTheCallersStateAndConsoleAlone)
{
    int value = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const ChildOutcome outcome = runInChildProcess(
        [&value] {
            value = 2;
            const char line[] = "what a crashing library would say\n";
            (void)!write(STDOUT_FILENO, line, sizeof line - 1);
            (void)!write(STDERR_FILENO, line, sizeof line - 1);
        },
        3000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(outcome, ChildOutcome::Finished);
    EXPECT_EQ(value, 1);
}
