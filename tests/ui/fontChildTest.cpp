// Fonts made to stall, exhaust or crash the font engine are built in a child process under its
// limits, which end the build; the font that caused it is refused with the reason and named,
// also when both fonts went to one child, and the viewer goes on with the other font.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "seams/freetypeRecorder.h"
#include "ui/craftedFonts.h"
#include "ui/fontFixtures.h"
#include "ui/fontStep.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
using fontfixtures::kFontAwesome;
using fontfixtures::kOpenSans;

// A working directory whose fonts/ holds the given bytes in each place, or the packaged font
// where none is given.
class FontsDirectory : public ScratchWorkingDirectory
{
public:
    FontsDirectory(const std::string& text, const std::string& icon)
    {
        fs::create_directories(fonts);
        place(text, kOpenSans, "OpenSans-Regular.ttf");
        place(icon, kFontAwesome, "fontawesome-webfont.ttf");
    }
    const std::string fonts = w + "/fonts/";

private:
    void place(const std::string& bytes, const char* packaged, const char* name)
    {
        if (bytes.empty())
            fs::create_symlink(packaged, fonts + name);
        else
            fontfixtures::writeWhole(fonts + name, bytes);
    }
};

// The lines of a start-up in which the text font is refused for `textReason` and the icon font
// for `iconReason`; an empty reason: the font loads.
std::vector<std::string> linesOf(const std::string& fonts, const std::string& textReason, const std::string& iconReason)
{
    std::vector<std::string> lines = fontfixtures::loadedFrom(fonts);
    if (!textReason.empty())
        lines[2] = fontfixtures::refusedFrom(fonts, true, textReason)[2];
    if (!iconReason.empty())
        lines[4] = fontfixtures::refusedFrom(fonts, false, iconReason)[4];
    return lines;
}

struct CostlyCase
{
    const char* name;
    std::string text; // bytes in the text font's place; empty: the packaged font
    std::string icon;
    const char* textReason;
    const char* iconReason;
};

void expectStartUp(const CostlyCase& c, const nrender::FontStepSettings& settings = nrender::viewerFontStep())
{
    SCOPED_TRACE(c.name);
    FontsDirectory directory(c.text, c.icon);
    const fontstep::Outcome outcome = fontstep::searchAndLoad(settings);
    EXPECT_EQ(outcome.lines, linesOf(directory.fonts, c.textReason, c.iconReason));
    EXPECT_EQ(outcome.fontSize, *c.textReason == '\0' ? 17.0f : 13.0f);
    EXPECT_EQ(outcome.hasIcons, *c.iconReason == '\0');
    fontstep::expectSoundAtlas(outcome);
}
} // namespace

// Each class of font that costs FreeType more than the child may spend.
TEST(FontChild, ACostlyFontIsRefusedWithinTheChildsLimits)
{
    using namespace craftedfonts;
    const CostlyCase cases[] = {
        // FreeType's auto-hinter walks the whole map, searching it from its start at each step.
        {"a text font whose Unicode map is of format 8", slowCharMap(8), "", "too slow to build", ""},
        {"an icon font whose Unicode map is of format 8", "", slowCharMap(8, true), "", "too slow to build"},
        // Both refused, though they went to one child together.
        {"both fonts with maps of format 8", slowCharMap(8), slowCharMap(8, true), "too slow to build",
         "too slow to build"},
        // FreeType validates the map once for each record, as it opens the font.
        {"a text font of 65,535 encoding records on one map", manyEncodingRecords(), "", "too slow to build", ""},
        {"a text font whose glyphs are costly to draw", textCostlyToDraw(1000), "", "too slow to build", ""},
        {"an icon font whose icons are costly to draw", "", iconsCostlyToDraw(1000, 500), "", "too slow to build"},
        {"an icon font whose icons are slow to auto-hint", "", iconsSlowToAutoHint(), "", "too slow to build"},
        {"an icon font of 6,395 icons on a glyph of 16,000 points", "", iconsOnOneCostlyGlyph(), "",
         "too slow to build"},
        // FreeType follows composites by recursion: twenty thousand levels overflow its stack.
        {"a text font of composites nested 20,000 deep", nestedComposites(20000), "", "crashed the font engine",
         ""},
        {"a text font whose glyphs FreeType would draw into bitmaps of a gigabyte", enormousBitmaps(), "",
         "needs too much memory", ""},
    };
    for (const CostlyCase& c : cases)
        expectStartUp(c);
}

// A format-10 map of 15 million code points, which the auto-hinter walks a step at a time
// without searching: built well within the limits, and the font is used.
TEST(FontChild, AHugeFormat10MapIsBuiltWithinTheLimits)
{
    expectStartUp({"a text font whose Unicode map of format 10 holds 15 million code points",
                   craftedfonts::slowCharMap(10), "", "", ""});
}

namespace
{
// Builders for the child that fail as a font engine might, once the icons are in the atlas.
bool prv_crashOnIcons(ImFontAtlas& atlas)
{
    if (atlas.ConfigData.Size == 2)
        raise(SIGSEGV);
    return atlas.Build();
}

// Crashes only on the two font files together: the text font (the built-in one carries no
// builder flags) and the icons.
bool prv_crashOnThePair(ImFontAtlas& atlas)
{
    if (atlas.ConfigData.Size == 2 && atlas.ConfigData[0].FontBuilderFlags == nrender::kFontBuilderFlags)
        raise(SIGSEGV);
    return atlas.Build();
}

bool prv_hangOnIcons(ImFontAtlas& atlas)
{
    while (atlas.ConfigData.Size == 2)
        pause();
    return atlas.Build();
}

// The viewer's limits, with a wall-clock bound short enough for a test to wait out.
nrender::FontStepSettings prv_settingsWith(nrender::AtlasBuilder builder, double wallSeconds)
{
    nrender::FontStepSettings settings = nrender::viewerFontStep();
    settings.builder = builder;
    settings.limits.wallSeconds = wallSeconds;
    return settings;
}
} // namespace

// A child that crashes, or stops running, building the two fonts together: each is built alone
// to find the one at fault, and that one alone is refused.
TEST(FontChild, AChildThatCrashesOrHangsRefusesTheFontItWasBuilding)
{
    expectStartUp({"the engine crashes on the icons", "", "", "", "crashed the font engine"},
                  prv_settingsWith(prv_crashOnIcons, nrender::kFontBuildWallSeconds));
    // Each builds alone, not the two together: the icons are let go, the text font kept.
    expectStartUp({"the engine crashes on the two fonts together", "", "", "", "crashed the font engine"},
                  prv_settingsWith(prv_crashOnThePair, nrender::kFontBuildWallSeconds));
    // It uses no processor time: only the wall-clock bound ends it.
    expectStartUp({"the engine hangs on the icons", "", "", "", "too slow to build"}, prv_settingsWith(prv_hangOnIcons, 3.0));
}

// Some launchers start the viewer with SIGCHLD ignored, which would reap the child before its
// end could be read: the step sets it to its default while it runs, and back afterwards.
TEST(FontChild, TheChildsEndIsReadWithSigchldIgnored)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGCHLD, &ignore, &before), 0);
    expectStartUp({"SIGCHLD ignored", "", "", "", ""});
    struct sigaction after = {};
    sigaction(SIGCHLD, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// FreeType reads a font file only in the child: the viewer's own process opens no face but the
// UI library's built-in font, and that one only when no font file is used.
TEST(FontChild, FreeTypeNeverReadsAFontFileInTheViewersProcess)
{
    using namespace craftedfonts;
    takeOpenedFaces();
    expectStartUp({"the packaged fonts", "", "", "", ""});
    EXPECT_TRUE(takeOpenedFaces().empty());

    expectStartUp({"both fonts refused", "this is plain text", slowCharMap(8, true), "not TrueType",
                   "too slow to build"});
    ImFontAtlas builtIn;
    builtIn.AddFontDefault();
    const ImFontConfig& builtInFont = builtIn.ConfigData[0];
    EXPECT_EQ(takeOpenedFaces(),
              std::vector<std::string>{std::string(static_cast<const char*>(builtInFont.FontData),
                                                   size_t(builtInFont.FontDataSize))});
}
