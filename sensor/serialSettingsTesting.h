#pragma once
// Test-only hooks of the serial settings panel; the viewer never calls them.
#include <string>

#include "sensor/qelCode.h"

namespace serialSettingsTesting
{
// Lists `directory` instead of /dev. Entries of /dev are handed to the port functions by
// their bare names (openCOMPort looks them up under /dev/); entries of any other directory
// are handed as "<directory>/<name>", so a directory under /dev/ opens them as listed.
void setDeviceDirectory(const std::string& directory);

using OpenPortFunction = QelCode_t (*)(const std::string&, unsigned int, unsigned char, unsigned char);
using ClosePortFunction = void (*)();
// Replaces openCOMPort and closeCOMPort as the panel's port operations; nullptr puts the real
// one back.
void setPortFunctions(OpenPortFunction open, ClosePortFunction close);
} // namespace serialSettingsTesting
