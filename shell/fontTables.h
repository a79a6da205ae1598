#pragma once
// What a font file is, read from its own bytes before FreeType is handed them. Opening a face,
// FreeType validates every character-map subtable, once for each encoding record that points
// at it, and nothing stops it half-way: a subtable of a million groups named by 65,535 records
// keeps it busy for minutes. The table directory and the character maps' directories are read
// here instead (counts and offsets only, each read bounded by the file), so that a font whose
// maps would cost too much is refused before FreeType starts on it.
#include <cstddef>
#include <cstdint>

namespace nrender
{
enum class FontFileKind
{
    TrueType,    // an sfnt with TrueType outlines, alone or as a collection's first font
    OtherFormat, // CFF outlines, a web font, a bitmap or PostScript font, or no font at all
    Unreadable,  // an sfnt whose header or table directory lies past the end of the file
};

struct FontTables
{
    FontFileKind kind = FontFileKind::OtherFormat;
    uint32_t encodingRecords = 0; // the character-map records FreeType reads
    // What FreeType walks to validate the subtables the records point at (segments, groups,
    // variation selectors, their ranges and mappings, one for each record itself), counted
    // again for every record that points at the same subtable.
    uint64_t charMapEntries = 0;
};

FontTables readFontTables(const unsigned char* bytes, size_t size);

// Bounds far above every real font and far below what costs FreeType a noticeable time.
// Measured on Debian 12's 304 TrueType fonts (fonts-open-sans, fonts-dejavu, fonts-font-awesome,
// fonts-noto-core): at most 5 encoding records (DejaVu Sans), at most 3,670 entries (Noto Sans
// Math; DejaVu Sans 953, Noto Sans 286, Font Awesome 115, Open Sans 89). FreeType validates
// over a hundred million entries a second, and keeps about a hundred bytes for each record.
constexpr uint32_t kMaxEncodingRecords = 1024;
constexpr uint64_t kMaxCharMapEntries = uint64_t(1) << 20;
} // namespace nrender
