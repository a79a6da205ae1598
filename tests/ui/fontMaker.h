#pragma once
// Small TrueType fonts written from scratch at test time, for the cases a damaged packaged font
// cannot show: fonts made on purpose to pass FreeType's open and then ask too much of it
// (composite glyphs nested or fanned out, hinting programs that run for minutes, huge tables),
// and sound fonts with one property pushed out of bounds. Every table FreeType needs is
// written (head, hhea, maxp, hmtx, loca, glyf, cmap, name, post), nothing else unless asked.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontmaker
{
struct Point
{
    int x = 0;
    int y = 0;
};

// One component of a composite glyph: another glyph, moved by (dx, dy) font units.
struct Component
{
    uint16_t glyph = 0;
    int dx = 0;
    int dy = 0;
};

// A simple glyph (contours of points) or, with components, a composite one.
struct Glyph
{
    std::vector<std::vector<Point>> contours;
    std::vector<Component> components;
    std::string instructions; // the glyph's own hinting program
    uint16_t advance = 600;
    bool broken = false;  // written so that FreeType's loader refuses it
    bool overlap = false; // flagged as made of overlapping contours: FreeType renders it oversampled
    // When set, the glyph's place in loca is that glyph's, and it has no data of its own. FreeType
    // reads up to the next glyph's place, or to the end of glyf when that lies before it.
    int sameOutlineAs = -1;
};

struct Font
{
    uint16_t unitsPerEm = 1000;
    int ascender = 800;
    int descender = -200;
    int lineGap = 0;
    std::vector<Glyph> glyphs;             // glyph 0 is the one for missing characters
    std::map<uint32_t, uint16_t> charMap;  // code point to glyph
    uint16_t cmapPlatform = 3;             // Windows, full Unicode
    uint16_t cmapEncoding = 10;
    std::string family = "Korvelantium Test";
    std::string fontProgram;    // fpgm
    size_t cvtEntries = 0;      // cvt: that many zero values
    uint16_t maxFunctionDefs = 0;
    uint16_t advanceWidthMax = 0; // 0: the largest advance of the glyphs, as it should be
    std::string cmap;                    // when set, the character-map table, in place of charMap's
    std::vector<std::string> glyphNames; // when set, one name for each glyph, in a post table
};

// A square outline `size` units across, standing on the baseline.
inline Glyph square(int size = 500, uint16_t advance = 600)
{
    Glyph glyph;
    glyph.contours = {{{50, 0}, {50, size}, {50 + size, size}, {50 + size, 0}}};
    glyph.advance = advance;
    return glyph;
}

inline Glyph composite(std::vector<Component> components)
{
    Glyph glyph;
    glyph.components = std::move(components);
    return glyph;
}

// A text font every printable ASCII character of which is a square: glyph 1. Glyph 0 is a
// smaller square.
inline Font asciiFont()
{
    Font font;
    font.glyphs = {square(400), square()};
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        font.charMap[c] = 1;
    return font;
}

namespace detail
{
inline void put16(std::string& out, uint32_t value)
{
    out += char(value >> 8);
    out += char(value);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, value >> 16);
    put16(out, value);
}

inline void pad4(std::string& out)
{
    out.resize((out.size() + 3) & ~size_t(3), '\0');
}

struct Box
{
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

inline Box boxOf(const Glyph& glyph)
{
    Box box;
    bool first = true;
    for (const auto& contour : glyph.contours)
        for (const Point& p : contour)
        {
            if (first)
                box = {p.x, p.y, p.x, p.y};
            box = {std::min(box.xMin, p.x), std::min(box.yMin, p.y), std::max(box.xMax, p.x),
                   std::max(box.yMax, p.y)};
            first = false;
        }
    return box;
}

inline std::string glyphData(const Glyph& glyph)
{
    std::string out;
    if (glyph.broken)
    {
        // One contour whose end point index promises 60000 points, and no data for them.
        put16(out, 1);
        out.append(8, '\0');
        put16(out, 59999);
        return out;
    }
    if (!glyph.components.empty())
    {
        put16(out, 0xFFFF); // -1 contours: a composite
        out.append(8, '\0');
        for (size_t i = 0; i < glyph.components.size(); ++i)
        {
            const Component& c = glyph.components[i];
            uint32_t flags = 0x0001 | 0x0002; // word arguments, x/y offsets
            if (i + 1 < glyph.components.size())
                flags |= 0x0020; // more components follow
            else if (!glyph.instructions.empty())
                flags |= 0x0100; // instructions follow
            put16(out, flags);
            put16(out, c.glyph);
            put16(out, uint16_t(int16_t(c.dx)));
            put16(out, uint16_t(int16_t(c.dy)));
        }
        if (!glyph.instructions.empty())
        {
            put16(out, uint32_t(glyph.instructions.size()));
            out += glyph.instructions;
        }
        return out;
    }
    if (glyph.contours.empty())
        return out; // no outline: an empty glyph, like a space
    const Box box = boxOf(glyph);
    put16(out, uint32_t(glyph.contours.size()));
    put16(out, uint16_t(int16_t(box.xMin)));
    put16(out, uint16_t(int16_t(box.yMin)));
    put16(out, uint16_t(int16_t(box.xMax)));
    put16(out, uint16_t(int16_t(box.yMax)));
    size_t last = 0;
    for (const auto& contour : glyph.contours)
    {
        last += contour.size();
        put16(out, uint32_t(last - 1));
    }
    put16(out, uint32_t(glyph.instructions.size()));
    out += glyph.instructions;
    // Flags, run-length coded: a step of zero takes no bytes, any other two.
    std::vector<uint8_t> flags;
    std::string xs;
    std::string ys;
    int x = 0;
    int y = 0;
    for (const auto& contour : glyph.contours)
        for (const Point& p : contour)
        {
            uint8_t flag = 0x01; // on the curve: every outline here is straight lines
            if (glyph.overlap && flags.empty())
                flag |= 0x40;
            if (p.x == x)
                flag |= 0x10;
            else
                put16(xs, uint16_t(int16_t(p.x - x)));
            if (p.y == y)
                flag |= 0x20;
            else
                put16(ys, uint16_t(int16_t(p.y - y)));
            x = p.x;
            y = p.y;
            flags.push_back(flag);
        }
    for (size_t i = 0; i < flags.size();)
    {
        size_t run = 1;
        while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256)
            ++run;
        if (run > 1)
        {
            out += char(flags[i] | 0x08);
            out += char(run - 1);
        }
        else
            out += char(flags[i]);
        i += run;
    }
    return out + xs + ys;
}

// Format 12: one group per code point, which lets many code points share a glyph.
inline std::string cmapTable(const Font& font)
{
    std::string sub;
    put16(sub, 12);
    put16(sub, 0);
    put32(sub, uint32_t(16 + 12 * font.charMap.size()));
    put32(sub, 0);
    put32(sub, uint32_t(font.charMap.size()));
    for (const auto& [codePoint, glyph] : font.charMap)
    {
        put32(sub, codePoint);
        put32(sub, codePoint);
        put32(sub, glyph);
    }
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, font.cmapPlatform);
    put16(out, font.cmapEncoding);
    put32(out, 12);
    return out + sub;
}

// The family, subfamily and full name, for Windows in UTF-16.
inline std::string nameTable(const Font& font)
{
    const std::string names[] = {font.family, "Regular", font.family};
    const uint16_t ids[] = {1, 2, 4};
    std::string strings;
    std::string out;
    put16(out, 0);
    put16(out, 3);
    put16(out, 6 + 12 * 3);
    for (int i = 0; i < 3; ++i)
    {
        std::string utf16;
        for (char c : names[i])
            put16(utf16, uint8_t(c));
        put16(out, 3);
        put16(out, 1);
        put16(out, 0x409);
        put16(out, ids[i]);
        put16(out, uint32_t(utf16.size()));
        put16(out, uint32_t(strings.size()));
        strings += utf16;
    }
    return out + strings;
}

inline size_t pointCount(const Glyph& glyph)
{
    size_t points = 0;
    for (const auto& contour : glyph.contours)
        points += contour.size();
    return points;
}
} // namespace detail

// A character-map table of `records` encoding records, each naming one of `subtables` (given
// as the subtable and the record's platform and encoding).
struct CmapRecord
{
    uint16_t platform = 3;
    uint16_t encoding = 10;
    size_t subtable = 0;
};
inline std::string cmapWith(const std::vector<CmapRecord>& records, const std::vector<std::string>& subtables)
{
    using namespace detail;
    std::string out;
    put16(out, 0);
    put16(out, uint32_t(records.size()));
    std::vector<uint32_t> offsets;
    size_t at = 4 + 8 * records.size();
    for (const std::string& subtable : subtables)
    {
        offsets.push_back(uint32_t(at));
        at += subtable.size();
    }
    for (const CmapRecord& record : records)
    {
        put16(out, record.platform);
        put16(out, record.encoding);
        put32(out, offsets.at(record.subtable));
    }
    for (const std::string& subtable : subtables)
        out += subtable;
    return out;
}

// Format 12, one group per code point, as cmapTable writes it.
inline std::string groupsSubtable(const std::map<uint32_t, uint16_t>& charMap)
{
    Font font;
    font.charMap = charMap;
    return detail::cmapTable(font).substr(12);
}

// Format 8, mixed 16- and 32-bit codes: one group per code point of `charMap`. The codes above
// 0xFFFF have their high 16 bits marked as such in the subtable's bit array, as the format asks.
inline std::string mixedCodesSubtable(const std::map<uint32_t, uint16_t>& charMap)
{
    using namespace detail;
    std::string is32(8192, '\0');
    for (const auto& entry : charMap)
        if (entry.first > 0xFFFF)
        {
            const uint32_t high = entry.first >> 16;
            is32[high / 8] = char(uint8_t(is32[high / 8]) | (0x80 >> (high % 8)));
        }
    std::string out;
    put16(out, 8);
    put16(out, 0);
    put32(out, uint32_t(8208 + 12 * charMap.size()));
    put32(out, 0);
    out += is32;
    put32(out, uint32_t(charMap.size()));
    for (const auto& [codePoint, glyph] : charMap)
    {
        put32(out, codePoint);
        put32(out, codePoint);
        put32(out, glyph);
    }
    return out;
}

// Format 10, a trimmed array: `count` code points from `first` on, all on `glyph`.
inline std::string trimmedArraySubtable(uint32_t first, uint32_t count, uint16_t glyph)
{
    using namespace detail;
    std::string out;
    put16(out, 10);
    put16(out, 0);
    put32(out, 20 + 2 * count);
    put32(out, 0);
    put32(out, first);
    put32(out, count);
    out.reserve(out.size() + 2 * size_t(count));
    for (uint32_t i = 0; i < count; ++i)
        put16(out, glyph);
    return out;
}


// The font file.
inline std::string build(const Font& font)
{
    using namespace detail;
    const uint32_t glyphCount = uint32_t(font.glyphs.size());
    std::map<std::string, std::string> tables;

    std::string glyf;
    std::string loca;
    std::string hmtx;
    size_t maxPoints = 0;
    size_t maxContours = 0;
    size_t maxComponents = 0;
    size_t maxInstructions = 0;
    int advanceMax = 0;
    Box fontBox;
    std::vector<uint32_t> places;
    for (const Glyph& glyph : font.glyphs)
    {
        places.push_back(uint32_t(glyf.size()));
        if (glyph.sameOutlineAs < 0)
        {
            glyf += glyphData(glyph);
            pad4(glyf);
        }
        put16(hmtx, glyph.advance);
        put16(hmtx, uint16_t(int16_t(boxOf(glyph).xMin)));
        maxPoints = std::max(maxPoints, pointCount(glyph));
        maxContours = std::max(maxContours, glyph.contours.size());
        maxComponents = std::max(maxComponents, glyph.components.size());
        maxInstructions = std::max(maxInstructions, glyph.instructions.size());
        advanceMax = std::max<int>(advanceMax, glyph.advance);
        const Box box = boxOf(glyph);
        fontBox = {std::min(fontBox.xMin, box.xMin), std::min(fontBox.yMin, box.yMin),
                   std::max(fontBox.xMax, box.xMax), std::max(fontBox.yMax, box.yMax)};
    }
    for (const Glyph& glyph : font.glyphs)
        put32(loca, glyph.sameOutlineAs < 0 ? places[size_t(&glyph - font.glyphs.data())]
                                            : places[size_t(glyph.sameOutlineAs)]);
    put32(loca, uint32_t(glyf.size()));
    maxInstructions = std::max(maxInstructions, font.fontProgram.size());
    tables["glyf"] = glyf;
    tables["loca"] = loca;
    tables["hmtx"] = hmtx;

    std::string head;
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);          // checksum adjustment
    put32(head, 0x5F0F3CF5); // magic
    put16(head, 0x000B);     // baseline at y 0, integer scaling
    put16(head, font.unitsPerEm);
    head.append(16, '\0'); // created, modified
    put16(head, uint16_t(int16_t(fontBox.xMin)));
    put16(head, uint16_t(int16_t(fontBox.yMin)));
    put16(head, uint16_t(int16_t(fontBox.xMax)));
    put16(head, uint16_t(int16_t(fontBox.yMax)));
    put16(head, 0);
    put16(head, 8); // smallest readable size
    put16(head, 2);
    put16(head, 1); // long loca offsets
    put16(head, 0);
    tables["head"] = head;

    std::string hhea;
    put32(hhea, 0x00010000);
    put16(hhea, uint16_t(int16_t(font.ascender)));
    put16(hhea, uint16_t(int16_t(font.descender)));
    put16(hhea, uint16_t(int16_t(font.lineGap)));
    put16(hhea, font.advanceWidthMax != 0 ? font.advanceWidthMax : uint32_t(advanceMax));
    put16(hhea, uint16_t(int16_t(fontBox.xMin)));
    put16(hhea, 0);
    put16(hhea, uint16_t(int16_t(fontBox.xMax)));
    put16(hhea, 1); // caret slope: upright
    put16(hhea, 0);
    hhea.append(12, '\0');
    put16(hhea, glyphCount); // every glyph has its own advance
    tables["hhea"] = hhea;

    std::string maxp;
    put32(maxp, 0x00010000);
    put16(maxp, glyphCount);
    put16(maxp, uint32_t(std::min<size_t>(maxPoints, 0xFFFF)));
    put16(maxp, uint32_t(maxContours));
    put16(maxp, uint32_t(std::min<size_t>(maxPoints, 0xFFFF)));
    put16(maxp, uint32_t(maxContours));
    put16(maxp, 2);  // zones
    put16(maxp, 16); // twilight points
    put16(maxp, 16); // storage
    put16(maxp, font.maxFunctionDefs);
    put16(maxp, 0);
    put16(maxp, 64); // stack elements
    put16(maxp, uint32_t(maxInstructions));
    put16(maxp, uint32_t(maxComponents));
    put16(maxp, 1);
    tables["maxp"] = maxp;

    tables["cmap"] = font.cmap.empty() ? cmapTable(font) : font.cmap;
    tables["name"] = nameTable(font);
    std::string post;
    put32(post, font.glyphNames.empty() ? 0x00030000 : 0x00020000); // names, or none
    post.append(28, '\0');
    if (!font.glyphNames.empty())
    {
        put16(post, glyphCount);
        for (uint32_t i = 0; i < glyphCount; ++i)
            put16(post, 258 + i); // past the 258 standard names: the table's own
        for (const std::string& name : font.glyphNames)
            post += char(name.size()) + name;
    }
    tables["post"] = post;
    if (!font.fontProgram.empty())
        tables["fpgm"] = font.fontProgram;
    if (font.cvtEntries > 0)
        tables["cvt "] = std::string(2 * font.cvtEntries, '\0');

    std::string out;
    put32(out, 0x00010000);
    put16(out, uint32_t(tables.size()));
    out.append(6, '\0'); // search hints: FreeType reads the directory as it stands
    size_t offset = 12 + 16 * tables.size();
    std::string body;
    for (const auto& [tag, data] : tables)
    {
        out += tag;
        put32(out, 0);
        put32(out, uint32_t(offset + body.size()));
        put32(out, uint32_t(data.size()));
        body += data;
        pad4(body);
    }
    return out + body;
}
// One contour of `points` points zigzagging between x = 0 and `width`, climbing to `height`
// font units, for glyphs that are costly to walk, hint or draw.
inline Glyph zigzag(size_t points, int width = 400, int height = 500)
{
    const size_t rise = std::max<size_t>(1, 2 * size_t(height) / std::max<size_t>(points, 1));
    Glyph glyph;
    glyph.contours.emplace_back();
    for (size_t i = 0; i < points; ++i)
        glyph.contours.back().push_back({int(i % 2) * width, int(i / 2 * rise % size_t(height))});
    return glyph;
}

// `count` small squares in rows and columns over a box `side` font units across: many short
// edges in line with each other, which the auto-hinter compares pairwise.
inline Glyph squares(int count, int side)
{
    int perRow = 1;
    while (perRow * perRow < count)
        ++perRow;
    const int step = side / perRow;
    Glyph glyph;
    for (int i = 0; i < count; ++i)
    {
        const int x = i % perRow * step;
        const int y = i / perRow * step;
        glyph.contours.push_back({{x, y}, {x, y + step / 2}, {x + step / 2, y + step / 2}, {x + step / 2, y}});
    }
    return glyph;
}

// An icon font: a square on the sun and the moon icon (U+F185, U+F186), nothing else.
inline Font iconFont()
{
    Font font;
    font.glyphs = {square(400), square(), square(300)};
    font.charMap[0xF185] = 1;
    font.charMap[0xF186] = 2;
    return font;
}

// A glyph program that, were it run, would first lift the glyph's second point 511 px up, so
// that a hinted glyph shows at once, and then run for seconds: the engine stops a program after
// a million instructions and caps loops, but not calls, and three levels of a hundred calls
// each reach a million instructions, each interpolating every point of the glyph.
inline void addCostlyProgram(Font& font, Glyph& glyph)
{
    const std::string interpolateY = "\x30";
    std::string program;
    for (int level = 0; level < 3; ++level)
    {
        program += std::string("\xB0", 1) + char(level) + "\x2C"; // PUSHB level, FDEF
        for (int i = 0; i < 100; ++i)
            program += level == 0 ? interpolateY : std::string("\xB0", 1) + char(level - 1) + "\x2B"; // CALL
        program += "\x2D"; // ENDF
    }
    font.fontProgram = program;
    font.maxFunctionDefs = 3;
    glyph.instructions = std::string("\x00"             // SVTCA[y]: measure and move along y
                                     "\xB9\x00\x01\x7F\xFF" // PUSHW point 1, 32767/64 px
                                     "\x3A"             // MSIRP: that far from the origin
                                     "\xB0\x02\x2B",     // PUSHB 2, CALL
                                     10);
}

// A bitmap font in BDF, the X11 text format FreeType also reads: a solid 8 x 16 cell for
// printable ASCII and for each of `extra`.
inline std::string bitmapFont(const std::vector<uint32_t>& extra = {})
{
    std::vector<uint32_t> chars;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        chars.push_back(c);
    chars.insert(chars.end(), extra.begin(), extra.end());
    std::string out = "STARTFONT 2.1\nFONT -korv-test-medium-r-normal--17-170-75-75-c-80-iso10646-1\n"
                      "SIZE 17 75 75\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 4\n"
                      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 12\nFONT_DESCENT 4\n"
                      "ENDPROPERTIES\nCHARS " +
                      std::to_string(chars.size()) + "\n";
    for (const uint32_t c : chars)
    {
        out += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
               "\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 16 0 -4\nBITMAP\n";
        for (int row = 0; row < 16; ++row)
            out += "FF\n";
        out += "ENDCHAR\n";
    }
    return out + "ENDFONT\n";
}
} // namespace fontmaker
