#include "openRecorder.h"

#include <fcntl.h>

#include <cstdarg>
#include <mutex>

namespace
{
std::mutex& prv_recordMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Function-local, so an open made during static initialisation finds it constructed.
RecordedOpen& prv_record()
{
    static RecordedOpen record;
    return record;
}
} // namespace

extern "C" int __real_open(const char* path, int flags, ...);

// What the linker puts in place of open(); __real_open is the system's.
extern "C" int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
    {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    {
        std::lock_guard<std::mutex> lock(prv_recordMutex());
        prv_record() = RecordedOpen{path, flags};
    }
    return __real_open(path, flags, mode);
}

RecordedOpen lastOpen()
{
    std::lock_guard<std::mutex> lock(prv_recordMutex());
    return prv_record();
}
