#include "shell/fontLoader.h"

#include "shell/childProcess.h"

#include <fcntl.h>
#include <stb_truetype.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Font files here are a few hundred kilobytes, and even whole CJK families stay well under this.
// The bound keeps a wrong file in the font's place (a disk image, a log) from being read into
// memory whole before it is found not to be a font.
constexpr off_t kMaxFontFileBytes = off_t(32) << 20;

// The library stops the process on a file it cannot read, so the bytes are read here first.
// Only a regular file is read: a FIFO would block start-up until a writer came, and a device
// such as /dev/zero never ends. O_NONBLOCK lets the open itself return at once for a FIFO;
// it changes nothing for a regular file.
bool prv_readFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status;
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxFontFileBytes;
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
        // A file that grows while it is read is held to the same bound.
        ok = off_t(bytes.size()) <= kMaxFontFileBytes;
    }
    close(fd);
    return ok;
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

// The fonts as an atlas holds them; a null entry is a font left out.
struct FontSet
{
    const std::vector<unsigned char>* text = nullptr;
    const std::vector<unsigned char>* icon = nullptr;
};

// Adds the set as start-up keeps it: the text font, or the built-in one in its place, with the
// icon font merged into it so that labels mix text and icons.
void prv_addFontSet(ImFontAtlas& atlas, const FontSet& set)
{
    if (set.text != nullptr)
        prv_addFromBytes(atlas, *set.text, kTextFontFile, kTextFontSize, ImFontConfig(), nullptr);
    else
        atlas.AddFontDefault(); // the built-in font keeps the interface readable
    if (set.icon == nullptr)
        return;
    ImFontConfig iconConfig;
    iconConfig.MergeMode = true;
    iconConfig.PixelSnapH = true;
    iconConfig.GlyphMinAdvanceX = kIconFontSize; // icons of one width line up in lists
    prv_addFromBytes(atlas, *set.icon, kIconFontFile, kIconFontSize, iconConfig, icons_ranges);
}

// A good atlas builds in about 10 ms here, and the whole trial takes a few hundred even in a
// sanitizer build on a busy machine; a child still busy after this long is stuck in the glyph
// data, and start-up goes on without the font.
constexpr int kTrialBuildDeadlineMs = 3000;

// Damaged glyph data passes every header check and still crashes the library's atlas build (its
// rectangle packer trusts the glyph boxes, and only the build reads them). So the same atlas is
// built first in a child process: one that dies or overruns its deadline means the set cannot
// be built here, and the viewer is not taken down with it.
bool prv_atlasBuilds(const FontSet& set)
{
    const ChildOutcome outcome = runInChildProcess(
        [&set] {
            ImFontAtlas trial;
            prv_addFontSet(trial, set);
            trial.Build();
        },
        kTrialBuildDeadlineMs);
    // Without a child the check cannot run; the file has passed the header checks and is used
    // as it would have been without this one.
    return outcome == ChildOutcome::Finished || outcome == ChildOutcome::NotStarted;
}

// What takes the place of each font that cannot be used, as the warning says it.
constexpr const char* kTextFallback = "using the built-in font";
constexpr const char* kIconFallback = "no icons";

void prv_warnNotAFont(const std::string& path, const char* fallback)
{
    prv_say("Warning: Not a valid font file: " + path + ", " + fallback);
}

// Reads and checks one font file, printing the attempt and its outcome as the start-up log has
// them. A file that was read counts as loaded; one that is not a font adds its own warning.
// True when the font goes on to the atlas build.
bool prv_loadFontFile(const std::string& path, const char* kind, const char* fallback,
                      std::vector<unsigned char>& bytes)
{
    prv_say(std::string("Attempting to load ") + kind + ": " + path);
    if (!prv_readFile(path, bytes))
    {
        prv_say(std::string("Warning: Failed to load ") + kind + ": " + path);
        prv_say(std::string("File exists: ") + (prv_exists(path) ? "Yes" : "No"));
        return false;
    }
    prv_say(std::string("Successfully loaded ") + kind + ": " + path);
    if (!prv_isFont(bytes))
    {
        prv_warnNotAFont(path, fallback);
        return false;
    }
    return true;
}

// Drops from `chosen` the fonts whose glyph data would crash the atlas build, with a warning
// for each. The whole set is tried once, which is all it takes when the files are sound; only
// when that fails is each font tried in the company it would keep, to find which one to drop.
void prv_dropFontsThatBreakTheBuild(FontSet& chosen, const FontPaths& paths)
{
    if (prv_atlasBuilds(chosen))
        return;
    if (chosen.text != nullptr && (chosen.icon == nullptr || !prv_atlasBuilds(FontSet{chosen.text, nullptr})))
    {
        prv_warnNotAFont(paths.text, kTextFallback);
        chosen.text = nullptr;
        // The icons would now merge into the built-in font: that pair is tried on its own.
        if (chosen.icon == nullptr || prv_atlasBuilds(chosen))
            return;
    }
    prv_warnNotAFont(paths.icon, kIconFallback);
    chosen.icon = nullptr;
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
    std::vector<unsigned char> textBytes;
    std::vector<unsigned char> iconBytes;
    FontSet chosen;
    if (prv_loadFontFile(paths.text, "font", kTextFallback, textBytes))
        chosen.text = &textBytes;
    if (prv_loadFontFile(paths.icon, "FontAwesome font", kIconFallback, iconBytes))
        chosen.icon = &iconBytes;
    if (chosen.text != nullptr || chosen.icon != nullptr)
        prv_dropFontsThatBreakTheBuild(chosen, paths);
    prv_addFontSet(atlas, chosen);
}
} // namespace nrender
