// The fonts search from the working directory and the loading of both fonts into an atlas,
// checked through the exact console lines and through the atlas that results.
#include <gtest/gtest.h>
#include <imgui.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/fontLoader.h"

namespace fs = std::filesystem;

namespace
{
const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
const char* const kFontAwesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
constexpr ImWchar kSunIcon = 0xF185;

// A scratch tree root/a/b/w with w as the working directory, so the candidates that climb
// out of w stay inside the tree. The previous working directory comes back afterwards.
class TempWorkingDirectory
{
public:
    TempWorkingDirectory()
    {
        char pattern[] = "/tmp/korv-fonts-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root / "a" / "b" / "w");
        previous = fs::current_path();
        fs::current_path(root / "a" / "b" / "w");
        w = fs::current_path().string();
    }
    ~TempWorkingDirectory()
    {
        fs::current_path(previous);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    fs::path previous;
    std::string w; // the working directory as the process reports it
};

// A fonts directory holding the real font files (as links), or only some of them.
void makeFontsDirectory(const fs::path& directory, bool text = true, bool icon = true)
{
    fs::create_directories(directory);
    if (text)
        fs::create_symlink(kOpenSans, directory / "OpenSans-Regular.ttf");
    if (icon)
        fs::create_symlink(kFontAwesome, directory / "fontawesome-webfont.ttf");
}

void writeFile(const fs::path& path, const std::string& content)
{
    std::ofstream(path) << content;
}

std::string readWhole(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t be32(const std::string& bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

// A copy of `font` with seeded noise over one table ("glyf", "loca") or over the middle half of
// the file ("middle"). Header and table directory stay intact, so every header check passes;
// only the atlas build reads what was damaged.
void writeDamagedFont(const fs::path& to, const char* font, const std::string& region)
{
    std::string bytes = readWhole(font);
    size_t start = bytes.size() / 4;
    size_t length = bytes.size() / 2;
    const size_t tables = (size_t(uint8_t(bytes[4])) << 8) | uint8_t(bytes[5]);
    for (size_t i = 0; i < tables; ++i)
    {
        const size_t record = 12 + i * 16;
        if (bytes.compare(record, 4, region) == 0)
        {
            start = be32(bytes, record + 8);
            length = be32(bytes, record + 12);
        }
    }
    std::mt19937 noise(1);
    for (size_t i = start; i < start + length; ++i)
        bytes[i] = char(noise());
    writeFile(to, bytes);
}

// The five lines of a run in which both fonts load from `directory`.
std::vector<std::string> loadedFrom(const std::string& directory)
{
    return {"Found fonts directory: " + directory,
            "Attempting to load font: " + directory + "OpenSans-Regular.ttf",
            "Successfully loaded font: " + directory + "OpenSans-Regular.ttf",
            "Attempting to load FontAwesome font: " + directory + "fontawesome-webfont.ttf",
            "Successfully loaded FontAwesome font: " + directory + "fontawesome-webfont.ttf"};
}

// The lines of a run from W/fonts/ in which the text font is not read, the icon font loads.
std::vector<std::string> textNotRead(const std::string& w, const char* exists)
{
    std::vector<std::string> lines = loadedFrom(w + "/fonts/");
    lines[2] = "Warning: Failed to load font: " + w + "/fonts/OpenSans-Regular.ttf";
    lines.insert(lines.begin() + 3, std::string("File exists: ") + exists);
    return lines;
}

// The text font loads, the icon font is not read.
std::vector<std::string> iconNotRead(const std::string& w, const char* exists)
{
    std::vector<std::string> lines = loadedFrom(w + "/fonts/");
    lines[4] = "Warning: Failed to load FontAwesome font: " + w + "/fonts/fontawesome-webfont.ttf";
    lines.push_back(std::string("File exists: ") + exists);
    return lines;
}

// The text font is read but found unusable; the built-in font takes its place.
std::vector<std::string> textRejected(const std::string& w)
{
    std::vector<std::string> lines = loadedFrom(w + "/fonts/");
    lines.insert(lines.begin() + 3,
                 "Warning: Not a valid font file: " + w + "/fonts/OpenSans-Regular.ttf, using the built-in font");
    return lines;
}

// Both files are read and look like fonts, but the text font's glyph data would break the atlas
// build, which comes after both: the built-in font takes its place.
std::vector<std::string> textBreaksTheBuild(const std::string& w)
{
    std::vector<std::string> lines = loadedFrom(w + "/fonts/");
    lines.push_back("Warning: Not a valid font file: " + w + "/fonts/OpenSans-Regular.ttf, using the built-in font");
    return lines;
}

// The icon font is read but found unusable (at once, or when the atlas would be built after
// both fonts were read): there are no icons.
std::vector<std::string> iconRejected(const std::string& w)
{
    std::vector<std::string> lines = loadedFrom(w + "/fonts/");
    lines.push_back("Warning: Not a valid font file: " + w + "/fonts/fontawesome-webfont.ttf, no icons");
    return lines;
}

std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

struct Outcome
{
    std::vector<std::string> lines;
    float fontSize = 0.0f; // 17 for the text font, 13 for the built-in one
    bool hasIcons = false;
    int fontCount = 0;
};

// Searches, loads and builds the atlas as start-up does; the build must not abort.
Outcome searchAndLoad()
{
    Outcome outcome;
    ImFontAtlas atlas;
    testing::internal::CaptureStdout();
    nrender::loadFonts(atlas, nrender::findFontPaths());
    outcome.lines = splitLines(testing::internal::GetCapturedStdout());
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_NE(pixels, nullptr);
    outcome.fontCount = atlas.Fonts.Size;
    if (atlas.Fonts.Size > 0)
    {
        outcome.fontSize = atlas.Fonts[0]->FontSize;
        outcome.hasIcons = atlas.Fonts[0]->FindGlyphNoFallback(kSunIcon) != nullptr;
    }
    return outcome;
}

struct SearchCase
{
    const char* name;
    std::function<void(const fs::path& w)> prepare;
    std::function<std::vector<std::string>(const std::string& w)> lines;
    float fontSize;
    bool hasIcons;
};
} // namespace

TEST(FontsSearch, FindsAndLoadsFontsAsTheWorkingDirectoryDictates)
{
    const std::string textFailure = "Warning: Failed to load font: ";
    const SearchCase cases[] = {
        {"fonts in W", [](const fs::path& w) { makeFontsDirectory(w / "fonts"); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        {"fonts in W/.. printed unnormalised", [](const fs::path& w) { makeFontsDirectory(w / ".." / "fonts"); },
         [](const std::string& w) { return loadedFrom(w + "/../fonts/"); }, 17.0f, true},
        {"fonts in W/../..", [](const fs::path& w) { makeFontsDirectory(w / ".." / ".." / "fonts"); },
         [](const std::string& w) { return loadedFrom(w + "/../../fonts/"); }, 17.0f, true},
        {"fonts in W/bin", [](const fs::path& w) { makeFontsDirectory(w / "bin" / "fonts"); },
         [](const std::string& w) { return loadedFrom(w + "/bin/fonts/"); }, 17.0f, true},
        {"fonts in W/Korvelantium", [](const fs::path& w) { makeFontsDirectory(w / "Korvelantium" / "fonts"); },
         [](const std::string& w) { return loadedFrom(w + "/Korvelantium/fonts/"); }, 17.0f, true},
        {"W/.. wins over W/bin",
         [](const fs::path& w) {
             makeFontsDirectory(w / ".." / "fonts");
             makeFontsDirectory(w / "bin" / "fonts");
         },
         [](const std::string& w) { return loadedFrom(w + "/../fonts/"); }, 17.0f, true},
        {"W/fonts a regular file is passed over",
         [](const fs::path& w) {
             writeFile(w / "fonts", "not a directory");
             makeFontsDirectory(w / "bin" / "fonts");
         },
         [](const std::string& w) { return loadedFrom(w + "/bin/fonts/"); }, 17.0f, true},
        {"W/fonts a link to a directory is taken",
         [](const fs::path& w) {
             makeFontsDirectory(w / ".." / "elsewhere");
             fs::create_directory_symlink(w / ".." / "elsewhere", w / "fonts");
         },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        {"no fonts directory anywhere", [](const fs::path&) {},
         [&](const std::string& w) {
             return std::vector<std::string>{
                 "Warning: No fonts directory found, using current path",
                 "Attempting to load font: " + w + "/fonts/OpenSans-Regular.ttf",
                 textFailure + w + "/fonts/OpenSans-Regular.ttf",
                 "File exists: No",
                 "Attempting to load FontAwesome font: " + w + "/fonts/fontawesome-webfont.ttf",
                 "Warning: Failed to load FontAwesome font: " + w + "/fonts/fontawesome-webfont.ttf",
                 "File exists: No"};
         },
         13.0f, false},
        {"text font missing: icons merge into the built-in font",
         [](const fs::path& w) { makeFontsDirectory(w / "fonts", false, true); },
         [](const std::string& w) { return textNotRead(w, "No"); },
         13.0f, true},
        // Tests run as root, for whom file permissions do not stop a read; a directory in the
        // font's place is a path that exists and that no one can read as a file.
        {"text font present but unreadable",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             fs::create_directory(w / "fonts" / "OpenSans-Regular.ttf");
         },
         [](const std::string& w) { return textNotRead(w, "Yes"); },
         13.0f, true},
        {"text font read but not a font: built-in font in its place",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             writeFile(w / "fonts" / "OpenSans-Regular.ttf", "this is plain text, not a font\n");
         },
         textRejected,
         13.0f, true},
        // Its table directory promises tables past the end of the file.
        {"text font cut short",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             std::ifstream whole(kOpenSans, std::ios::binary);
             std::string head(4096, '\0');
             whole.read(head.data(), std::streamsize(head.size()));
             writeFile(w / "fonts" / "OpenSans-Regular.ttf", head);
         },
         textRejected,
         13.0f, true},
        // Damaged glyph data crashes the library's atlas build; the header checks cannot see it.
        {"text font glyph outlines damaged: built-in font in its place",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             writeDamagedFont(w / "fonts" / "OpenSans-Regular.ttf", kOpenSans, "glyf");
         },
         textBreaksTheBuild,
         13.0f, true},
        {"icon font glyph index damaged: no icons",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", true, false);
             writeDamagedFont(w / "fonts" / "fontawesome-webfont.ttf", kFontAwesome, "loca");
         },
         iconRejected,
         17.0f, false},
        {"both fonts damaged: built-in font, no icons",
         [](const fs::path& w) {
             fs::create_directories(w / "fonts");
             writeDamagedFont(w / "fonts" / "OpenSans-Regular.ttf", kOpenSans, "middle");
             writeDamagedFont(w / "fonts" / "fontawesome-webfont.ttf", kFontAwesome, "glyf");
         },
         [](const std::string& w) {
             std::vector<std::string> lines = textBreaksTheBuild(w);
             lines.push_back("Warning: Not a valid font file: " + w + "/fonts/fontawesome-webfont.ttf, no icons");
             return lines;
         },
         13.0f, false},
        {"text font damaged, icon font missing: built-in font alone",
         [](const fs::path& w) {
             fs::create_directories(w / "fonts");
             writeDamagedFont(w / "fonts" / "OpenSans-Regular.ttf", kOpenSans, "loca");
         },
         [](const std::string& w) {
             std::vector<std::string> lines = iconNotRead(w, "No");
             lines.push_back("Warning: Not a valid font file: " + w + "/fonts/OpenSans-Regular.ttf, using the built-in font");
             return lines;
         },
         13.0f, false},
        // Neither is read: a FIFO would block start-up for a writer, /dev/zero never ends.
        {"text font a FIFO: not read",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             ASSERT_EQ(mkfifo((w / "fonts" / "OpenSans-Regular.ttf").c_str(), 0644), 0);
         },
         [](const std::string& w) { return textNotRead(w, "Yes"); },
         13.0f, true},
        {"icon font a link to /dev/zero: not read",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", true, false);
             fs::create_symlink("/dev/zero", w / "fonts" / "fontawesome-webfont.ttf");
         },
         [](const std::string& w) { return iconNotRead(w, "Yes"); },
         17.0f, false},
        {"icon font read but not a font: no icons",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", true, false);
             writeFile(w / "fonts" / "fontawesome-webfont.ttf", std::string(64, '\x01'));
         },
         iconRejected,
         17.0f, false},
    };

    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkingDirectory directory;
        c.prepare(directory.w);
        const Outcome outcome = searchAndLoad();
        EXPECT_EQ(outcome.lines, c.lines(directory.w));
        EXPECT_EQ(outcome.fontCount, 1); // the icons merge; no second font
        EXPECT_EQ(outcome.fontSize, c.fontSize);
        EXPECT_EQ(outcome.hasIcons, c.hasIcons);
    }
}

// With the working directory gone, the candidates are relative paths that lead nowhere: the
// search reports nothing found and start-up goes on with the built-in font.
TEST(FontsSearch, WorkingDirectoryRemovedStillEndsWithTheBuiltInFont)
{
    TempWorkingDirectory directory;
    fs::remove(directory.w);

    const Outcome outcome = searchAndLoad();
    const std::vector<std::string> expected = {
        "Warning: No fonts directory found, using current path",
        "Attempting to load font: fonts/OpenSans-Regular.ttf",
        "Warning: Failed to load font: fonts/OpenSans-Regular.ttf",
        "File exists: No",
        "Attempting to load FontAwesome font: fonts/fontawesome-webfont.ttf",
        "Warning: Failed to load FontAwesome font: fonts/fontawesome-webfont.ttf",
        "File exists: No"};
    EXPECT_EQ(outcome.lines, expected);
    EXPECT_EQ(outcome.fontSize, 13.0f);
}

// The icon font is merged into the text font at two thirds of its size, over its own range.
TEST(FontsSearch, IconGlyphsAreMergedAtTheIconSize)
{
    TempWorkingDirectory directory;
    makeFontsDirectory(fs::path(directory.w) / "fonts");
    ImFontAtlas atlas;
    testing::internal::CaptureStdout();
    nrender::loadFonts(atlas, nrender::findFontPaths());
    testing::internal::GetCapturedStdout();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);

    ASSERT_EQ(atlas.ConfigData.Size, 2);
    const ImFontConfig& icon = atlas.ConfigData[1];
    EXPECT_TRUE(icon.MergeMode);
    EXPECT_TRUE(icon.PixelSnapH);
    EXPECT_EQ(icon.SizePixels, 11.333333f);
    EXPECT_EQ(icon.GlyphMinAdvanceX, 11.333333f);
    ASSERT_NE(icon.GlyphRanges, nullptr);
    EXPECT_EQ(icon.GlyphRanges[0], 0xE005);
    EXPECT_EQ(icon.GlyphRanges[1], 0xF8FF);
    EXPECT_EQ(icon.GlyphRanges[2], 0);
    EXPECT_EQ(atlas.ConfigData[0].SizePixels, 17.0f);
    EXPECT_EQ(atlas.ConfigData[0].GlyphRanges, nullptr);
    EXPECT_NE(atlas.Fonts[0]->FindGlyphNoFallback(kSunIcon), nullptr);
}
