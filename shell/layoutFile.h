#pragma once
// The UI library's window layout file, read for the library at start-up.
#include <sys/types.h>

struct ImGuiIO;

namespace nrender
{
// A real layout is a few kilobytes; this holds thousands of windows.
constexpr off_t kMaxLayoutFileBytes = off_t(1) << 20;

// Reads the layout file `io.IniFilename` names (relative to the working directory) and hands it
// to the current UI context, which must not have begun its first frame. The library then takes
// the layout as read and never opens the file to read it itself; it still writes the layout
// there as windows move. When there is no file yet, the run starts without a layout and the
// library writes a new one, as on a first run. Anything else in its place (a FIFO, a device, a
// directory, a file too large to be a layout, one that cannot be read) is named in a warning
// and `io.IniFilename` is cleared: this run neither loads nor saves a layout. The file is
// opened only once it is seen to be a regular file within the bound (shell/regularFile.h).
void loadLayoutFile(ImGuiIO& io);
} // namespace nrender
