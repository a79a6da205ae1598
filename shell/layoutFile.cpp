#include "shell/layoutFile.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "shell/regularFile.h"

namespace nrender
{
bool layoutFileUsable(const std::string& name)
{
    // Missing: the library starts without a layout and writes a new one, as on a first run.
    if (regularFileStatus(name, kMaxLayoutFileBytes) != PathStatus::Unusable)
        return true;
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    const std::string shown = error ? name : (directory / name).string();
    std::cout << "Warning: Not a usable layout file: " << shown << ", window layout neither loaded nor saved"
              << std::endl;
    return false;
}
} // namespace nrender
