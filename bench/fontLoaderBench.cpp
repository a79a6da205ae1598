// The font step of start-up with the packaged fonts: read and check both files, try the atlas
// in a child process, add the fonts and build the real atlas. The argument is resident memory
// (MiB) held by the process while it forks: the viewer holds about 110 MiB at that point (the
// GL driver is loaded), and forking copies the page tables of all of it.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <iostream>
#include <streambuf>
#include <vector>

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
    std::vector<char> ballast(size_t(state.range(0)) << 20, 1);
    benchmark::DoNotOptimize(ballast.data());
    NullBuffer sink;
    std::streambuf* previous = std::cout.rdbuf(&sink);
    for (auto _ : state)
    {
        ImFontAtlas atlas;
        nrender::loadFonts(atlas, kPackagedFonts);
        atlas.Build();
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
    }
    std::cout.rdbuf(previous);
}
BENCHMARK(BM_FontStartup)->Arg(0)->Arg(128)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
