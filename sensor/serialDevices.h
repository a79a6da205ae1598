#pragma once
#include <string>
#include <vector>

// The serial devices in `directory`: character devices (links followed) whose names begin with
// "tty", in the order the directory lists them. Never the process's own terminal: not /dev/tty,
// and not the terminal the process is controlled by, whatever the entry is called. A directory
// that cannot be read gives one line on the error stream and no device.
std::vector<std::string> listSerialDevices(const std::string& directory);
