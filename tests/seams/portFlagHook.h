#pragma once
// Test binaries that link this hook are linked with --wrap for setPortOpened: each call the code
// linked into them makes passes through it and then changes the flag as asked. A test may run an
// action once, on the calling thread, right after the flag has been raised and before the caller
// goes on: a reader pass there is one the reader thread could make at that very moment.
#include <functional>

// While it lives, runs `action` once, just after the next raise of the port-open flag. One at a
// time; the main thread only.
class AfterPortOpenedRaised
{
public:
    explicit AfterPortOpenedRaised(std::function<void()> action);
    ~AfterPortOpenedRaised();
    AfterPortOpenedRaised(const AfterPortOpenedRaised&) = delete;
    AfterPortOpenedRaised& operator=(const AfterPortOpenedRaised&) = delete;

    // Whether the flag was raised and the action ran.
    bool ran() const;
};
