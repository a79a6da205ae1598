#pragma once
// A mutex held by a thread of its own for as long as the object lives, as the reader thread holds
// the hand-off's lock while it stores a frame: a try-lock on the test's thread then fails.
#include <condition_variable>
#include <mutex>
#include <thread>

class LockHeldElsewhere
{
public:
    explicit LockHeldElsewhere(std::mutex& mutex)
        : holder_([this, &mutex] {
              std::lock_guard<std::mutex> busy(mutex);
              std::unique_lock<std::mutex> lock(gate_);
              held_ = true;
              changed_.notify_all();
              changed_.wait(lock, [this] { return release_; });
          })
    {
        std::unique_lock<std::mutex> lock(gate_);
        changed_.wait(lock, [this] { return held_; });
    }

    ~LockHeldElsewhere()
    {
        {
            std::lock_guard<std::mutex> lock(gate_);
            release_ = true;
        }
        changed_.notify_all();
        holder_.join();
    }

    LockHeldElsewhere(const LockHeldElsewhere&) = delete;
    LockHeldElsewhere& operator=(const LockHeldElsewhere&) = delete;

private:
    std::mutex gate_;
    std::condition_variable changed_;
    bool held_ = false;
    bool release_ = false;
    std::thread holder_; // last, so it starts once the members above exist
};
