#include "shell/fontTables.h"

#include <algorithm>
#include <map>

namespace nrender
{
namespace
{
constexpr uint32_t prv_tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// Big-endian reads that never pass the end they are given: a read out of range gives 0.
class Bytes
{
public:
    Bytes(const unsigned char* data, size_t end) : data(data), end(end) {}
    bool holds(uint64_t at, uint64_t length) const { return at <= end && length <= end - at; }
    uint32_t u16(uint64_t at) const { return holds(at, 2) ? uint32_t(data[at]) << 8 | data[at + 1] : 0; }
    uint32_t u32(uint64_t at) const { return holds(at, 4) ? u16(at) << 16 | u16(at + 2) : 0; }

private:
    const unsigned char* data;
    size_t end;
};

bool prv_isTrueTypeTag(uint32_t tag)
{
    // The tags FreeType's TrueType driver takes: Microsoft's, an old one of Chinese Windows
    // fonts, and Apple's.
    return tag == 0x00010000 || tag == 0x00020000 || tag == prv_tag("true");
}

// The entries FreeType's validator walks in one subtable at `at` of the map `cmap`, given as
// the subtable's count clipped to what the map can hold: the validator stops at once on a
// count that runs past the map.
uint64_t prv_subtableEntries(const Bytes& cmap, uint64_t at, uint64_t cmapLength)
{
    const uint64_t room = cmapLength - at;
    const auto clipped = [&](uint64_t count, uint64_t headerBytes, uint64_t entryBytes) {
        return room < headerBytes ? 0 : std::min(count, (room - headerBytes) / entryBytes);
    };
    switch (cmap.u16(at))
    {
    case 2: // 256 keys, then the sub-headers they name
    {
        uint32_t highest = 0;
        for (uint64_t key = 0; key < 256; ++key)
            highest = std::max(highest, cmap.u16(at + 6 + 2 * key) >> 3);
        return 256 + clipped(uint64_t(highest) + 1, 518, 8);
    }
    case 4: // segments
        return clipped(cmap.u16(at + 6) / 2, 14, 8);
    case 8: // groups, after a bit array of 8192 bytes
        return clipped(cmap.u32(at + 8204), 8208, 12);
    case 12:
    case 13: // groups
        return clipped(cmap.u32(at + 12), 16, 12);
    case 14: // variation selectors, each with its default ranges and its own mappings
    {
        const uint64_t selectors = clipped(cmap.u32(at + 6), 10, 11);
        uint64_t entries = selectors;
        for (uint64_t i = 0; i < selectors; ++i)
        {
            const uint64_t record = at + 10 + 11 * i;
            for (const uint64_t offset : {uint64_t(cmap.u32(record + 3)), uint64_t(cmap.u32(record + 7))})
                if (offset != 0 && offset < room)
                    entries += std::min<uint64_t>(cmap.u32(at + offset), (room - offset) / 4);
        }
        return entries;
    }
    default: // formats 0, 6 and 10 are validated in a few steps; others are not read
        return 0;
    }
}
} // namespace

FontTables readFontTables(const unsigned char* bytes, size_t size)
{
    FontTables tables;
    const Bytes file(bytes, size);
    // A collection: FreeType opens its first font.
    uint64_t font = 0;
    if (file.u32(0) == prv_tag("ttcf"))
    {
        if (!file.holds(0, 16) || file.u32(8) == 0)
        {
            tables.kind = FontFileKind::Unreadable;
            return tables;
        }
        font = file.u32(12);
    }
    if (!file.holds(font, 12))
    {
        tables.kind = file.holds(0, 4) && prv_isTrueTypeTag(file.u32(0)) ? FontFileKind::Unreadable
                                                                          : FontFileKind::OtherFormat;
        return tables;
    }
    if (!prv_isTrueTypeTag(file.u32(font)))
        return tables;
    tables.kind = FontFileKind::TrueType;

    // The first character map of the directory that lies within the file, as FreeType finds it;
    // records past the end of the file are not read at all.
    uint64_t cmapAt = 0;
    uint64_t cmapLength = 0;
    const uint32_t tableCount = file.u16(font + 4);
    for (uint32_t i = 0; i < tableCount && file.holds(font + 12 + 16 * i, 16); ++i)
    {
        const uint64_t record = font + 12 + 16 * i;
        const uint64_t offset = file.u32(record + 8);
        const uint64_t length = file.u32(record + 12);
        if (file.u32(record) == prv_tag("cmap") && length != 0 && file.holds(offset, length))
        {
            cmapAt = offset;
            cmapLength = length;
            break;
        }
    }
    if (cmapLength < 4)
        return tables;

    // Each record's subtable is measured once, however many records point at it.
    const Bytes cmap(bytes + cmapAt, cmapLength);
    std::map<uint64_t, uint64_t> measured;
    const uint32_t records = cmap.u16(2);
    for (uint32_t i = 0; i < records && cmap.holds(4 + 8 * uint64_t(i), 8); ++i)
    {
        ++tables.encodingRecords;
        ++tables.charMapEntries;
        const uint64_t offset = cmap.u32(4 + 8 * uint64_t(i) + 4);
        if (offset == 0 || offset + 2 > cmapLength)
            continue;
        auto known = measured.find(offset);
        if (known == measured.end())
            known = measured.emplace(offset, prv_subtableEntries(cmap, offset, cmapLength)).first;
        tables.charMapEntries += known->second;
    }
    return tables;
}
} // namespace nrender
