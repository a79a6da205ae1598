/*
 * Gives a FreeType library allocator functions that count every byte against a budget. Each block
 * carries its size in a header of kHeader bytes ahead of the pointer FreeType sees. Allocation
 * charges the budget before calling malloc, free credits the size read back from the header, and
 * realloc charges only growth up front and credits shrinkage once it succeeds. A refusal sets
 * `exceeded`, and nothing here clears it. The engine builds its library from these functions and
 * releases it in its destructor.
 */
#include "shell/fontEngine.h"

#include FT_MODULE_H

#include <cstdlib>
#include <cstring>

namespace nrender
{
namespace
{
// Each block carries its size in front, since FreeType frees without saying how large a block
// was. The header keeps the block aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

FontEngine& prv_books(FT_Memory memory)
{
    // `user` is the engine itself, set in the constructor; copying is deleted, so this pointer
    // stays the engine's for the library's life.
    return *static_cast<FontEngine*>(memory->user);
}

bool prv_take(FontEngine& books, size_t bytes)
{
    // Subtracting avoids the overflow that inUse + bytes could hit, and inUse never passes budget,
    // so the difference never wraps. Example: with a 4 MiB budget, 100 bytes short of full, a
    // 200-byte request is refused and inUse is unchanged.
    if (bytes > books.budget - books.inUse)
    {
        books.exceeded = true;
        return false;
    }
    books.inUse += bytes;
    return true;
}

void* prv_alloc(FT_Memory memory, long size)
{
    FontEngine& books = prv_books(memory);
    const size_t bytes = size_t(size);
    if (!prv_take(books, bytes))
        return nullptr;
    char* block = static_cast<char*>(std::malloc(kHeader + bytes));
    if (block == nullptr)
    {
        // malloc failed, not the budget: the charge is returned and `exceeded` stays as it was.
        books.inUse -= bytes;
        return nullptr;
    }
    std::memcpy(block, &bytes, sizeof bytes);
    return block + kHeader;
}

void prv_free(FT_Memory memory, void* block)
{
    if (block == nullptr)
        return;
    char* start = static_cast<char*>(block) - kHeader;
    size_t bytes = 0;
    std::memcpy(&bytes, start, sizeof bytes);
    prv_books(memory).inUse -= bytes;
    std::free(start);
}

void* prv_realloc(FT_Memory memory, long, long newSize, void* block)
{
    if (block == nullptr)
        return prv_alloc(memory, newSize);
    FontEngine& books = prv_books(memory);
    char* start = static_cast<char*>(block) - kHeader;
    size_t oldBytes = 0;
    std::memcpy(&oldBytes, start, sizeof oldBytes);
    const size_t newBytes = size_t(newSize);
    // Growth is charged before realloc, and shrinkage is only credited at 158 after it succeeds,
    // so a failed realloc leaves the books at the old size.
    if (newBytes > oldBytes && !prv_take(books, newBytes - oldBytes))
        return nullptr; // the old block stays, as realloc leaves it on failure
    char* moved = static_cast<char*>(std::realloc(start, kHeader + newBytes));
    if (moved == nullptr)
    {
        if (newBytes > oldBytes)
            books.inUse -= newBytes - oldBytes;
        return nullptr;
    }
    if (newBytes < oldBytes)
        books.inUse -= oldBytes - newBytes;
    std::memcpy(moved, &newBytes, sizeof newBytes);
    return moved + kHeader;
}
} // namespace

FontEngine::FontEngine(size_t budgetBytes) : budget(budgetBytes), memory{this, prv_alloc, prv_free, prv_realloc}
{
    // A null library is what library() reports as failure.
    if (FT_New_Library(&memory, &ft) != 0)
    {
        ft = nullptr;
        return;
    }
    FT_Add_Default_Modules(ft);
}

FontEngine::~FontEngine()
{
    if (ft != nullptr)
        FT_Done_Library(ft);
}
} // namespace nrender
