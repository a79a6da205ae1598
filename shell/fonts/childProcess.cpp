#include "shell/fonts/childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>

// Sanitizers reserve terabytes of address space for their shadow memory, so no address-space
// limit can be set in those builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORV_SHADOW_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define KORV_SHADOW_MEMORY 1
#endif
#endif

namespace nrender
{
namespace
{
using Clock = std::chrono::steady_clock;

// The descriptor the child writes to, once every other one is closed.
constexpr int kChildOutput = 3;
constexpr rlim_t kChildStackBytes = rlim_t(1) << 20;

struct Child
{
    pid_t pid = -1;
    int pipe = -1;  // read end; -1 once the child has closed its end
    int ended = -1; // readable once the child has ended; -1 where the system has no such descriptor
    ChildReport report;
    bool killedForTime = false;
    bool killedForOutput = false;
};

// The address space the process has mapped, in bytes; 0 when it cannot be told.
size_t prv_addressSpace()
{
    const int file = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[64] = {};
    const ssize_t got = read(file, text, sizeof text - 1);
    close(file);
    if (got <= 0)
        return 0;
    return size_t(std::strtoull(text, nullptr, 10)) * size_t(sysconf(_SC_PAGESIZE));
}

// In the child: nothing of the viewer's stays reachable but the pipe, signals act as the
// system's defaults would (so a crash is a crash, not some handler's doing), and the limits
// are set before the work begins.
[[noreturn]] void prv_runChild(int out, const ChildWork& work, const ChildLimits& limits,
                               [[maybe_unused]] size_t inherited)
{
    if (out != kChildOutput)
    {
        dup2(out, kChildOutput);
        out = kChildOutput;
    }
    for (int fd = 0; fd < kChildOutput; ++fd)
        close(fd);
    if (close_range(kChildOutput + 1, ~0U, 0) != 0)
        for (int fd = kChildOutput + 1; fd < 4096; ++fd)
            close(fd);

    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        sigaction(signal, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // A crash is told by its signal; a core file would only take time and litter the disk.
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    // Work that recurses without end overflows a stack of this size at once, rather than after
    // the seconds it takes to fill the usual eight megabytes.
    const rlimit stack = {kChildStackBytes, kChildStackBytes};
    setrlimit(RLIMIT_STACK, &stack);

    // The profiling timer ends the child (SIGPROF) when its processor time is used up; the
    // processor-time limit, which counts whole seconds, stands behind it.
    const double seconds = limits.cpuSeconds;
    itimerval timer = {};
    timer.it_value.tv_sec = time_t(seconds);
    timer.it_value.tv_usec = suseconds_t((seconds - std::floor(seconds)) * 1e6);
    setitimer(ITIMER_PROF, &timer, nullptr);
    const rlim_t wholeSeconds = rlim_t(std::ceil(seconds)) + 1;
    const rlimit cpu = {wholeSeconds, wholeSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef KORV_SHADOW_MEMORY
    // Room for the allocations the budget counts and for those it does not see (the result
    // being written out, the stack).
    if (inherited != 0)
    {
        const rlim_t room = rlim_t(inherited) + 2 * rlim_t(limits.memoryBytes);
        const rlimit space = {room, room};
        setrlimit(RLIMIT_AS, &space);
    }
#endif

    work(out);
    _exit(0);
}

ChildEnd prv_endOf(const Child& child, int status, const rusage& usage, const ChildLimits& limits)
{
    if (child.killedForOutput)
        return ChildEnd::OutOfMemory;
    if (child.killedForTime)
        return ChildEnd::TooSlow;
    if (WIFEXITED(status))
    {
        if (WEXITSTATUS(status) == 0)
            return ChildEnd::Finished;
        return WEXITSTATUS(status) == kChildOutOfMemoryStatus ? ChildEnd::OutOfMemory : ChildEnd::Crashed;
    }
    if (!WIFSIGNALED(status))
        return ChildEnd::Crashed;
    const int signal = WTERMSIG(status);
    const double used = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    // SIGKILL comes from the hard processor-time limit too.
    if (signal == SIGPROF || signal == SIGXCPU || (signal == SIGKILL && used >= limits.cpuSeconds))
        return ChildEnd::TooSlow;
    return ChildEnd::Crashed;
}

// `inherited`: the address space the child starts with, read before the fork, since the child
// should take no lock another thread of the viewer may have held at that moment.
void prv_start(Child& child, const ChildWork& work, const ChildLimits& limits, size_t inherited)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    child.pid = fork();
    if (child.pid == 0)
        prv_runChild(ends[1], work, limits, inherited);
    close(ends[1]);
    if (child.pid < 0)
    {
        close(ends[0]);
        return;
    }
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // Room for a whole atlas of the packaged fonts, so the child hands it over in one write.
    fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    child.pipe = ends[0];
    child.ended = int(syscall(SYS_pidfd_open, child.pid, 0));
}

// Reads what a child has written; closes its pipe at the end of its output, or when it has
// written more than it may (and then ends it).
void prv_drain(Child& child, const ChildLimits& limits)
{
    constexpr size_t kChunk = size_t(1) << 18;
    std::string& output = child.report.output;
    for (;;)
    {
        const size_t had = output.size();
        output.resize(had + kChunk);
        const ssize_t got = read(child.pipe, &output[had], kChunk);
        output.resize(had + size_t(got > 0 ? got : 0));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && errno == EAGAIN)
            return;
        if (got > 0 && output.size() <= limits.outputBytes)
            continue;
        if (got > 0)
        {
            child.killedForOutput = true;
            kill(child.pid, SIGKILL);
        }
        close(child.pipe);
        child.pipe = -1;
        return;
    }
}

// Reads every pipe until each child has closed it, or the deadline has passed.
void prv_readAll(std::vector<Child>& children, const ChildLimits& limits, Clock::time_point deadline)
{
    for (;;)
    {
        std::vector<pollfd> open;
        std::vector<Child*> owners;
        for (Child& child : children)
            if (child.pipe >= 0)
            {
                open.push_back({child.pipe, POLLIN, 0});
                owners.push_back(&child);
            }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (open.empty() || left <= 0)
            return;
        const int ready = poll(open.data(), open.size(), int(left));
        if (ready < 0 && errno != EINTR)
            return;
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i].revents != 0)
                prv_drain(*owners[i], limits);
    }
}

// Waits for a child that has closed its pipe to end, until the deadline: an honest one ends at
// once, as closing the pipe is the last thing it does.
bool prv_endedBy(const Child& child, Clock::time_point deadline, int& status, rusage& usage)
{
    for (;;)
    {
        const pid_t got = wait4(child.pid, &status, WNOHANG, &usage);
        if (got == child.pid)
            return true;
        if (got < 0 && errno != EINTR)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        if (child.ended >= 0)
        {
            pollfd end = {child.ended, POLLIN, 0};
            poll(&end, 1, int(left));
        }
        else
        {
            const timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
}
} // namespace

std::vector<ChildReport> runInChildren(const std::vector<ChildWork>& jobs, const ChildLimits& limits)
{
    struct sigaction previous = {};
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &plain, &previous);

    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limits.wallSeconds));
    std::vector<Child> children(jobs.size());
    const size_t inherited = prv_addressSpace();
    for (size_t i = 0; i < jobs.size(); ++i)
        prv_start(children[i], jobs[i], limits, inherited);
    prv_readAll(children, limits, deadline);

    std::vector<ChildReport> reports;
    for (Child& child : children)
    {
        if (child.pipe >= 0)
        {
            close(child.pipe);
            child.pipe = -1;
        }
        if (child.pid > 0)
        {
            int status = 0;
            rusage usage = {};
            bool waited = prv_endedBy(child, deadline, status, usage);
            if (!waited)
            {
                child.killedForTime = !child.killedForOutput;
                kill(child.pid, SIGKILL);
                pid_t got;
                while ((got = wait4(child.pid, &status, 0, &usage)) < 0 && errno == EINTR)
                {
                }
                waited = got == child.pid;
            }
            child.report.end = waited ? prv_endOf(child, status, usage, limits) : ChildEnd::Crashed;
            if (child.ended >= 0)
                close(child.ended);
        }
        reports.push_back(std::move(child.report));
    }
    sigaction(SIGCHLD, &previous, nullptr);
    return reports;
}

void writeToParent(int out, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t wrote = write(out, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            _exit(0); // the viewer stopped listening; it reads nothing more from this child
        done += size_t(wrote);
    }
}
} // namespace nrender
