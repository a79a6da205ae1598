#include "shell/layoutFile.h"

#include <imgui.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "shell/regularFile.h"

namespace nrender
{
namespace
{
// Names the file and why it was not read, in the words the fonts' and shaders' lines use.
void prv_warnUnusable(const std::string& name)
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    const std::string shown = error ? name : (directory / name).string();
    std::cout << "Warning: Not a usable layout file: " << shown << " (" << whyNotRead(name, kMaxLayoutFileBytes)
              << "), window layout neither loaded nor saved" << std::endl;
}
} // namespace

void loadLayoutFile(ImGuiIO& io)
{
    if (io.IniFilename == nullptr)
        return;
    const std::string name = io.IniFilename;
    std::vector<unsigned char> bytes;
    if (!readRegularFile(name, kMaxLayoutFileBytes, bytes) &&
        regularFileStatus(name, kMaxLayoutFileBytes) != PathStatus::Missing)
    {
        prv_warnUnusable(name);
        io.IniFilename = nullptr;
        return;
    }
    // Handed over even when empty or missing: it marks the settings loaded, so the library does
    // not open the file itself at the first frame, when something else may have taken its place.
    // The text may lack a terminating zero; an empty one must be a real "", as a size of zero
    // makes the library measure the text itself.
    const char* text = bytes.empty() ? "" : reinterpret_cast<const char*>(bytes.data());
    ImGui::LoadIniSettingsFromMemory(text, bytes.size());
}
} // namespace nrender
