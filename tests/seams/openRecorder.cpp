/*
 * Wraps open() so that each call stores its path and flags as the latest open, appends them to a
 * log while an OpenLog lives, and may run one action armed by BeforeOpen before the system's open
 * runs. All of this state sits in a single Recorder behind one mutex. The wrapper copies the
 * action out under the lock and calls it only after releasing the lock. OpenLog and BeforeOpen set
 * the shared state when constructed and clear it when destroyed, so a second live instance
 * overwrites the first one's state.
 */
#include "seams/openRecorder.h"

#include <fcntl.h>

#include <cstdarg>
#include <mutex>

namespace
{
// The single pending action: the exact path it waits for, and whether it has already fired.
struct Armed
{
    std::string path;
    std::function<void()> action;
    bool ran = false;
};

// Everything the wrapper touches, behind one lock: opens come from any thread.
struct Recorder
{
    std::mutex mutex;
    RecordedOpen last;
    bool logging = false;
    std::vector<RecordedOpen> log;
    bool armed = false;
    Armed beforeOpen;
};

// Function-local, so an open made during static initialisation finds it constructed.
Recorder& prv_recorder()
{
    static Recorder recorder;
    return recorder;
}
} // namespace

extern "C" int __real_open(const char* path, int flags, ...);

// What the linker puts in place of open(); __real_open is the system's.
extern "C" int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    // The mode argument exists only when the caller creates a file, so it is read only in that
    // case. O_TMPFILE is compared in full because its value includes the directory bit.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    std::function<void()> action;
    {
        Recorder& recorder = prv_recorder();
        std::lock_guard<std::mutex> lock(recorder.mutex);
        recorder.last = RecordedOpen{path, flags};
        if (recorder.logging)
            recorder.log.push_back(recorder.last);
        // The path must match exactly as spelt, and ran makes the action fire at most once per
        // arming.
        if (recorder.armed && !recorder.beforeOpen.ran && recorder.beforeOpen.path == path)
        {
            recorder.beforeOpen.ran = true;
            action = recorder.beforeOpen.action;
        }
    }
    // Outside the lock: the action may itself open files.
    if (action)
        action();
    return __real_open(path, flags, mode);
}

RecordedOpen lastOpen()
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    return recorder.last;
}

OpenLog::OpenLog()
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // Clearing here means flagsOf sees only the opens made while this log lives.
    recorder.log.clear();
    recorder.logging = true;
}

OpenLog::~OpenLog()
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.logging = false;
    recorder.log.clear();
}

std::vector<int> OpenLog::flagsOf(const std::string& path) const
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    std::vector<int> flags;
    for (const RecordedOpen& open : recorder.log)
        if (open.path == path)
            flags.push_back(open.flags);
    return flags;
}

BeforeOpen::BeforeOpen(const std::string& path, std::function<void()> action)
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    // Re-arming resets ran, so a new BeforeOpen can fire even if an earlier one already did.
    recorder.beforeOpen = Armed{path, std::move(action), false};
    recorder.armed = true;
}

BeforeOpen::~BeforeOpen()
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    recorder.armed = false;
    // Disarming also forgets whether the action ran, so call ran() before destruction.
    recorder.beforeOpen = Armed{};
}

bool BeforeOpen::ran() const
{
    Recorder& recorder = prv_recorder();
    std::lock_guard<std::mutex> lock(recorder.mutex);
    return recorder.beforeOpen.ran;
}
