#pragma once
// Test binaries that link this recorder are linked with --wrap=open: every open() made by the
// code linked into them passes through it, is recorded with its path and flags, and then opens
// as asked. The flags are often the only place a test can see a defence: a pseudo-terminal's
// open never waits for carrier, and an open that could have blocked on a FIFO did not if no
// FIFO was there. A test may also run an action just before an open reaches the system, to put
// something else at the path between the code's look at it and its open.
#include <functional>
#include <string>
#include <vector>

struct RecordedOpen
{
    std::string path; // as the caller spelt it; empty before the first open
    int flags = 0;
};

// The last open() made, from any thread.
RecordedOpen lastOpen();

// Records every open() made while it lives, in order. One at a time.
class OpenLog
{
public:
    OpenLog();
    ~OpenLog();
    OpenLog(const OpenLog&) = delete;
    OpenLog& operator=(const OpenLog&) = delete;

    // The flags of each open of `path` (spelt as the caller spelt it), in order.
    std::vector<int> flagsOf(const std::string& path) const;
};

// While it lives, runs `action` once, on the opening thread, just before the next open() of
// `path` (spelt as the caller spells it) reaches the system. One at a time.
class BeforeOpen
{
public:
    BeforeOpen(const std::string& path, std::function<void()> action);
    ~BeforeOpen();
    BeforeOpen(const BeforeOpen&) = delete;
    BeforeOpen& operator=(const BeforeOpen&) = delete;

    // Whether the open came and the action ran: a test that expects a swap checks it happened.
    bool ran() const;
};
