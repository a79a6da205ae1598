#pragma once
// Files the viewer reads at start-up that the user may have replaced with something else: a
// FIFO would block until a writer came, a device such as /dev/zero never ends, and merely
// opening a serial terminal toggles its modem lines, which resets many sensor boards. These
// helpers look at what a path is before anything opens it, so a FIFO or a device found there
// is never opened. Only one swapped in between that look and the open is opened; the open's
// flags then keep it from blocking or becoming the controlling terminal, and the check on the
// open descriptor refuses it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace nrender
{
enum class PathStatus
{
    Missing,     // nothing there, or nothing that can be reached
    RegularFile, // a regular file of at most the bound
    NotRegular,  // something else: a FIFO, a device, a directory
    TooLarge,    // a regular file over the bound
};

// What `path`, links followed, names, asked with stat alone: nothing is opened.
PathStatus regularFileStatus(const std::string& path, off_t maxBytes);

// Reads the whole of `path` into `bytes` when it is a regular file of at most `maxBytes`, and
// opens it only once it is known to be one. The open descriptor is checked again, so a file
// swapped in between is refused too, as is one that grows past the bound while it is read.
// True when the whole file was read, an empty one included; false, with `bytes` empty, when
// the path is missing or something else, or the open or a read fails.
bool readRegularFile(const std::string& path, off_t maxBytes, std::vector<unsigned char>& bytes);

// Why readRegularFile gave nothing for `path`, in a few words for a console line: "missing",
// "a link to nothing", "not a regular file", "larger than N MiB" or "unreadable". Asked after
// the read, with stat.
std::string whyNotRead(const std::string& path, off_t maxBytes);

// Whether there is an entry at `path` at all, a link to nothing included; false when it cannot
// be told.
bool pathEntryExists(const std::string& path);
} // namespace nrender
