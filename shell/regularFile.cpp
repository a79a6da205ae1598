#include "shell/regularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nrender
{
namespace
{
bool prv_isRegularWithin(const struct stat& status, off_t maxBytes)
{
    return S_ISREG(status.st_mode) && status.st_size <= maxBytes;
}
} // namespace

PathStatus regularFileStatus(const std::string& path, off_t maxBytes)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return PathStatus::Missing;
    if (!S_ISREG(status.st_mode))
        return PathStatus::NotRegular;
    return status.st_size <= maxBytes ? PathStatus::RegularFile : PathStatus::TooLarge;
}

bool readRegularFile(const std::string& path, off_t maxBytes, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    if (regularFileStatus(path, maxBytes) != PathStatus::RegularFile)
        return false;
    // Should something else have taken the path's place since the stat, O_NONBLOCK keeps the
    // open of a FIFO from waiting and O_NOCTTY keeps a terminal from becoming ours; the fstat
    // below then refuses it.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && prv_isRegularWithin(status, maxBytes);
    if (ok)
        bytes.reserve(size_t(status.st_size)); // one block of the file's size, not a doubling series
    unsigned char chunk[16384];
    while (ok)
    {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got == 0)
            break;
        if (got < 0)
        {
            ok = errno == EINTR;
            continue;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
        ok = off_t(bytes.size()) <= maxBytes;
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}
bool pathEntryExists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string whyNotRead(const std::string& path, off_t maxBytes)
{
    switch (regularFileStatus(path, maxBytes))
    {
    case PathStatus::Missing:
        return pathEntryExists(path) ? "a link to nothing" : "missing";
    case PathStatus::NotRegular:
        return "not a regular file";
    case PathStatus::TooLarge:
        return "larger than " + std::to_string(maxBytes >> 20) + " MiB";
    case PathStatus::RegularFile:
        break;
    }
    return "unreadable";
}
} // namespace nrender
