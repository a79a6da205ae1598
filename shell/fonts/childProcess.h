#pragma once
// Work that no rule in front of it can bound runs in a child process of its own, under limits
// the kernel enforces: a font engine handed a crafted file may loop, allocate without end or
// crash, and none of that may reach the viewer. The child inherits the viewer's memory but
// touches none of its windows, GL context or terminal: it closes every descriptor but the pipe
// it hands its result back through, and ends with _exit.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace nrender
{
struct ChildLimits
{
    // Processor time, which decides "too slow": a busy machine stretches the wall clock, not this.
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

// Runs each job in a child process of its own, all at once, and waits until every one has ended
// or been ended. While it runs, SIGCHLD is set to its default so the children can be waited
// for even when the viewer was started with it ignored.
std::vector<ChildReport> runInChildren(const std::vector<ChildWork>& jobs, const ChildLimits& limits);

// For the child's work: writes all of `bytes`, or ends the child when the viewer has gone away.
void writeToParent(int out, const std::string& bytes);
} // namespace nrender
