// Finding the serial devices the user may open.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "sensor/serialDevices.h"

namespace
{
// /dev/tty: whichever terminal controls the process that opens it.
const dev_t kOwnTerminal = makedev(5, 0);

// The device number of the terminal that controls this process; false when it has none. Asked
// at every scan rather than once: it is a small read, and a process can lose or gain one.
bool prv_controllingTerminal(dev_t* device)
{
    std::ifstream status("/proc/self/stat");
    std::string text;
    std::getline(status, text);
    // The command name in parentheses may hold spaces and parentheses itself.
    const size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    std::istringstream fields(text.substr(nameEnd + 1));
    char state;
    long parent, group, session, terminal;
    if (!(fields >> state >> parent >> group >> session >> terminal) || terminal == 0)
        return false;
    // The kernel's packing: major in bits 8-19, minor in bits 0-7 and 20-31.
    *device = makedev((terminal >> 8) & 0xfff, (terminal & 0xff) | ((terminal >> 12) & 0xfff00));
    return true;
}
} // namespace

std::vector<std::string> listSerialDevices(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* listing = opendir(directory.c_str());
    if (listing == nullptr)
    {
        std::cerr << "Error opening directory: " << directory << std::endl;
        return names;
    }
    // Opening the user's own terminal would switch their shell to raw input, or stop a viewer
    // started in the background (SIGTTOU).
    dev_t controlling = 0;
    const bool controlled = prv_controllingTerminal(&controlling);
    while (const dirent* entry = readdir(listing))
    {
        if (std::strncmp(entry->d_name, "tty", 3) != 0)
            continue;
        const std::string path = directory + "/" + entry->d_name;
        struct stat status;
        // stat follows links, so a link to a terminal counts as the terminal.
        if (stat(path.c_str(), &status) != 0 || !S_ISCHR(status.st_mode))
            continue;
        if (status.st_rdev == kOwnTerminal || (controlled && status.st_rdev == controlling))
            continue;
        names.push_back(entry->d_name);
    }
    closedir(listing);
    return names;
}
