#include "seams/freetypeRecorder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Function-local, so a face opened during static initialisation finds it constructed. The
// tests that read it open faces from one thread.
std::vector<std::string>& prv_opened()
{
    static std::vector<std::string> opened;
    return opened;
}
} // namespace

extern "C" FT_Error __real_FT_New_Memory_Face(FT_Library library, const FT_Byte* file, FT_Long size, FT_Long index,
                                              FT_Face* face);

// What the linker puts in place of FT_New_Memory_Face; __real_FT_New_Memory_Face is FreeType's.
extern "C" FT_Error __wrap_FT_New_Memory_Face(FT_Library library, const FT_Byte* file, FT_Long size, FT_Long index,
                                              FT_Face* face)
{
    prv_opened().emplace_back(reinterpret_cast<const char*>(file), size_t(size > 0 ? size : 0));
    return __real_FT_New_Memory_Face(library, file, size, index, face);
}

std::vector<std::string> takeOpenedFaces()
{
    std::vector<std::string> opened;
    opened.swap(prv_opened());
    return opened;
}
