#pragma once
// Font files made at test time from the packaged fonts, each damaged in one way a real damaged
// or hostile file can be: noise over a table, counts that run past the file, a character map
// without ASCII, a glyph far larger than its font.
// Also the lines a start-up prints when both fonts load, or one of them is not.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace fontfixtures
{
const char* const kOpenSans = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
const char* const kFontAwesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
// The same icons with CFF outlines.
const char* const kFontAwesomeCff = "/usr/share/fonts/opentype/font-awesome/FontAwesome.otf";

// The five lines of a start-up in which both fonts load from `directory`.
inline std::vector<std::string> loadedFrom(const std::string& directory)
{
    return {"Found fonts directory: " + directory,
            "Attempting to load font: " + directory + "OpenSans-Regular.ttf",
            "Successfully loaded font: " + directory + "OpenSans-Regular.ttf",
            "Attempting to load FontAwesome font: " + directory + "fontawesome-webfont.ttf",
            "Successfully loaded FontAwesome font: " + directory + "fontawesome-webfont.ttf"};
}

// The lines of a start-up from `directory` in which the text font (or the icon font) is not
// read, for `reason`, and the other font loads.
inline std::vector<std::string> notReadFrom(const std::string& directory, bool text, const std::string& reason)
{
    std::vector<std::string> lines = loadedFrom(directory);
    const std::string exists = std::string("File exists: ") + (reason == "missing" ? "No" : "Yes");
    if (text)
    {
        lines[2] = "Warning: Failed to load font: " + directory + "OpenSans-Regular.ttf (" + reason +
                   "), using the built-in font";
        lines.insert(lines.begin() + 3, exists);
    }
    else
    {
        lines[4] = "Warning: Failed to load FontAwesome font: " + directory + "fontawesome-webfont.ttf (" + reason +
                   "), no icons";
        lines.push_back(exists);
    }
    return lines;
}

// The text font (or the icon font) is read and refused by the check for `reason`; the other
// font loads.
inline std::vector<std::string> refusedFrom(const std::string& directory, bool text, const std::string& reason)
{
    std::vector<std::string> lines = loadedFrom(directory);
    if (text)
        lines[2] = "Warning: Not a valid font file: " + directory + "OpenSans-Regular.ttf (" + reason +
                   "), using the built-in font";
    else
        lines[4] = "Warning: Not a valid font file: " + directory + "fontawesome-webfont.ttf (" + reason +
                   "), no icons";
    return lines;
}

inline std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline uint32_t be16(const std::string& bytes, size_t at)
{
    return (uint32_t(uint8_t(bytes.at(at))) << 8) | uint8_t(bytes.at(at + 1));
}

inline uint32_t be32(const std::string& bytes, size_t at)
{
    return (be16(bytes, at) << 16) | be16(bytes, at + 2);
}

inline void putBe16(std::string& bytes, size_t at, uint32_t value)
{
    bytes.at(at) = char(value >> 8);
    bytes.at(at + 1) = char(value);
}

inline void putBe32(std::string& bytes, size_t at, uint32_t value)
{
    putBe16(bytes, at, value >> 16);
    putBe16(bytes, at + 2, value);
}

// A table of the font's table directory: where its record, and the table itself, lie.
struct Table
{
    size_t record = 0;
    size_t offset = 0;
    size_t length = 0;
};

inline Table findTable(const std::string& font, const char* tag)
{
    const size_t tables = be16(font, 4);
    for (size_t i = 0; i < tables; ++i)
    {
        const size_t record = 12 + i * 16;
        if (font.compare(record, 4, tag) == 0)
            return {record, be32(font, record + 8), be32(font, record + 12)};
    }
    throw std::runtime_error(std::string("no table ") + tag);
}

// Seeded noise over one table ("glyf", "loca") or over the middle half of the file ("middle").
// Header and table directory stay intact.
inline std::string withNoise(std::string font, const std::string& region)
{
    size_t start = font.size() / 4;
    size_t length = font.size() / 2;
    if (region != "middle")
    {
        const Table table = findTable(font, region.c_str());
        start = table.offset;
        length = table.length;
    }
    std::mt19937 noise(1);
    for (size_t i = start; i < start + length; ++i)
        font[i] = char(noise());
    return font;
}

// The character map claims 65535 encoding records; the real ones stay at its start.
inline std::string withCmapRecordsPastTheFile(std::string font)
{
    putBe16(font, findTable(font, "cmap").offset + 2, 0xFFFF);
    return font;
}

// A new character map in place of the font's: one Unicode segment, U+00C0 to U+00FF, on real
// glyphs of the font. No ASCII character has a glyph.
inline std::string withCmapWithoutAscii(std::string font)
{
    std::string cmap(44, '\0');
    putBe16(cmap, 2, 1);       // one encoding record
    putBe16(cmap, 4, 3);       // Windows
    putBe16(cmap, 6, 1);       // Unicode BMP
    putBe32(cmap, 8, 12);      // the subtable follows the record
    putBe16(cmap, 12, 4);      // segment mapping to delta values
    putBe16(cmap, 14, 32);     // its length
    putBe16(cmap, 18, 4);      // two segments
    putBe16(cmap, 20, 4);      // search range
    putBe16(cmap, 22, 1);      // entry selector
    putBe16(cmap, 26, 0x00FF); // end codes
    putBe16(cmap, 28, 0xFFFF);
    putBe16(cmap, 32, 0x00C0); // start codes, after the reserved pad
    putBe16(cmap, 34, 0xFFFF);
    putBe16(cmap, 36, (36 - 0xC0) & 0xFFFF); // U+00C0 on glyph 36, and on from there
    putBe16(cmap, 38, 1);
    const Table table = findTable(font, "cmap");
    font.resize((font.size() + 3) & ~size_t(3), '\0');
    putBe32(font, table.record + 8, uint32_t(font.size()));
    putBe32(font, table.record + 12, uint32_t(cmap.size()));
    return font + cmap;
}

// The first glyph with an outline whose x coordinates hold a two-byte step after the first
// point gets a step of 30000 font units there: the glyph becomes about fifteen ems wide, while
// the font's own metrics stay as they were.
inline std::string withEnormousGlyph(std::string font)
{
    const size_t glyphs = be16(font, findTable(font, "maxp").offset + 4);
    const bool longOffsets = be16(font, findTable(font, "head").offset + 50) != 0;
    const size_t loca = findTable(font, "loca").offset;
    const size_t glyf = findTable(font, "glyf").offset;
    const auto glyphAt = [&](size_t id) {
        return longOffsets ? size_t(be32(font, loca + 4 * id)) : 2 * size_t(be16(font, loca + 2 * id));
    };
    for (size_t id = 1; id < glyphs; ++id)
    {
        if (glyphAt(id) == glyphAt(id + 1))
            continue; // no outline
        size_t at = glyf + glyphAt(id);
        const size_t contours = be16(font, at);
        if (contours == 0 || contours >= 0x8000) // none, or a composite glyph
            continue;
        const size_t points = be16(font, at + 10 + 2 * (contours - 1)) + 1;
        at += 10 + 2 * contours;
        at += 2 + be16(font, at); // the glyph's instructions
        std::string flags;
        while (flags.size() < points)
        {
            const char flag = font.at(at++);
            flags += flag;
            if (flag & 0x08) // repeated
                flags.append(size_t(uint8_t(font.at(at++))), flag);
        }
        for (size_t point = 0; point < points; ++point)
        {
            const uint8_t flag = uint8_t(flags[point]);
            if (flag & 0x02) // one-byte step
                at += 1;
            else if (!(flag & 0x10)) // two-byte step
            {
                if (point > 0)
                {
                    putBe16(font, at, 30000);
                    return font;
                }
                at += 2;
            }
        }
    }
    throw std::runtime_error("no glyph with a two-byte step");
}
} // namespace fontfixtures
