// The fonts search from the working directory and the reading of both font files, checked
// through the exact console lines and through the atlas that results.
#include <gtest/gtest.h>
#include <imgui.h>

#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/fontFixtures.h"
#include "ui/fontStep.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
using fontfixtures::kFontAwesome;
using fontfixtures::kOpenSans;
using fontfixtures::loadedFrom;
using fontstep::kSunIcon;
using fontstep::searchAndLoad;

// A scratch tree root/a/b/w with w as the working directory, so the candidates that climb
// out of w stay inside the tree.
class TempWorkingDirectory : public ScratchWorkingDirectory
{
public:
    TempWorkingDirectory() : ScratchWorkingDirectory(fs::path("a") / "b" / "w") {}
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
    fontfixtures::writeWhole(path.string(), content);
}

// The lines of a run from W/fonts/ in which the text font is not read, the icon font loads.
std::vector<std::string> textNotRead(const std::string& w, const std::string& reason)
{
    return fontfixtures::notReadFrom(w + "/fonts/", true, reason);
}

// The text font loads, the icon font is not read.
std::vector<std::string> iconNotRead(const std::string& w, const std::string& reason)
{
    return fontfixtures::notReadFrom(w + "/fonts/", false, reason);
}

using LinesFor = std::function<std::vector<std::string>(const std::string& w)>;

struct SearchCase
{
    const char* name;
    std::function<void(const fs::path& w)> prepare;
    LinesFor lines;
    float fontSize;
    bool hasIcons;
};
} // namespace

TEST(FontsSearch, FindsAndLoadsFontsAsTheWorkingDirectoryDictates)
{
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
                 "Warning: Failed to load font: " + w +
                     "/fonts/OpenSans-Regular.ttf (missing), using the built-in font",
                 "File exists: No",
                 "Attempting to load FontAwesome font: " + w + "/fonts/fontawesome-webfont.ttf",
                 "Warning: Failed to load FontAwesome font: " + w +
                     "/fonts/fontawesome-webfont.ttf (missing), no icons",
                 "File exists: No"};
         },
         13.0f, false},
        {"text font missing: icons merge into the built-in font",
         [](const fs::path& w) { makeFontsDirectory(w / "fonts", false, true); },
         [](const std::string& w) { return textNotRead(w, "missing"); },
         13.0f, true},
        // Tests run as root, for whom file permissions do not stop a read; a directory in the
        // font's place is a path that exists and that no one can read as a file.
        {"text font present but unreadable",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             fs::create_directory(w / "fonts" / "OpenSans-Regular.ttf");
         },
         [](const std::string& w) { return textNotRead(w, "not a regular file"); },
         13.0f, true},
        // A link to nothing is an entry all the same: it is told from a missing file.
        {"text font a link to nothing",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             fs::create_symlink(w / "nowhere.ttf", w / "fonts" / "OpenSans-Regular.ttf");
         },
         [](const std::string& w) { return textNotRead(w, "a link to nothing"); }, 13.0f, true},
        // A sound font followed by a hole: only the size says it is not one to read.
        {"text font a sparse file past 32 MiB: not read",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             fs::copy_file(kOpenSans, w / "fonts" / "OpenSans-Regular.ttf");
             fs::resize_file(w / "fonts" / "OpenSans-Regular.ttf", (32u << 20) + 1);
         },
         [](const std::string& w) { return textNotRead(w, "larger than 32 MiB"); }, 13.0f, true},
        // Neither is read: a FIFO would block start-up for a writer, /dev/zero never ends.
        {"text font a FIFO: not read",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             ASSERT_EQ(mkfifo((w / "fonts" / "OpenSans-Regular.ttf").c_str(), 0644), 0);
         },
         [](const std::string& w) { return textNotRead(w, "not a regular file"); },
         13.0f, true},
        {"icon font a link to /dev/zero: not read",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", true, false);
             fs::create_symlink("/dev/zero", w / "fonts" / "fontawesome-webfont.ttf");
         },
         [](const std::string& w) { return iconNotRead(w, "not a regular file"); },
         17.0f, false},
    };

    for (const SearchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempWorkingDirectory directory;
        c.prepare(directory.w);
        const fontstep::Outcome outcome = searchAndLoad();
        EXPECT_EQ(outcome.lines, c.lines(directory.w));
        EXPECT_EQ(outcome.fontSize, c.fontSize);
        EXPECT_EQ(outcome.hasIcons, c.hasIcons);
        fontstep::expectSoundAtlas(outcome);
    }
}

// Merely opening a terminal toggles its modem lines, which resets many sensor boards: one in a
// font's place is refused on what stat says of it, and never opened.
TEST(FontsSearch, TerminalInAFontsPlaceIsNeverOpened)
{
    for (const bool text : {true, false})
    {
        SCOPED_TRACE(text ? "in the text font's place" : "in the icon font's place");
        TempWorkingDirectory directory;
        int master = -1;
        int slave = -1;
        char terminal[64] = {};
        ASSERT_EQ(openpty(&master, &slave, terminal, nullptr, nullptr), 0);
        const fs::path fonts = fs::path(directory.w) / "fonts";
        makeFontsDirectory(fonts, !text, text);
        fs::create_symlink(terminal, fonts / (text ? "OpenSans-Regular.ttf" : "fontawesome-webfont.ttf"));
        const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(inotify_add_watch(opens, terminal, IN_OPEN), 0);

        const fontstep::Outcome outcome = searchAndLoad();

        char event[sizeof(inotify_event) + 256];
        EXPECT_EQ(read(opens, event, sizeof event), -1) << terminal << " was opened";
        EXPECT_EQ(outcome.lines, text ? textNotRead(directory.w, "not a regular file")
                                      : iconNotRead(directory.w, "not a regular file"));
        close(opens);
        close(slave);
        close(master);
    }
}

// With the working directory gone, the candidates are relative paths that lead nowhere: the
// search reports nothing found and start-up goes on with the built-in font.
TEST(FontsSearch, WorkingDirectoryRemovedStillEndsWithTheBuiltInFont)
{
    TempWorkingDirectory directory;
    fs::remove(directory.w);

    const fontstep::Outcome outcome = searchAndLoad();
    const std::vector<std::string> expected = {
        "Warning: No fonts directory found, using current path",
        "Attempting to load font: fonts/OpenSans-Regular.ttf",
        "Warning: Failed to load font: fonts/OpenSans-Regular.ttf (missing), using the built-in font",
        "File exists: No",
        "Attempting to load FontAwesome font: fonts/fontawesome-webfont.ttf",
        "Warning: Failed to load FontAwesome font: fonts/fontawesome-webfont.ttf (missing), no icons",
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
