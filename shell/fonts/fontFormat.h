#pragma once
// Whether a file is a TrueType font, told from its first bytes: the atlas takes TrueType alone.
// CFF outlines, web fonts, Type 1 and bitmap fonts are refused before any font engine reads
// them, with a reason the user can act on.
#include <cstddef>

namespace nrender
{
// A plain TrueType file, or a collection whose first font (the one the atlas would take) is one.
// Says nothing of the rest of the file: FreeType judges that.
bool isTrueTypeFile(const unsigned char* bytes, size_t size);
} // namespace nrender
