#include "shell/fonts/childMemory.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "shell/fonts/childProcess.h"

namespace nrender
{
namespace
{
// Each block carries its size in front, since the free functions are not told it. The header
// keeps the block aligned for any type.
constexpr size_t kHeader = alignof(std::max_align_t);

size_t szBudget_m = 0;
size_t szInUse_m = 0;

void* prv_alloc(size_t bytes, void*)
{
    if (bytes > szBudget_m - szInUse_m)
        _exit(kChildOutOfMemoryStatus);
    char* block = static_cast<char*>(std::malloc(kHeader + bytes));
    if (block == nullptr)
        _exit(kChildOutOfMemoryStatus);
    szInUse_m += bytes;
    std::memcpy(block, &bytes, sizeof bytes);
    return block + kHeader;
}

void prv_free(void* block, void*)
{
    if (block == nullptr)
        return;
    char* start = static_cast<char*>(block) - kHeader;
    size_t bytes = 0;
    std::memcpy(&bytes, start, sizeof bytes);
    szInUse_m -= bytes;
    std::free(start);
}
} // namespace

void useChildMemoryBudget(size_t budgetBytes)
{
    szBudget_m = budgetBytes;
    szInUse_m = 0;
    ImGui::SetAllocatorFunctions(prv_alloc, prv_free);
    ImGuiFreeType::SetAllocatorFunctions(prv_alloc, prv_free);
}
} // namespace nrender
