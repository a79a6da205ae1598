// The font step of start-up: the whole of it as the viewer runs it (both files read, the atlas
// built in a child, handed back and adopted) against an in-process build of the same fonts; and
// a survey of the machine's TrueType fonts in each font's place, counting the fonts refused
// and the most processor time a child spent on one.
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <streambuf>
#include <string>
#include <vector>

#include "shell/fonts/atlasRecipe.h"
#include "shell/fonts/fontLoader.h"

namespace
{
const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
const char* const kFontAwesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Swallows the progress lines the loader prints on every iteration, keeping the last warning.
class Lines : public std::streambuf
{
public:
    std::string current;
    std::string warning;

protected:
    int overflow(int c) override
    {
        if (c == '\n')
        {
            if (current.rfind("Warning", 0) == 0)
                warning = current;
            current.clear();
        }
        else if (c != EOF)
            current += char(c);
        return c;
    }
};

double childSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::vector<unsigned char> readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The viewer's font step with the packaged fonts; "child_ms" is the children's processor time.
void BM_FontStep(benchmark::State& state)
{
    Lines sink;
    std::streambuf* previous = std::cout.rdbuf(&sink);
    const double before = childSeconds();
    for (auto _ : state)
    {
        ImFontAtlas atlas;
        nrender::loadFonts(atlas, {kOpenSans, kFontAwesome});
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
    }
    std::cout.rdbuf(previous);
    state.counters["child_ms"] = (childSeconds() - before) * 1e3 / double(state.iterations());
}
BENCHMARK(BM_FontStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same fonts read and built in this process, as the viewer once built them.
void BM_FontBuildInProcess(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<unsigned char> text = readWhole(kOpenSans);
        const std::vector<unsigned char> icon = readWhole(kFontAwesome);
        nrender::AtlasFonts fonts;
        fonts[nrender::FontPlace::Text] = {text.data(), text.size()};
        fonts[nrender::FontPlace::Icon] = {icon.data(), icon.size()};
        ImFontAtlas atlas;
        nrender::addAtlasFonts(atlas, fonts);
        atlas.Build();
        nrender::dropFontFiles(atlas);
        benchmark::DoNotOptimize(atlas.TexPixelsAlpha8);
    }
}
BENCHMARK(BM_FontBuildInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Every TrueType file under /usr/share/fonts in the text font's place (argument 0) or the icon
// font's (1), the other place holding its packaged font. A font that is not TrueType, or has no
// printable ASCII, is not one for these places, and is left out of the count; every other
// refusal is listed on the error stream. Counters: the fonts tried, those refused, and the most
// processor time a child spent on one.
void BM_TrueTypeFontsSurvey(benchmark::State& state)
{
    const bool textPlace = state.range(0) == 0;
    std::vector<std::string> files;
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator("/usr/share/fonts", error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        const std::string extension = entry->path().extension().string();
        if (entry->is_regular_file() && (extension == ".ttf" || extension == ".ttc" || extension == ".TTF"))
            files.push_back(entry->path().string());
    }
    std::sort(files.begin(), files.end());
    for (auto _ : state)
    {
        int tried = 0;
        int refused = 0;
        double slowest = 0.0;
        Lines lines;
        std::streambuf* previous = std::cout.rdbuf(&lines);
        for (const std::string& file : files)
        {
            lines.warning.clear();
            const double before = childSeconds();
            ImFontAtlas atlas;
            nrender::loadFonts(atlas, textPlace ? nrender::FontPaths{file, kFontAwesome}
                                                : nrender::FontPaths{kOpenSans, file});
            slowest = std::max(slowest, childSeconds() - before);
            // Whether the file has printable ASCII is told in the text place alone.
            if (lines.warning.find("not TrueType") != std::string::npos ||
                (textPlace && lines.warning.find("printable ASCII glyphs missing") != std::string::npos))
                continue;
            ++tried;
            if (!lines.warning.empty())
            {
                ++refused;
                std::cerr << lines.warning << "\n";
            }
        }
        std::cout.rdbuf(previous);
        state.counters["fonts"] = tried;
        state.counters["refused"] = refused;
        state.counters["slowest_child_ms"] = slowest * 1e3;
    }
}
BENCHMARK(BM_TrueTypeFontsSurvey)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace
