#pragma once
// Work that no rule in front of it can bound runs in a child process of its own, under limits
// the kernel enforces: a font engine handed a crafted file may loop, allocate without end or
// crash, and none of that may reach the viewer. The child inherits the viewer's memory but
// touches none of its windows, GL context or terminal: it closes every descriptor but the pipe
// it hands its result back through, and ends with _exit.
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace nrender
{
struct ChildLimits
{
    // Processor time in the child's own code, which decides "too slow": a busy machine stretches
    // the wall clock, not this. Whole seconds past it of the child's and the kernel's work for
    // it together end it too.
    double cpuSeconds;
    // What the child may allocate beyond what it inherits. The kernel holds its address space to
    // that much more; under a sanitizer, whose shadow memory takes the address space, only the
    // child's own allocator budget (childMemory.h) holds it.
    size_t memoryBytes;
    // The last resort, for a child that stops running: it is ended when this has passed.
    double wallSeconds;
    // What the child may hand back; a child that writes more is ended.
    size_t outputBytes;
};

enum class ChildEnd
{
    Finished,    // exited with status 0
    TooSlow,     // used up its processor time, or passed the wall-clock bound
    OutOfMemory, // an allocation past its memory, or more output than allowed
    Crashed,     // ended by any other signal or status
    NotStarted,  // the system made no child process
};

// The exit status of a child whose allocation was refused (childMemory.h ends it with it).
constexpr int kChildOutOfMemoryStatus = 101;

struct ChildReport
{
    ChildEnd end = ChildEnd::NotStarted;
    std::string output; // everything the child wrote before it ended
};

// The work of one child: writes what it hands back to the descriptor it is given, and returns.
using ChildWork = std::function<void(int out)>;

// Children running at once, each under the limits, each with its own wall-clock bound from its
// start. While the group lives, SIGCHLD is set to its default so its children can be waited
// for even when the viewer was started with it ignored; the group ends what is still running
// when it goes.
class ChildGroup
{
public:
    explicit ChildGroup(const ChildLimits& limits);
    ~ChildGroup();
    ChildGroup(const ChildGroup&) = delete;
    ChildGroup& operator=(const ChildGroup&) = delete;

    // Starts a child on the work; its index in the group.
    size_t start(const ChildWork& work);
    // Reads what the children write and ends those past their bound until child `index` has
    // ended, or `seconds` have passed: true when it has ended.
    bool waitFor(size_t index, double seconds);
    // Until child `index` has ended, or been ended at its bound.
    void finish(size_t index);
    // The same for every child.
    void waitForAll();
    // What the child reported, taken out of the group once the child has ended: an atlas's
    // worth of output is moved, not copied.
    ChildReport takeReport(size_t index);

    struct Child
    {
        pid_t pid = -1;
        int pipe = -1;       // the read end, until the child's output has ended
        int exitNotice = -1; // readable once the child has ended; -1 where the system has none
        std::chrono::steady_clock::time_point deadline;
        bool reaped = false;
        int status = 0;
        rusage usage = {};
        bool killedForTime = false;
        bool killedForOutput = false;
        ChildReport report;
    };

private:
    void drain(Child& child);
    void reap(Child& child);
    void endNow(Child& child);
    bool serve(std::chrono::steady_clock::time_point until);
    static void closeFd(int& fd);

    ChildLimits limits;
    std::vector<Child> children;
    struct sigaction previousSigchld = {};
};

// Runs each job in a child of its own, all at once, and waits until every one has ended.
std::vector<ChildReport> runInChildren(const std::vector<ChildWork>& jobs, const ChildLimits& limits);

// For the child's work: writes all of `bytes`, or ends the child when the viewer has gone away.
void writeToParent(int out, const std::string& bytes);
} // namespace nrender
