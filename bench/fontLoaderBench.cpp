// The font step of start-up with the packaged fonts: read both files, check each with FreeType
// as the atlas will draw it, add the fonts and build the atlas with FreeType.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <iostream>
#include <streambuf>

#include "shell/fontLoader.h"

namespace
{
const nrender::FontPaths kPackagedFonts = {"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf"};

// Swallows the progress lines the loader prints on every iteration.
class NullBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return c; }
};

void BM_FontStartup(benchmark::State& state)
{
    NullBuffer sink;
    std::streambuf* previous = std::cout.rdbuf(&sink);
    for (auto _ : state)
    {
        ImFontAtlas atlas;
        nrender::loadFonts(atlas, kPackagedFonts);
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
    }
    std::cout.rdbuf(previous);
}
BENCHMARK(BM_FontStartup)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
