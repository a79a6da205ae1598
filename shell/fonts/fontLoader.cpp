#include "shell/fonts/fontLoader.h"

#include <sys/types.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "shell/fonts/atlasImage.h"
#include "shell/fonts/atlasRules.h"
#include "shell/fonts/fontFormat.h"
#include "shell/fonts/fontVerdict.h"
#include "shell/regularFile.h"

namespace nrender
{
namespace
{
// Font files here are a few hundred kilobytes, and even whole CJK families stay well under this.
// The bound keeps a wrong file in the font's place (a disk image, a log) from being read into
// memory whole before it is found not to be a font.
constexpr off_t kMaxFontFileBytes = off_t(32) << 20;

// One font place through the step: its file, and what became of it.
struct PlaceState
{
    std::string path;
    std::vector<unsigned char> bytes;
    bool read = false;
    FontVerdict verdict = FontVerdict::Usable;
};

// Sets of places, one bit each.
using PlaceSet = unsigned;
constexpr PlaceSet prv_bit(int place)
{
    return PlaceSet(1) << place;
}

AtlasFonts prv_fontsOf(const PlaceState (&places)[kFontPlaces], PlaceSet set)
{
    AtlasFonts fonts;
    for (int place = 0; place < kFontPlaces; ++place)
        if (set & prv_bit(place))
            fonts.bytes[place] = {places[place].bytes.data(), places[place].bytes.size()};
    return fonts;
}

// The fonts an atlas is built from: the text place's font (or the built-in one), then the icons.
int prv_sources(PlaceSet set)
{
    return 1 + ((set & prv_bit(int(FontPlace::Icon))) != 0 ? 1 : 0);
}

FontVerdict prv_verdictOf(ChildEnd end)
{
    switch (end)
    {
    case ChildEnd::TooSlow:
        return FontVerdict::TooSlow;
    case ChildEnd::OutOfMemory:
        return FontVerdict::TooMuchMemory;
    case ChildEnd::NotStarted:
        return FontVerdict::EngineNotStarted;
    case ChildEnd::Finished: // yet handed back no atlas it could take
    case ChildEnd::Crashed:
        break;
    }
    return FontVerdict::Crashed;
}

// Whether the child handed back an atlas the viewer can take.
bool prv_handedBack(const ChildBuild& run, PlaceSet set, AtlasImage& image)
{
    return run.end == ChildEnd::Finished && run.imageSize != 0 &&
           decodeAtlasImage(run.output.data() + run.imageAt, run.imageSize, prv_sources(set), image);
}

// The places whose fonts the child left out of its build, each given its verdict.
PlaceSet prv_notOpened(const ChildBuild& run, PlaceSet set, PlaceState (&places)[kFontPlaces])
{
    PlaceSet refused = 0;
    for (int place = 0; place < kFontPlaces; ++place)
    {
        if (!(set & prv_bit(place)))
            continue;
        if (run.opening[place] == FontOpening::NotOpened)
            places[place].verdict = FontVerdict::NotOpened;
        else if (run.opening[place] == FontOpening::NoUnicodeMap)
            places[place].verdict = FontVerdict::NoUnicodeMap;
        else if (run.opening[place] == FontOpening::NoAscii)
            places[place].verdict = FontVerdict::TextGlyphMissing;
        else
            continue;
        refused |= prv_bit(place);
    }
    return refused;
}

// The font a failed build was busy with: the one being opened, or the only one in the build.
// None when two fonts were being built together.
PlaceSet prv_culprit(const ChildBuild& run, PlaceSet set)
{
    if (run.openingPlace >= 0)
        return prv_bit(run.openingPlace);
    return set == prv_bit(0) || set == prv_bit(1) ? set : 0;
}

const PlaceSet kBothPlaces = prv_bit(0) | prv_bit(1);

// Builds the fonts of `set` in a child and keeps its run in `runs`. Two fonts that take longer
// together than any sound pair are also built each alone at once, in other children: should
// the pair fail, the runs that tell which font is at fault are then under way already.
void prv_build(const PlaceState (&places)[kFontPlaces], PlaceSet set, const FontStepSettings& settings,
               std::map<PlaceSet, ChildBuild>& runs)
{
    ChildGroup group(settings.limits);
    const size_t together = startBuild(group, prv_fontsOf(places, set), settings);
    if (set != kBothPlaces || group.waitFor(together, kFontBuildHedgeSeconds))
    {
        group.finish(together);
        runs[set] = readBuild(group, together);
        return;
    }
    const size_t alone[kFontPlaces] = {startBuild(group, prv_fontsOf(places, prv_bit(0)), settings),
                                       startBuild(group, prv_fontsOf(places, prv_bit(1)), settings)};
    group.finish(together);
    runs[set] = readBuild(group, together);
    AtlasImage unused;
    if (prv_handedBack(runs[set], set, unused))
        return; // the group ends the others
    for (int place = 0; place < kFontPlaces; ++place)
    {
        group.finish(alone[place]);
        runs[prv_bit(place)] = readBuild(group, alone[place]);
    }
}

// Builds the atlas from the fonts of `set` in children until one build is handed back and every
// font in it passes the rules, refusing a font for each failure. A failure of two fonts built
// together is laid at the door of each by its build alone. Each set of fonts is built once, its
// run kept in `runs`. True with `image` set, referring to a run, when an atlas came back; false
// when no font file is left to build from.
bool prv_settle(PlaceState (&places)[kFontPlaces], PlaceSet set, const FontStepSettings& settings,
                std::map<PlaceSet, ChildBuild>& runs, AtlasImage& image)
{
    while (set != 0)
    {
        if (runs.count(set) == 0)
            prv_build(places, set, settings, runs);
        const ChildBuild& run = runs[set];

        const PlaceSet notOpened = prv_notOpened(run, set, places);
        if (notOpened != 0)
        {
            // The child went on and built from the others.
            const PlaceSet built = set & ~notOpened;
            if (run.building)
                runs[built] = run;
            set = built;
            continue;
        }

        if (prv_handedBack(run, set, image))
        {
            // The text font sets the line the icons are placed on: a text font refused for its
            // line takes the icons' places with it, so they are judged in the build without it.
            PlaceSet refused = 0;
            for (int place = 0; place < kFontPlaces && refused == 0; ++place)
                if (set & prv_bit(place))
                {
                    places[place].verdict = judgeFontPlace(image, FontPlace(place));
                    if (places[place].verdict != FontVerdict::Usable)
                        refused |= prv_bit(place);
                }
            if (refused == 0)
                return true;
            set &= ~refused;
            continue;
        }

        PlaceSet culprit = prv_culprit(run, set);
        if (culprit != 0)
            places[culprit == prv_bit(0) ? 0 : 1].verdict = prv_verdictOf(run.end);
        else
        {
            for (int place = 0; place < kFontPlaces; ++place)
            {
                if (runs.count(prv_bit(place)) == 0)
                    prv_build(places, prv_bit(place), settings, runs);
                const ChildBuild& alone = runs[prv_bit(place)];
                AtlasImage unused;
                if (!prv_handedBack(alone, prv_bit(place), unused))
                {
                    places[place].verdict = prv_verdictOf(alone.end);
                    culprit |= prv_bit(place);
                }
            }
            // Each builds alone but not the two together: the icons are let go.
            if (culprit == 0)
            {
                culprit = prv_bit(int(FontPlace::Icon));
                places[int(FontPlace::Icon)].verdict = prv_verdictOf(runs[set].end);
            }
        }
        set &= ~culprit;
    }
    return false;
}

void prv_say(const std::string& line)
{
    std::cout << line << std::endl;
}

// The lines of one font, as the start-up log has them: loaded, or a warning with the reason and
// what takes the font's place.
void prv_report(const PlaceState& state, FontPlace place)
{
    const FontPlaceRecipe& recipe = recipeFor(place);
    prv_say(std::string("Attempting to load ") + recipe.kind + ": " + state.path);
    if (!state.read)
    {
        prv_say(std::string("Warning: Failed to load ") + recipe.kind + ": " + state.path + " (" +
                whyNotRead(state.path, kMaxFontFileBytes) + "), " + recipe.fallback);
        // Anything at the path counts, a link to nothing included; a failing query is "No".
        prv_say(std::string("File exists: ") + (pathEntryExists(state.path) ? "Yes" : "No"));
    }
    else if (state.verdict != FontVerdict::Usable)
        prv_say("Warning: Not a valid font file: " + state.path + " (" + fontVerdictReason(state.verdict) + "), " +
                recipe.fallback);
    else
        prv_say(std::string("Successfully loaded ") + recipe.kind + ": " + state.path);
}
} // namespace

const FontStepSettings& viewerFontStep()
{
    static const FontStepSettings settings = {
        {kFontBuildSeconds, kFontBuildMemoryBytes, kFontBuildWallSeconds, kFontBuildOutputBytes}, buildWithFreeType};
    return settings;
}

void loadFonts(ImFontAtlas& atlas, const FontPaths& paths, const FontStepSettings& settings)
{
    PlaceState places[kFontPlaces];
    places[int(FontPlace::Text)].path = paths.text;
    places[int(FontPlace::Icon)].path = paths.icon;
    PlaceSet set = 0;
    for (int place = 0; place < kFontPlaces; ++place)
    {
        PlaceState& state = places[place];
        state.read = readRegularFile(state.path, kMaxFontFileBytes, state.bytes);
        if (state.read && !isTrueTypeFile(state.bytes.data(), state.bytes.size()))
            state.verdict = FontVerdict::NotTrueType;
        if (state.read && state.verdict == FontVerdict::Usable)
            set |= prv_bit(place);
    }

    std::map<PlaceSet, ChildBuild> runs;
    AtlasImage image;
    const bool built = set != 0 && prv_settle(places, set, settings, runs, image);
    for (int place = 0; place < kFontPlaces; ++place)
        prv_report(places[place], FontPlace(place));

    PlaceSet used = 0;
    for (int place = 0; place < kFontPlaces; ++place)
        if (places[place].read && places[place].verdict == FontVerdict::Usable)
            used |= prv_bit(place);
    if (built)
    {
        addAtlasFontRecords(atlas, (used & prv_bit(int(FontPlace::Text))) != 0,
                            (used & prv_bit(int(FontPlace::Icon))) != 0);
        adoptAtlasImage(image, atlas);
    }
    else
    {
        addAtlasFonts(atlas, AtlasFonts());
        atlas.Build(); // the built-in font alone, from the UI library's own bytes
        dropFontFiles(atlas);
    }
}
} // namespace nrender
