#pragma once
// The UI library's window layout file, looked at before the library opens it.
#include <sys/types.h>

#include <string>

namespace nrender
{
// A real layout is a few kilobytes; this holds thousands of windows.
constexpr off_t kMaxLayoutFileBytes = off_t(1) << 20;

// Whether the library may read and write the layout file `name` in the working directory: yes
// when there is none yet or it is a regular file within the bound. Otherwise (a FIFO, on which
// the library's read would block start-up, a device, a directory, a file too large to be a
// layout) it prints a warning naming the file and answers no; nothing is opened either way.
bool layoutFileUsable(const std::string& name);
} // namespace nrender
