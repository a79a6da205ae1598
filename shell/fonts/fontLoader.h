#pragma once
// The font step of start-up: the two font files are read here, and the atlas is built from them
// in a child process (childBuild.h), under limits the kernel enforces, then adopted. FreeType
// never reads a font file in the viewer's own process, so no font can stall, exhaust or crash
// the viewer; a font the child cannot build, or whose atlas breaks a rule (atlasRules.h), is
// refused with its reason, and the built-in font (or no icons) takes its place.
#include <imgui.h>

#include "shell/fonts/childBuild.h"
#include "shell/fonts/fontSearch.h"

namespace nrender
{
// Processor time one build may take in its own code. The packaged fonts take a child about
// 20 ms, and none of Debian's TrueType fonts more than about 100 ms, with every core busy and
// under the sanitizers too; a font that takes this long was made to stall start-up.
constexpr double kFontBuildSeconds = 0.75;
// Two fonts built together for longer than this are also built each alone, at once, so that
// should the two fail, the one at fault is known a moment later: a crafted font costs start-up
// this much more than the processor-time limit, not the limit twice.
constexpr double kFontBuildHedgeSeconds = 0.15;
// Memory one build may allocate beyond what the child inherits, far above what any of Debian's
// TrueType fonts needs.
constexpr size_t kFontBuildMemoryBytes = size_t(64) << 20;
// For a child that stops running: long past what any build takes, however busy the machine.
constexpr double kFontBuildWallSeconds = 10.0;
// Largest texture and most glyphs an atlas can hand back, with room to spare.
constexpr size_t kFontBuildOutputBytes = size_t(24) << 20;

// The limits and the builder of the viewer's font step.
const FontStepSettings& viewerFontStep();

// Reads both fonts, has the atlas built from them in a child and adopts it, printing the
// progress lines: each font loaded, or a warning with the reason and what takes its place.
// The atlas ends up built and holds no font file's bytes.
void loadFonts(ImFontAtlas& atlas, const FontPaths& paths, const FontStepSettings& settings = viewerFontStep());
} // namespace nrender
