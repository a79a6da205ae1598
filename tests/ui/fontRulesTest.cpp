// What a font must give the atlas to be used: each rule a font can fall foul of, with a font
// made to break that rule alone, and fonts that break none of them, damaged or odd as they may
// be, which are used. A refused font is named with its reason and the built-in font (or no
// icons) takes its place; whichever font is used, labels stay readable and in their lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/craftedFonts.h"
#include "ui/fontFixtures.h"
#include "ui/fontStep.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
using fontfixtures::kFontAwesome;
using fontfixtures::kOpenSans;
using fontfixtures::readWhole;

struct RuleCase
{
    const char* name;
    bool textPlace;      // the made font takes the text font's place, else the icon font's
    std::string font;    // its bytes
    const char* refusal; // the reason it is refused for, or null when it is used
};

// Runs the font step from a working directory whose fonts/ holds `made` in its place and the
// other packaged font, and checks the lines and the atlas.
void expectStartUp(const RuleCase& c)
{
    SCOPED_TRACE(c.name);
    ScratchWorkingDirectory directory;
    const fs::path fonts = fs::path(directory.w) / "fonts";
    fs::create_directories(fonts);
    fontfixtures::writeWhole((fonts / (c.textPlace ? "OpenSans-Regular.ttf" : "fontawesome-webfont.ttf")).string(),
                             c.font);
    fs::create_symlink(c.textPlace ? kFontAwesome : kOpenSans,
                       fonts / (c.textPlace ? "fontawesome-webfont.ttf" : "OpenSans-Regular.ttf"));

    const fontstep::Outcome outcome = fontstep::searchAndLoad();
    const std::string directoryName = directory.w + "/fonts/";
    EXPECT_EQ(outcome.lines, c.refusal == nullptr
                                 ? fontfixtures::loadedFrom(directoryName)
                                 : fontfixtures::refusedFrom(directoryName, c.textPlace, c.refusal));
    // The built-in font is 13 px; the icons go with a refused icon font only.
    EXPECT_EQ(outcome.fontSize, c.textPlace && c.refusal != nullptr ? 13.0f : 17.0f);
    EXPECT_EQ(outcome.hasIcons, c.textPlace || c.refusal == nullptr);
    fontstep::expectSoundAtlas(outcome);
}
} // namespace

// Each rule, broken by a font that is sound in every other way.
TEST(FontRules, AFontBreakingARuleIsRefusedWithItsReason)
{
    using namespace craftedfonts;
    const std::string openSans = readWhole(kOpenSans);
    const std::string fontAwesome = readWhole(kFontAwesome);
    const RuleCase cases[] = {
        {"plain text in the text font's place", true, "this is plain text, not a font\n", "not TrueType"},
        {"the icons with CFF outlines", false, readWhole(fontfixtures::kFontAwesomeCff), "not TrueType"},
        {"a bitmap font in the text font's place", true, fontmaker::bitmapFont(), "not TrueType"},
        {"a bitmap font in the icon font's place", false, fontmaker::bitmapFont({fontstep::kSunIcon}),
         "not TrueType"},
        // Its table directory promises tables past the end of the file.
        {"the text font cut short", true, openSans.substr(0, 4096), "not a font"},
        {"the icons with no Unicode character map", false, iconsWithoutUnicodeMap(), "no Unicode character map"},
        {"a text font that maps no ASCII character", true, fontfixtures::withCmapWithoutAscii(openSans),
         "printable ASCII glyphs missing"},
        {"a text font with no glyph in the atlas's ranges", true, noGlyphInTheRanges(),
         "printable ASCII glyphs missing"},
        // Noise over the outlines: glyphs that no longer load leave characters without a glyph.
        {"the text font's outlines damaged", true, fontfixtures::withNoise(openSans, "glyf"),
         "printable ASCII glyphs missing"},
        {"a text font whose ascender alone is past the bound", true, oneMetricPast("ascender"),
         "line metrics out of bounds"},
        {"a text font whose descender alone is past the bound", true, oneMetricPast("descender"),
         "line metrics out of bounds"},
        {"a text font whose line lies far above the baseline", true, tallLines(), "line metrics out of bounds"},
        {"the text font with a glyph fifteen ems wide", true, fontfixtures::withEnormousGlyph(openSans),
         "a glyph too large or misplaced"},
        {"a text font drawn far to the left of its place", true, shiftedGlyphs(-30000, 0),
         "a glyph too large or misplaced"},
        {"a text font drawn far below its place", true, shiftedGlyphs(0, -30000), "a glyph too large or misplaced"},
        {"a text font whose glyphs reach far below the line", true, glyphsReachingFarDown(),
         "a glyph too large or misplaced"},
        {"a text font advancing far past its glyphs", true, farAdvances(), "a glyph too large or misplaced"},
        {"a text font whose last code point of the ranges is outsized", true, lastOfRangeOutsized(),
         "a glyph too large or misplaced"},
        {"a text font whose every glyph fills the glyph bound", true, boxesAtTheBound(true),
         "glyphs too large in all for the atlas"},
        {"an icon font whose every icon fills the glyph bound", false, boxesAtTheBound(false),
         "glyphs too large in all for the atlas"},
    };
    for (const RuleCase& c : cases)
        expectStartUp(c);
}

// Fonts that break no rule are used, however they were made: the rules judge only what the
// atlas takes and shows.
TEST(FontRules, AFontBreakingNoRuleIsUsed)
{
    using namespace craftedfonts;
    const RuleCase cases[] = {
        // Its widest advance, 110 px at the text size, belongs to a glyph the atlas never takes.
        {"a text font whose widest glyph lies outside the ranges", true, wideGlyphOutsideTheRanges(), nullptr},
        {"a text font whose widest advance claims more than any glyph has", true, oneMetricPast("advance"), nullptr},
        // The UI library spaces lines by the font size, not by the font's line gap.
        {"a text font with a line gap of eight lines", true, oneMetricPast("height"), nullptr},
        // Run, the programs would stall the build and lift every glyph 511 px; they never run.
        {"a text font whose hinting program takes a second a glyph", true, costlyHinting(), nullptr},
        {"an icon font whose hinting programs take most of a second an icon", false, iconsWithCostlyHinting(),
         nullptr},
        {"a text font FreeType would hint with its own program", true, trickyFamily(), nullptr},
        // The builder leaves out a glyph that does not load.
        {"an icon font with one glyph that does not load", false, iconsWithBrokenGlyph(), nullptr},
        // Noise over the glyph index sends the loader to the wrong outlines; what loads stays
        // within bounds, so the icons are whatever those outlines draw.
        {"the icon font's glyph index damaged", false, fontfixtures::withNoise(readWhole(kFontAwesome), "loca"),
         nullptr},
        {"the text font's character map counting records past the file", true,
         fontfixtures::withCmapRecordsPastTheFile(readWhole(kOpenSans)), nullptr},
        {"a text font of composites nested nine deep", true, nestedComposites(9), nullptr},
        {"a text font with a glyph of 2,049 points", true, glyphOfManyPoints(), nullptr},
        {"a text font with a control-value table of two million entries", true, hugeControlValues(), nullptr},
    };
    for (const RuleCase& c : cases)
        expectStartUp(c);
}
