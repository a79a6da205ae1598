#pragma once
// The allocator of a child that builds the font atlas: every allocation of the UI library and
// of FreeType counts against a budget, and the one that would pass it ends the child at once
// with kChildOutOfMemoryStatus, as does one the system refuses. The builder does not check
// what its allocator returns, so failing the allocation would only move the crash.
#include <cstddef>

namespace nrender
{
// Only ever called in a child: the viewer's own allocations are no business of the budget.
void useChildMemoryBudget(size_t budgetBytes);
} // namespace nrender
