#pragma once
// The UI library's window layout file, read for the library at start-up.
#include <sys/types.h>

struct ImGuiIO;

namespace nrender
{
// A real layout is a few kilobytes; this holds thousands of windows.
constexpr off_t kMaxLayoutFileBytes = off_t(1) << 20;

// Hands the layout file `io.IniFilename` names to the current UI context before its first frame,
// read through readRegularFile; the library then only writes it. No file yet: the library starts
// a new one. Anything else unusable there: a warning that says why, and `io.IniFilename` is
// cleared, so this run neither loads nor saves a layout.
void loadLayoutFile(ImGuiIO& io);
} // namespace nrender
