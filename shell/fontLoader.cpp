#include "shell/fontLoader.h"

#include "shell/fontCheck.h"
#include "shell/regularFile.h"

#include <imgui_freetype.h>
#include <sys/types.h>

#include <cstdio>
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

void prv_say(const std::string& line)
{
    std::cout << line << std::endl;
}

// Font files here are a few hundred kilobytes, and even whole CJK families stay well under this.
// The bound keeps a wrong file in the font's place (a disk image, a log) from being read into
// memory whole before it is found not to be a font.
constexpr off_t kMaxFontFileBytes = off_t(32) << 20;

// One font as the atlas takes it; the check is asked about exactly what the atlas is given.
struct AtlasFont
{
    const char* fileName;
    const char* kind;     // as the progress lines name it
    const char* fallback; // what takes its place when it cannot be used, as the warning says it
    float size;
    const ImWchar* ranges; // null: the library's default ranges
    bool mergeIntoText;    // the icons join the font added before them, so labels mix both
};

const AtlasFont kTextFont = {kTextFontFile, "font", "using the built-in font", kTextFontSize, nullptr, false};
const AtlasFont kIconFont = {kIconFontFile, "FontAwesome font", "no icons", kIconFontSize, icons_ranges, true};

ImFontConfig prv_configFor(const AtlasFont& font)
{
    ImFontConfig config;
    // The check read the font with these settings too.
    config.FontBuilderFlags = kFontBuilderFlags;
    if (font.mergeIntoText)
    {
        config.MergeMode = true;
        config.PixelSnapH = true;
        config.GlyphMinAdvanceX = font.size; // icons of one width line up in lists
    }
    return config;
}

// Reads and checks one font file, printing the attempt and its outcome as the start-up log has
// them: loaded, or a warning with the reason and what takes the font's place. True when the
// font goes to the atlas.
bool prv_loadFontFile(const std::string& path, const AtlasFont& font, ImFontAtlas& atlas,
                      std::vector<unsigned char>& bytes)
{
    prv_say(std::string("Attempting to load ") + font.kind + ": " + path);
    if (!readRegularFile(path, kMaxFontFileBytes, bytes))
    {
        const std::string reason = whyNotRead(path, kMaxFontFileBytes);
        prv_say(std::string("Warning: Failed to load ") + font.kind + ": " + path + " (" + reason + "), " +
                font.fallback);
        // Anything at the path counts, whatever kept it from being read; a failing query is "No".
        prv_say(std::string("File exists: ") + (reason == "missing" ? "No" : "Yes"));
        return false;
    }
    // The ranges the builder falls back on when a font names none.
    const ImWchar* ranges = font.ranges != nullptr ? font.ranges : atlas.GetGlyphRangesDefault();
    // The font not merged into another is the one labels are drawn in.
    const FontCheck verdict = checkFont(bytes, FontUse{font.size, ranges, !font.mergeIntoText});
    if (verdict != FontCheck::Usable)
    {
        prv_say("Warning: Not a valid font file: " + path + " (" + fontCheckReason(verdict) + "), " + font.fallback);
        return false;
    }
    prv_say(std::string("Successfully loaded ") + font.kind + ": " + path);
    return true;
}

// Lends the atlas the bytes until it is built.
void prv_addFont(ImFontAtlas& atlas, const AtlasFont& font, std::vector<unsigned char>& bytes)
{
    ImFontConfig config = prv_configFor(font);
    config.FontDataOwnedByAtlas = false;
    // The name the library would give a font read from a file, for its metrics window.
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", font.fileName, double(font.size));
    atlas.AddFontFromMemoryTTF(bytes.data(), int(bytes.size()), font.size, &config, font.ranges);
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
    // The engine that checked the fonts builds them.
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    // Each file's bytes, kept only until the atlas is built from them.
    std::vector<unsigned char> text;
    std::vector<unsigned char> icon;
    if (prv_loadFontFile(paths.text, kTextFont, atlas, text))
        prv_addFont(atlas, kTextFont, text);
    else
        atlas.AddFontDefault(); // the built-in font keeps the interface readable
    if (prv_loadFontFile(paths.icon, kIconFont, atlas, icon))
        prv_addFont(atlas, kIconFont, icon);
    // Build now, before the renderer back end uploads the atlas texture.
    atlas.Build();
    // The glyphs are in the atlas: the font files go, the configuration they were added with
    // stays. The built-in font's bytes are the atlas's own copy.
    for (ImFontConfig& config : atlas.ConfigData)
    {
        if (config.FontDataOwnedByAtlas)
            ImGui::MemFree(config.FontData);
        config.FontData = nullptr;
        config.FontDataSize = 0;
    }
}
} // namespace nrender
