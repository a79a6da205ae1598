#include "shell/fonts/fontSearch.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "shell/fonts/atlasRecipe.h"

namespace nrender
{
namespace
{
namespace fs = std::filesystem;

// One separator between the parts, none added after a part that already ends with one;
// nothing is normalised, so ".." stays in the printed path.
std::string prv_join(const std::string& base, const std::string& part)
{
    if (base.empty() || base.back() == '/')
        return base + part;
    return base + '/' + part;
}

// The working directory, asked afresh each time. When it cannot be determined (typically it
// was removed under the running process) it is taken as empty: the candidates become the
// relative paths "fonts/", "../fonts/" and so on, which the system resolves against wherever
// the process still sits, and start-up goes on whatever they find.
std::string prv_workingDirectory()
{
    std::error_code error;
    fs::path current = fs::current_path(error);
    return error ? std::string() : current.string();
}

bool prv_isDirectory(const std::string& path)
{
    std::error_code error; // a failing query counts as "not there"
    return fs::is_directory(path, error);
}
} // namespace

FontPaths findFontPaths()
{
    // Where "fonts/" may sit relative to the working directory, in the order they are tried:
    // the working directory itself, its parent and grandparent, and its subdirectories "bin"
    // and "Korvelantium".
    static const std::vector<std::vector<const char*>> candidates = {
        {}, {".."}, {"..", ".."}, {"bin"}, {"Korvelantium"},
    };

    std::string fontsDirectory;
    for (const std::vector<const char*>& parts : candidates)
    {
        std::string path = prv_workingDirectory();
        for (const char* part : parts)
            path = prv_join(path, part);
        path = prv_join(path, "fonts/");
        if (prv_isDirectory(path))
        {
            fontsDirectory = path;
            break;
        }
    }
    if (fontsDirectory.empty())
    {
        std::cout << "Warning: No fonts directory found, using current path" << std::endl;
        fontsDirectory = prv_join(prv_workingDirectory(), "fonts/");
    }
    else
    {
        std::cout << "Found fonts directory: " << fontsDirectory << std::endl;
    }
    return {prv_join(fontsDirectory, recipeFor(FontPlace::Text).fileName),
            prv_join(fontsDirectory, recipeFor(FontPlace::Icon).fileName)};
}
} // namespace nrender
