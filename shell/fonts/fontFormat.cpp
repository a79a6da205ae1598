#include "shell/fonts/fontFormat.h"

#include <cstdint>

namespace nrender
{
namespace
{
constexpr uint32_t prv_tag(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

// A big-endian 32-bit value; 0 past the end.
uint32_t prv_u32(const unsigned char* bytes, size_t size, uint64_t at)
{
    if (at > size || size - at < 4)
        return 0;
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

bool prv_isTrueTypeTag(uint32_t tag)
{
    // Microsoft's, an old one of Chinese Windows fonts, and Apple's.
    return tag == 0x00010000 || tag == 0x00020000 || tag == prv_tag("true");
}
} // namespace

bool isTrueTypeFile(const unsigned char* bytes, size_t size)
{
    uint32_t tag = prv_u32(bytes, size, 0);
    // A collection: its header, then the offset of each font; the atlas takes the first.
    if (tag == prv_tag("ttcf") && prv_u32(bytes, size, 8) != 0)
        tag = prv_u32(bytes, size, prv_u32(bytes, size, 12));
    return prv_isTrueTypeTag(tag);
}
} // namespace nrender
