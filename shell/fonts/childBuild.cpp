#include "shell/fonts/childBuild.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <cstring>

#include "shell/fonts/atlasImage.h"
#include "shell/fonts/childMemory.h"

namespace nrender
{
namespace
{
// The child's reports, each a tag and what follows it.
constexpr char kOpening = 'O';  // one byte: the place whose font is being opened
constexpr char kOpened = 'F';   // two bytes: the place, and what FreeType made of it
constexpr char kBuilding = 'B'; // nothing: the build has begun
constexpr char kAtlas = 'A';    // a 32-bit length, then the encoded atlas

// FreeType's allocations in the child go through the UI library's allocator, which holds them
// to the child's budget, as the builder's own FreeType library does.
void* prv_ftAlloc(FT_Memory, long size)
{
    return ImGui::MemAlloc(size_t(size));
}

void prv_ftFree(FT_Memory, void* block)
{
    ImGui::MemFree(block);
}

void* prv_ftRealloc(FT_Memory, long oldSize, long newSize, void* block)
{
    void* moved = ImGui::MemAlloc(size_t(newSize));
    if (block != nullptr)
    {
        std::memcpy(moved, block, size_t(oldSize < newSize ? oldSize : newSize));
        ImGui::MemFree(block);
    }
    return moved;
}

// Opens the font as the builder's first step does: any of FreeType's drivers, then the Unicode
// map; a text font's map must then take every printable ASCII character to a glyph.
FontOpening prv_open(FT_Library library, const FontBytes& font, FontPlace place)
{
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Memory_Face(library, font.data, FT_Long(font.size), 0, &face) != 0)
        return FontOpening::NotOpened;
    FontOpening opening = FontOpening::Opened;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        opening = FontOpening::NoUnicodeMap;
    for (FT_ULong c = 0x20; c <= 0x7E && place == FontPlace::Text && opening == FontOpening::Opened; ++c)
        if (FT_Get_Char_Index(face, c) == 0)
            opening = FontOpening::NoAscii;
    FT_Done_Face(face);
    return opening;
}

// The work of the child.
void prv_build(int out, const AtlasFonts& fonts, const FontStepSettings& settings)
{
    useChildMemoryBudget(settings.limits.memoryBytes);
    FT_MemoryRec_ memory = {nullptr, prv_ftAlloc, prv_ftFree, prv_ftRealloc};
    FT_Library library = nullptr;
    if (FT_New_Library(&memory, &library) == 0)
        FT_Add_Default_Modules(library);
    AtlasFonts opened;
    for (int place = 0; place < kFontPlaces; ++place)
    {
        const FontBytes& font = fonts.bytes[place];
        if (font.data == nullptr)
            continue;
        writeToParent(out, std::string{kOpening, char(place)});
        const FontOpening opening = prv_open(library, font, FontPlace(place));
        writeToParent(out, std::string{kOpened, char(place), char(opening)});
        if (opening == FontOpening::Opened)
            opened.bytes[place] = font;
    }
    if (library != nullptr)
        FT_Done_Library(library);
    writeToParent(out, std::string(1, kBuilding));
    // The child ends without freeing anything, so the atlas reads the font files in place.
    ImFontAtlas& atlas = *IM_NEW(ImFontAtlas)();
    addAtlasFonts(atlas, opened, true);
    if (!settings.builder(atlas) || atlas.Fonts.Size != 1 || atlas.TexPixelsAlpha8 == nullptr)
        return;
    std::string record(5, kAtlas);
    encodeAtlasImage(atlas, record);
    const uint32_t length = uint32_t(record.size() - 5);
    std::memcpy(&record[1], &length, sizeof length);
    writeToParent(out, record);
}

// What the child's reports say, as far as they go: one cut short by the child's end is dropped.
void prv_read(const std::string& reports, ChildBuild& build)
{
    size_t at = 0;
    const auto left = [&](size_t bytes) { return reports.size() - at >= bytes; };
    while (left(1))
    {
        const char tag = reports[at];
        if (tag == kOpening && left(2) && uint8_t(reports[at + 1]) < kFontPlaces)
        {
            build.openingPlace = reports[at + 1];
            at += 2;
        }
        else if (tag == kOpened && left(3) && uint8_t(reports[at + 1]) < kFontPlaces &&
                 uint8_t(reports[at + 2]) <= uint8_t(FontOpening::NoAscii))
        {
            build.opening[int(reports[at + 1])] = FontOpening(reports[at + 2]);
            build.openingPlace = -1;
            at += 3;
        }
        else if (tag == kBuilding)
        {
            build.building = true;
            at += 1;
        }
        else if (tag == kAtlas && left(5))
        {
            uint32_t length = 0;
            std::memcpy(&length, reports.data() + at + 1, sizeof length);
            if (!left(5 + size_t(length)))
                return;
            build.imageAt = at + 5;
            build.imageSize = length;
            at += 5 + size_t(length);
        }
        else
            return;
    }
}
} // namespace

bool buildWithFreeType(ImFontAtlas& atlas)
{
    return atlas.Build();
}

size_t startBuild(ChildGroup& group, const AtlasFonts& fonts, const FontStepSettings& settings)
{
    return group.start([fonts, settings](int out) { prv_build(out, fonts, settings); });
}

ChildBuild readBuild(ChildGroup& group, size_t index)
{
    ChildReport report = group.takeReport(index);
    ChildBuild build;
    build.end = report.end;
    build.output = std::move(report.output);
    prv_read(build.output, build);
    return build;
}
} // namespace nrender
