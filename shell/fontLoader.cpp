#include "shell/fontLoader.h"

#include <stb_truetype.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

namespace nrender
{
namespace
{
namespace fs = std::filesystem;

constexpr const char* kTextFontFile = "OpenSans-Regular.ttf";
constexpr const char* kIconFontFile = "fontawesome-webfont.ttf";
constexpr float kTextFontSize = 17.0f;
// Two thirds of the text size, so the icons sit on the text's line without raising it.
constexpr float kIconFontSize = 11.333333f;

// The atlas keeps a pointer to the glyph range until it is built, so it needs static storage.
const ImWchar icons_ranges[] = {0xE005, 0xF8FF, 0};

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

bool prv_exists(const std::string& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

void prv_say(const std::string& line)
{
    std::cout << line << std::endl;
}

// The library stops the process on a file it cannot read, so the bytes are read here first.
bool prv_readFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char chunk[16384];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // A directory opens but fails to read (EISDIR): that is a read failure too.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

uint32_t prv_be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The atlas build stops the process on data that is not a font, so the data is checked first.
// stb_truetype trusts the table directory it is given, so its extents are checked against the
// file size before stb_truetype is asked.
bool prv_isFont(const std::vector<unsigned char>& bytes)
{
    const size_t size = bytes.size();
    if (size < 16) // enough for a font header or a collection header
        return false;
    const int start = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (start < 0 || size_t(start) + 12 > size)
        return false;
    const size_t tables = (size_t(bytes[start + 4]) << 8) | bytes[start + 5];
    if (size_t(start) + 12 + tables * 16 > size)
        return false;
    for (size_t i = 0; i < tables; ++i)
    {
        const unsigned char* record = bytes.data() + start + 12 + i * 16;
        const uint64_t offset = prv_be32(record + 8);
        const uint64_t length = prv_be32(record + 12);
        if (offset + length > size)
            return false;
    }
    stbtt_fontinfo info;
    return stbtt_InitFont(&info, bytes.data(), start) != 0;
}

// Hands the atlas its own copy of the bytes (it frees them with the library's allocator).
ImFont* prv_addFromBytes(ImFontAtlas& atlas, const std::vector<unsigned char>& bytes, const char* fileName,
                         float size, ImFontConfig config, const ImWchar* ranges)
{
    void* owned = ImGui::MemAlloc(bytes.size());
    std::memcpy(owned, bytes.data(), bytes.size());
    config.FontDataOwnedByAtlas = true;
    // The name the library would give a font read from a file, for its metrics window.
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", fileName, double(size));
    return atlas.AddFontFromMemoryTTF(owned, int(bytes.size()), size, &config, ranges);
}

enum class FontFile
{
    Unreadable,
    NotAFont,
    Usable,
};

// Reads and checks one font file, printing the attempt and its outcome as the start-up log has
// them. A file that was read counts as loaded; one that is not a font adds its own warning.
FontFile prv_loadFontFile(const std::string& path, const char* kind, const char* fallback,
                          std::vector<unsigned char>& bytes)
{
    prv_say(std::string("Attempting to load ") + kind + ": " + path);
    if (!prv_readFile(path, bytes))
    {
        prv_say(std::string("Warning: Failed to load ") + kind + ": " + path);
        prv_say(std::string("File exists: ") + (prv_exists(path) ? "Yes" : "No"));
        return FontFile::Unreadable;
    }
    prv_say(std::string("Successfully loaded ") + kind + ": " + path);
    if (!prv_isFont(bytes))
    {
        prv_say("Warning: Not a valid font file: " + path + ", " + fallback);
        return FontFile::NotAFont;
    }
    return FontFile::Usable;
}
} // namespace

FontPaths findFontPaths()
{
    // Where "fonts/" may sit relative to the working directory, in the order they are tried:
    // a run from the program's own directory, from a build directory one or two levels
    // below it, from the directory above "bin", and from the directory above a checkout.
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
        prv_say("Warning: No fonts directory found, using current path");
        fontsDirectory = prv_join(prv_workingDirectory(), "fonts/");
    }
    else
    {
        prv_say("Found fonts directory: " + fontsDirectory);
    }
    return {prv_join(fontsDirectory, kTextFontFile), prv_join(fontsDirectory, kIconFontFile)};
}

void loadFonts(ImFontAtlas& atlas, const FontPaths& paths)
{
    std::vector<unsigned char> bytes;
    if (prv_loadFontFile(paths.text, "font", "using the built-in font", bytes) == FontFile::Usable)
        prv_addFromBytes(atlas, bytes, kTextFontFile, kTextFontSize, ImFontConfig(), nullptr);
    else
        atlas.AddFontDefault(); // the built-in font keeps the interface readable

    // Merged into the font just added (text or built-in), so labels mix text and icons.
    ImFontConfig iconConfig;
    iconConfig.MergeMode = true;
    iconConfig.PixelSnapH = true;
    iconConfig.GlyphMinAdvanceX = kIconFontSize; // icons of one width line up in lists
    bytes.clear();
    if (prv_loadFontFile(paths.icon, "FontAwesome font", "no icons", bytes) == FontFile::Usable)
        prv_addFromBytes(atlas, bytes, kIconFontFile, kIconFontSize, iconConfig, icons_ranges);
}
} // namespace nrender
