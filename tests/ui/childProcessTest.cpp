// Work run in a child process: what it hands back arrives whole, and each way a child can end
// is told apart; none of them reaches the process that waits for it.
#include <gtest/gtest.h>
#include <imgui.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/fonts/childMemory.h"
#include "shell/fonts/childProcess.h"

namespace
{
using nrender::ChildEnd;
using nrender::ChildLimits;

// Limits tight enough for a test to run into each, with room for honest work.
constexpr ChildLimits kLimits = {0.3, size_t(16) << 20, 5.0, size_t(1) << 20};

// Whether `bytes` bytes of the system's allocator, asked for outside any budget, are refused.
bool prv_refused(size_t bytes)
{
    void* block = std::malloc(bytes);
    std::free(block);
    return block == nullptr;
}

// Sanitizer builds keep their shadow memory in the address space, where no limit can be set.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;
#else
constexpr bool kAddressSpaceLimited = true;
#endif
} // namespace

TEST(ChildProcess, EachEndIsToldApart)
{
    struct Case
    {
        const char* name;
        nrender::ChildWork work;
        ChildEnd end;
        std::string output;
    };
    const std::string large(3 << 20, 'x');
    const Case cases[] = {
        {"hands back its work", [](int out) { nrender::writeToParent(out, "built"); }, ChildEnd::Finished, "built"},
        // Larger than a pipe holds: the parent reads while the child writes.
        {"hands back more than a pipe holds", [&](int out) { nrender::writeToParent(out, large.substr(0, 900000)); },
         ChildEnd::Finished, large.substr(0, 900000)},
        {"says where it was, then crashes",
         [](int out) {
             nrender::writeToParent(out, "opening");
             raise(SIGSEGV);
         },
         ChildEnd::Crashed, "opening"},
        {"aborts", [](int) { std::abort(); }, ChildEnd::Crashed, ""},
        {"ends with another status", [](int) { _exit(3); }, ChildEnd::Crashed, ""},
        {"spins past its processor time",
         [](int) {
             for (volatile unsigned long spin = 0;; spin = spin + 1)
             {
             }
         },
         ChildEnd::TooSlow, ""},
        // Sleeping costs no processor time: the wall-clock bound ends it.
        {"stops running",
         [](int) {
             for (;;)
                 pause();
         },
         ChildEnd::TooSlow, ""},
        {"allocates past its budget",
         [](int) {
             nrender::useChildMemoryBudget(kLimits.memoryBytes);
             ImGui::MemAlloc(kLimits.memoryBytes + 1);
         },
         ChildEnd::OutOfMemory, ""},
        {"writes more than it may hand back", [&](int out) { nrender::writeToParent(out, large); },
         ChildEnd::OutOfMemory, ""},
        // The kernel holds the address space to the limit, whatever allocates.
        {"asks the system for more than its memory",
         [](int out) { nrender::writeToParent(out, prv_refused(4 * kLimits.memoryBytes) ? "refused" : "given"); },
         ChildEnd::Finished, kAddressSpaceLimited ? "refused" : "given"},
        // Standard output and error are closed in the child: nothing reaches the viewer's console.
        {"writes to the console", [](int out) { nrender::writeToParent(out, write(1, "x", 1) < 0 ? "closed" : "open"); },
         ChildEnd::Finished, "closed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<nrender::ChildReport> reports = nrender::runInChildren({c.work}, kLimits);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].end, c.end);
        if (c.end != ChildEnd::OutOfMemory)
        {
            EXPECT_EQ(reports[0].output, c.output);
        }
    }
}

// Children run at once: one that hangs holds the others up no longer than it is allowed to.
TEST(ChildProcess, ChildrenRunTogetherAndEachEndsOnItsOwn)
{
    const std::vector<nrender::ChildReport> reports = nrender::runInChildren(
        {[](int out) { nrender::writeToParent(out, "first"); },
         [](int) {
             for (;;)
                 pause();
         },
         [](int out) { nrender::writeToParent(out, "third"); }},
        kLimits);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].end, ChildEnd::Finished);
    EXPECT_EQ(reports[0].output, "first");
    EXPECT_EQ(reports[1].end, ChildEnd::TooSlow);
    EXPECT_EQ(reports[2].end, ChildEnd::Finished);
    EXPECT_EQ(reports[2].output, "third");
}
