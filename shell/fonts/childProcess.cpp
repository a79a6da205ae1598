#include "shell/fonts/childProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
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
// The stack the work runs on. Work that recurses without end overflows it at once, rather than
// after the seconds it takes to fill the eight megabytes of a main thread's stack; and it is
// the same size whatever depth the viewer's own stack once reached.
constexpr size_t kChildStackBytes = size_t(256) << 10;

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

// What the child's own stack runs, and where it returns to: makecontext passes no pointers.
const ChildWork* pWork_m = nullptr;
int iOut_m = -1;
ucontext_t caller_m;

void prv_work()
{
    (*pWork_m)(iOut_m);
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

    // The virtual timer ends the child (SIGVTALRM) when it has run its own code for that long.
    // The kernel's work for it does not count there: a busy machine makes each first touch of a
    // page the child shares with the viewer cost more, which says nothing of the font. The
    // processor-time limit, which counts both in whole seconds, stands behind it.
    const double seconds = limits.cpuSeconds;
    itimerval timer = {};
    timer.it_value.tv_sec = time_t(seconds);
    timer.it_value.tv_usec = suseconds_t((seconds - std::floor(seconds)) * 1e6);
    setitimer(ITIMER_VIRTUAL, &timer, nullptr);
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

    // The work runs on a stack of its own with a guard page below it, switched to within this
    // thread: a new thread would need locks that another thread of the viewer may have held
    // at the fork.
    const size_t guard = size_t(sysconf(_SC_PAGESIZE));
    void* stack = mmap(nullptr, guard + kChildStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                       -1, 0);
    if (stack == MAP_FAILED || mprotect(stack, guard, PROT_NONE) != 0)
        _exit(kChildOutOfMemoryStatus);
    pWork_m = &work;
    iOut_m = out;
    ucontext_t worker = {};
    getcontext(&worker);
    worker.uc_stack.ss_sp = static_cast<char*>(stack) + guard;
    worker.uc_stack.ss_size = kChildStackBytes;
    worker.uc_link = &caller_m;
    makecontext(&worker, prv_work, 0);
    swapcontext(&caller_m, &worker);
    _exit(0);
}

ChildEnd prv_endOf(const ChildGroup::Child& child, const ChildLimits& limits)
{
    if (child.killedForOutput)
        return ChildEnd::OutOfMemory;
    if (child.killedForTime)
        return ChildEnd::TooSlow;
    const int status = child.status;
    if (WIFEXITED(status))
    {
        if (WEXITSTATUS(status) == 0)
            return ChildEnd::Finished;
        return WEXITSTATUS(status) == kChildOutOfMemoryStatus ? ChildEnd::OutOfMemory : ChildEnd::Crashed;
    }
    if (!WIFSIGNALED(status))
        return ChildEnd::Crashed;
    const int signal = WTERMSIG(status);
    const rusage& usage = child.usage;
    const double used = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    // SIGKILL comes from the hard processor-time limit too.
    if (signal == SIGVTALRM || signal == SIGXCPU || (signal == SIGKILL && used >= limits.cpuSeconds))
        return ChildEnd::TooSlow;
    return ChildEnd::Crashed;
}

Clock::time_point prv_after(Clock::time_point from, double seconds)
{
    return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int prv_millisecondsUntil(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now()).count();
    return left <= 0 ? 0 : int(left > 60000 ? 60000 : left + 1);
}
} // namespace

ChildGroup::ChildGroup(const ChildLimits& limits) : limits(limits)
{
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGCHLD, &plain, &previousSigchld);
}

ChildGroup::~ChildGroup()
{
    for (Child& child : children)
        endNow(child);
    sigaction(SIGCHLD, &previousSigchld, nullptr);
}

void ChildGroup::closeFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

size_t ChildGroup::start(const ChildWork& work)
{
    children.emplace_back();
    Child& child = children.back();
    child.deadline = prv_after(Clock::now(), limits.wallSeconds);
    // Read before the fork: the child should take no lock another thread may have held then.
    const size_t inherited = prv_addressSpace();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
    {
        child.reaped = true; // never started: ChildEnd::NotStarted
        return children.size() - 1;
    }
    child.pid = fork();
    if (child.pid == 0)
        prv_runChild(ends[1], work, limits, inherited);
    close(ends[1]);
    if (child.pid < 0)
    {
        close(ends[0]);
        child.reaped = true;
        return children.size() - 1;
    }
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    // Room for a whole atlas of the packaged fonts, so the child hands it over in one write.
    fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    child.pipe = ends[0];
    child.exitNotice = int(syscall(SYS_pidfd_open, child.pid, 0));
    return children.size() - 1;
}

void ChildGroup::drain(Child& child)
{
    constexpr size_t kChunk = size_t(1) << 18;
    std::string& output = child.report.output;
    while (child.pipe >= 0)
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
        if (got > 0 && !child.reaped)
        {
            child.killedForOutput = true;
            kill(child.pid, SIGKILL);
        }
        closeFd(child.pipe);
    }
}

void ChildGroup::reap(Child& child)
{
    if (child.reaped)
        return;
    const pid_t got = wait4(child.pid, &child.status, WNOHANG, &child.usage);
    if (got == 0 || (got < 0 && errno == EINTR))
        return;
    child.reaped = true;
    // What it wrote before it ended is all in the pipe now.
    drain(child);
    closeFd(child.pipe);
    closeFd(child.exitNotice);
    child.report.end = got == child.pid ? prv_endOf(child, limits) : ChildEnd::Crashed;
}

bool ChildGroup::serve(Clock::time_point until)
{
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = until;
    std::vector<pollfd> watched;
    bool guessing = false; // a child whose end no descriptor tells
    for (Child& child : children)
    {
        if (child.reaped)
            continue;
        if (now >= child.deadline && !child.killedForTime)
        {
            child.killedForTime = !child.killedForOutput;
            kill(child.pid, SIGKILL);
        }
        wake = std::min(wake, child.deadline);
        if (child.pipe >= 0)
            watched.push_back({child.pipe, POLLIN, 0});
        if (child.exitNotice >= 0)
            watched.push_back({child.exitNotice, POLLIN, 0});
        else
            guessing = true;
    }
    if (now >= until)
        return false;
    const int timeout = guessing ? 1 : prv_millisecondsUntil(wake);
    if (poll(watched.data(), watched.size(), timeout) < 0 && errno != EINTR)
        return false;
    for (Child& child : children)
    {
        if (child.pipe >= 0)
            drain(child);
        reap(child);
    }
    return true;
}

bool ChildGroup::waitFor(size_t index, double seconds)
{
    const Clock::time_point until = prv_after(Clock::now(), seconds);
    while (!children[index].reaped)
        if (!serve(until))
            return children[index].reaped;
    return true;
}

void ChildGroup::finish(size_t index)
{
    Child& child = children[index];
    while (!child.reaped)
        if (!serve(child.deadline + std::chrono::seconds(1)))
            endNow(child);
}

void ChildGroup::waitForAll()
{
    for (size_t index = 0; index < children.size(); ++index)
        finish(index);
}

void ChildGroup::endNow(Child& child)
{
    if (child.reaped)
        return;
    child.killedForTime = !child.killedForOutput;
    kill(child.pid, SIGKILL);
    pid_t got;
    while ((got = wait4(child.pid, &child.status, 0, &child.usage)) < 0 && errno == EINTR)
    {
    }
    child.reaped = true;
    drain(child);
    closeFd(child.pipe);
    closeFd(child.exitNotice);
    child.report.end = got == child.pid ? prv_endOf(child, limits) : ChildEnd::Crashed;
}

ChildReport ChildGroup::takeReport(size_t index)
{
    return std::move(children[index].report);
}

std::vector<ChildReport> runInChildren(const std::vector<ChildWork>& jobs, const ChildLimits& limits)
{
    ChildGroup group(limits);
    for (const ChildWork& job : jobs)
        group.start(job);
    group.waitForAll();
    std::vector<ChildReport> reports;
    for (size_t index = 0; index < jobs.size(); ++index)
        reports.push_back(group.takeReport(index));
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
