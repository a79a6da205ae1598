// The fonts search from the working directory and the loading of both fonts into an atlas,
// checked through the exact console lines and through the atlas that results.
#include <gtest/gtest.h>
#include <imgui.h>

#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/fontCheck.h"
#include "shell/fontLoader.h"
#include "ui/craftedFonts.h"
#include "ui/fontFixtures.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
using fontfixtures::kFontAwesome;
using fontfixtures::kFontAwesomeCff;
using fontfixtures::kOpenSans;
using fontfixtures::loadedFrom;
using fontfixtures::readWhole;
constexpr ImWchar kSunIcon = 0xF185;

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

// A fonts directory at W/fonts holding the font bytes `made` in the text font's place (or the
// icon font's), and the other packaged font (as a link) when `withOther` is set.
void makeFontsWith(const fs::path& w, bool textMade, const std::string& made, bool withOther = true)
{
    fs::create_directories(w / "fonts");
    writeFile(w / "fonts" / (textMade ? "OpenSans-Regular.ttf" : "fontawesome-webfont.ttf"), made);
    if (withOther)
        fs::create_symlink(textMade ? kFontAwesome : kOpenSans,
                           w / "fonts" / (textMade ? "fontawesome-webfont.ttf" : "OpenSans-Regular.ttf"));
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

// The text font is read but refused for `reason`; the built-in font takes its place.
LinesFor textRejected(const std::string& reason)
{
    return [reason](const std::string& w) { return fontfixtures::refusedFrom(w + "/fonts/", true, reason); };
}

// The icon font is read but refused for `reason`: there are no icons.
LinesFor iconRejected(const std::string& reason)
{
    return [reason](const std::string& w) { return fontfixtures::refusedFrom(w + "/fonts/", false, reason); };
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
    bool fontBytesKept = false; // a font file's bytes still held once the atlas is built
    int fontCount = 0;
    bool hasPrintableAscii = false; // every label character has a glyph of its own
    float largestGlyph = 0.0f;      // the widest or tallest of them and of the icons, in pixels
    int vertices = 0;               // drawn once the first window shows
    double seconds = 0.0;           // processor time of the search, the load and the first frames
};

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The viewer's first frames with the atlas: a window with a label and an icon. The UI library
// stops the process in the first when the atlas holds no usable font; a new window shows from
// the second on.
int drawFirstFrames(ImFontAtlas& atlas)
{
    ImGuiContext* context = ImGui::CreateContext(&atlas);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1024.0f, 720.0f);
    io.IniFilename = nullptr;
    io.DeltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 2; ++frame)
    {
        ImGui::NewFrame();
        ImGui::Begin("Settings");
        ImGui::TextUnformatted("Open COM Port \xef\x86\x85"); // the sun icon, U+F185
        ImGui::End();
        ImGui::Render();
    }
    const int vertices = ImGui::GetDrawData()->TotalVtxCount;
    ImGui::DestroyContext(context);
    return vertices;
}

// Searches, loads and builds the atlas as start-up does, then draws the first frame; neither
// may abort.
Outcome searchAndLoad()
{
    Outcome outcome;
    const double start = threadSeconds();
    ImFontAtlas atlas;
    testing::internal::CaptureStdout();
    nrender::loadFonts(atlas, nrender::findFontPaths());
    outcome.lines = splitLines(testing::internal::GetCapturedStdout());
    for (const ImFontConfig& config : atlas.ConfigData)
        outcome.fontBytesKept = outcome.fontBytesKept || config.FontData != nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_NE(pixels, nullptr);
    outcome.fontCount = atlas.Fonts.Size;
    if (atlas.Fonts.Size > 0)
    {
        const ImFont& font = *atlas.Fonts[0];
        outcome.fontSize = font.FontSize;
        outcome.hasIcons = font.FindGlyphNoFallback(kSunIcon) != nullptr;
        outcome.hasPrintableAscii = true;
        for (ImWchar c = 0x21; c <= 0x7E; ++c)
            outcome.hasPrintableAscii = outcome.hasPrintableAscii && font.FindGlyphNoFallback(c) != nullptr;
        for (const ImFontGlyph& glyph : font.Glyphs)
            outcome.largestGlyph = std::max({outcome.largestGlyph, glyph.X1 - glyph.X0, glyph.Y1 - glyph.Y0});
    }
    outcome.vertices = drawFirstFrames(atlas);
    outcome.seconds = threadSeconds() - start;
    return outcome;
}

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
        {"text font read but not a font: built-in font in its place",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", false, true);
             writeFile(w / "fonts" / "OpenSans-Regular.ttf", "this is plain text, not a font\n");
         },
         textRejected("not TrueType"),
         13.0f, true},
        // Its table directory promises tables past the end of the file.
        {"text font cut short",
         [](const fs::path& w) {
             makeFontsWith(w, true, readWhole(kOpenSans).substr(0, 4096));
         },
         textRejected("not a font"),
         13.0f, true},
        // Noise over glyph outlines: glyphs that no longer load leave printable characters
        // without a glyph.
        {"text font glyph outlines damaged: built-in font in its place",
         [](const fs::path& w) { makeFontsWith(w, true, fontfixtures::withNoise(readWhole(kOpenSans), "glyf")); },
         textRejected("printable ASCII glyphs missing"), 13.0f, true},
        // Noise over the glyph index sends the loader to the wrong places in the outlines; what
        // loads stays within bounds, so the icons are whatever those outlines draw.
        {"icon font glyph index damaged: taken as it loads",
         [](const fs::path& w) { makeFontsWith(w, false, fontfixtures::withNoise(readWhole(kFontAwesome), "loca")); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        {"both fonts damaged: built-in font, no icons",
         [](const fs::path& w) {
             fs::create_directories(w / "fonts");
             writeFile(w / "fonts" / "OpenSans-Regular.ttf", fontfixtures::withNoise(readWhole(kOpenSans), "middle"));
             writeFile(w / "fonts" / "fontawesome-webfont.ttf",
                       fontfixtures::withNoise(readWhole(kFontAwesome), "middle"));
         },
         [](const std::string& w) {
             std::vector<std::string> lines = textRejected("printable ASCII glyphs missing")(w);
             lines[4] = iconRejected("a glyph too large or misplaced")(w)[4];
             return lines;
         },
         13.0f, false},
        {"text font damaged, icon font missing: built-in font alone",
         [](const fs::path& w) {
             makeFontsWith(w, true, fontfixtures::withNoise(readWhole(kOpenSans), "loca"), false);
         },
         [](const std::string& w) {
             std::vector<std::string> lines = textRejected("printable ASCII glyphs missing")(w);
             lines[4] = iconNotRead(w, "missing")[4];
             lines.push_back("File exists: No");
             return lines;
         },
         13.0f, false},
        // Only the records that lie inside the map are read; the font is sound otherwise.
        {"text font's character map counts records past the file: used",
         [](const fs::path& w) { makeFontsWith(w, true, fontfixtures::withCmapRecordsPastTheFile(readWhole(kOpenSans))); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        // Labels would be blank; with no glyph in the atlas's ranges at all, the UI library
        // could not draw with the font the icons merge into.
        {"text font maps no ASCII character: built-in font, icons merged into it",
         [](const fs::path& w) { makeFontsWith(w, true, fontfixtures::withCmapWithoutAscii(readWhole(kOpenSans))); },
         textRejected("printable ASCII glyphs missing"), 13.0f, true},
        {"text font with a glyph fifteen ems wide: built-in font in its place",
         [](const fs::path& w) { makeFontsWith(w, true, fontfixtures::withEnormousGlyph(readWhole(kOpenSans))); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        {"icon font with CFF outlines: no icons",
         [](const fs::path& w) { makeFontsWith(w, false, readWhole(kFontAwesomeCff)); },
         iconRejected("not TrueType"), 17.0f, false},
        {"icon font's CFF private dictionary far past the end: no icons",
         [](const fs::path& w) {
             makeFontsWith(w, false, fontfixtures::withPrivateDictFarAway(readWhole(kFontAwesomeCff)));
         },
         iconRejected("not TrueType"), 17.0f, false},
        // A sound font followed by a hole: only the size says it is not one to read.
        {"text font a sparse file past 32 MiB: not read",
         [](const fs::path& w) {
             makeFontsWith(w, true, readWhole(kOpenSans));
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
        {"icon font read but not a font: no icons",
         [](const fs::path& w) {
             makeFontsDirectory(w / "fonts", true, false);
             writeFile(w / "fonts" / "fontawesome-webfont.ttf", std::string(64, '\x01'));
         },
         iconRejected("not TrueType"),
         17.0f, false},
        // Fonts made to pass FreeType's open and then ask too much of it, or to hold one property
        // just past a bound; each is refused by its own rule alone.
        {"text font nesting composites one level past the bound",
         [](const fs::path& w) {
             makeFontsWith(w, true, craftedfonts::nestedComposites(nrender::kMaxCompositeDepth + 1));
         },
         textRejected("composite glyphs nested too deeply"), 13.0f, true},
        // FreeType's auto-hinter loads glyphs of its own choosing, whole.
        {"text font nesting composites past the bound on a glyph of no character",
         [](const fs::path& w) {
             makeFontsWith(w, true, craftedfonts::nestedComposites(nrender::kMaxCompositeDepth + 1, 0));
         },
         textRejected("composite glyphs nested too deeply"), 13.0f, true},
        // 2 + 4 + ... + 64 = 126 components, six levels deep.
        {"text font with a composite fanned out past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::fannedComposites(6)); },
         textRejected("composite glyphs of too many parts"), 13.0f, true},
        // Run, the font's program would stall start-up for minutes and draw every label 511 px
        // tall; it never runs.
        {"text font whose hinting program takes a second a glyph: used, its program never run",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::costlyHinting()); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        {"text font FreeType always hints with its own program",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::trickyFamily()); },
         textRejected("needs its own hinting program"), 13.0f, true},
        {"text font in a bitmap format",
         [](const fs::path& w) { makeFontsWith(w, true, fontmaker::bitmapFont()); },
         textRejected("not TrueType"), 13.0f, true},
        {"icon font in a bitmap format",
         [](const fs::path& w) { makeFontsWith(w, false, fontmaker::bitmapFont({kSunIcon})); },
         iconRejected("not TrueType"), 17.0f, false},
        {"text font whose tables need more memory than the budget",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::hugeControlValues()); },
         textRejected("needs too much memory"), 13.0f, true},
        // The builder could not look the icons up, and the first frame would stop the process.
        {"icon font without a Unicode character map",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsWithoutUnicodeMap()); },
         iconRejected("no Unicode character map"), 17.0f, false},
        {"text font with line metrics far beyond the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::tallLines()); },
         textRejected("line metrics out of bounds"), 13.0f, true},
        {"text font whose line is too tall to scale to the size",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::tooTallToScale()); },
         textRejected("cannot be scaled"), 13.0f, true},
        {"text font drawn far to the left of its place",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::shiftedGlyphs(-30000, 0)); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        {"text font drawn far below its place",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::shiftedGlyphs(0, -30000)); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        {"text font whose last code point of the ranges is outsized",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::lastOfRangeOutsized()); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        {"text font whose glyphs reach far below the line",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::glyphsReachingFarDown()); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        {"text font advancing far past its glyphs",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::farAdvances()); },
         textRejected("a glyph too large or misplaced"), 13.0f, true},
        // The builder leaves a glyph that does not load out, as the check does.
        {"icon font with one glyph that does not load: the others used",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsWithBrokenGlyph()); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        {"icon font whose every icon is costly to load",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsOnOneCostlyGlyph()); },
         iconRejected("too slow to load or draw"), 17.0f, false},
        // Made to be drawn slowly: a thousand points crossing each other over the glyph bound.
        // Loading and hinting them is quick; drawing them all would take the build many seconds.
        {"text font whose glyphs are costly to draw",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::textCostlyToDraw(1000)); },
         textRejected("too slow to load or draw"), 13.0f, true},
        {"icon font whose icons are costly to draw",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsCostlyToDraw(1000, 500)); },
         iconRejected("too slow to load or draw"), 17.0f, false},
        // FreeType validates the character maps inside its face opening, which nothing stops.
        {"text font with more encoding records than the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::costlyCharMaps("records")); },
         textRejected("character maps too large to open"), 13.0f, true},
        {"text font whose variation selectors share one table past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::costlyCharMaps("selectors")); },
         textRejected("character maps too large to open"), 13.0f, true},
        {"text font whose encoding records, within their bound, share one map of groups past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::costlyCharMaps("groups")); },
         textRejected("character maps too large to open"), 13.0f, true},
        // Memory: glyphs that would take the atlas to thousands of pixels a side.
        {"text font whose every glyph fills the glyph bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::boxesAtTheBound(true)); },
         textRejected("glyphs too large in all for the atlas"), 13.0f, true},
        {"icon font whose every icon fills the glyph bound",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::boxesAtTheBound(false)); },
         iconRejected("glyphs too large in all for the atlas"), 17.0f, false},
        {"text font with a glyph of more points than the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::pointsPastTheBound()); },
         textRejected("a glyph of too many points"), 13.0f, true},
        // Walked without the check for a glyph on the path, either grows until memory runs out.
        {"text font with a composite naming itself",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::compositeLoop(false)); },
         textRejected("composite glyphs nested too deeply"), 13.0f, true},
        {"text font with two composites naming each other",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::compositeLoop(true)); },
         textRejected("composite glyphs nested too deeply"), 13.0f, true},
        // Built with its own programs, the icons would take seconds and be lifted out of sight.
        {"icon font whose hinting program takes most of a second a glyph: used, its program never run",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsWithCostlyHinting()); },
         [](const std::string& w) { return loadedFrom(w + "/fonts/"); }, 17.0f, true},
        // The composite walk reads every glyph, whether a character reaches it or not.
        {"text font of many glyphs reachable by no character and slow to read",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::unreachableSlowGlyphs()); },
         textRejected("too slow to load or draw"), 13.0f, true},
        // The check must hint as the builder does to see what the build will cost.
        {"icon font quick to load unhinted but slow to auto-hint",
         [](const fs::path& w) { makeFontsWith(w, false, craftedfonts::iconsSlowToAutoHint()); },
         iconRejected("too slow to load or draw"), 17.0f, false},
        {"text font whose ascender alone is past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::oneMetricPast("ascender")); },
         textRejected("line metrics out of bounds"), 13.0f, true},
        {"text font whose descender alone is past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::oneMetricPast("descender")); },
         textRejected("line metrics out of bounds"), 13.0f, true},
        {"text font whose line height alone is past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::oneMetricPast("height")); },
         textRejected("line metrics out of bounds"), 13.0f, true},
        {"text font whose widest advance alone is past the bound",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::oneMetricPast("advance")); },
         textRejected("line metrics out of bounds"), 13.0f, true},
        {"text font whose glyph names take allocations each within the memory budget, together past it",
         [](const fs::path& w) { makeFontsWith(w, true, craftedfonts::manyGlyphNames()); },
         textRejected("needs too much memory"), 13.0f, true},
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
        EXPECT_FALSE(outcome.fontBytesKept); // the glyphs are in the atlas: the files go
        EXPECT_TRUE(outcome.hasPrintableAscii); // whichever font is used, labels are readable
        EXPECT_LE(outcome.largestGlyph, 2.0f * outcome.fontSize); // none larger than two lines
        EXPECT_GT(outcome.vertices, 0);
        // Refused or used, never hung: a safety net far above what any font may cost here, and
        // processor time, so a busy machine does not stretch it.
        EXPECT_LT(outcome.seconds, 4 * nrender::kFontCheckSeconds);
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

        const Outcome outcome = searchAndLoad();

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

    const Outcome outcome = searchAndLoad();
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
