#pragma once
// A FreeType library of the check's own, on a memory budget. FreeType trusts what a font's tables
// ask for: a font can make it allocate hundreds of megabytes (a huge control-value table, a
// glyph whose components each bring tens of thousands of points) long before a glyph is drawn.
// Every allocation of this library counts against the budget, and one that would pass it fails
// as if memory had run out, which FreeType reports as an error of the call that asked.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

namespace nrender
{
// The packaged fonts peak below 256 KiB, auto-hinter included. A hostile font is held to a
// few percent of what the viewer itself uses.
constexpr size_t kFontCheckMemoryBytes = size_t(4) << 20;

class FontEngine
{
public:
    // The default modules, and not FT_Init_FreeType: that one reads FREETYPE_PROPERTIES from
    // the environment, which could give the check other settings than the atlas's builder.
    explicit FontEngine(size_t budgetBytes);
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // Null when the library could not be made.
    FT_Library library() const { return ft; }
    // Whether an allocation was refused: then a failure since may be the budget's, not the font's.
    bool budgetExceeded() const { return exceeded; }

    // The allocator's books, kept by the memory functions FreeType is given.
    size_t budget;
    size_t inUse = 0;
    bool exceeded = false;

private:
    FT_MemoryRec_ memory;
    FT_Library ft = nullptr;
};
} // namespace nrender
