// The layout file is handed to the UI library only when it is a plain file of layout size, or
// not there yet; anything else is named in a warning and left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/layoutFile.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
void writeLayout(const fs::path& to)
{
    std::ofstream(to) << "[Window][Settings]\nPos=220,10\nSize=400,330\nCollapsed=0\n\n";
}

struct LayoutCase
{
    const char* name;
    std::function<void(const fs::path& w)> prepare;
    bool usable;
};
} // namespace

TEST(LayoutFile, OnlyAPlainFileOfLayoutSizeGoesToTheLibrary)
{
    const LayoutCase cases[] = {
        {"none yet: the library writes a new one", [](const fs::path&) {}, true},
        {"a layout", [](const fs::path& w) { writeLayout(w / "imgui.ini"); }, true},
        {"a link to a layout", [](const fs::path& w) {
             writeLayout(w / "kept.ini");
             fs::create_symlink(w / "kept.ini", w / "imgui.ini");
         }, true},
        {"exactly at the bound", [](const fs::path& w) {
             writeLayout(w / "imgui.ini");
             fs::resize_file(w / "imgui.ini", uintmax_t(nrender::kMaxLayoutFileBytes));
         }, true},
        // The library's read would wait for a writer that never comes.
        {"a FIFO", [](const fs::path& w) { ASSERT_EQ(mkfifo((w / "imgui.ini").c_str(), 0644), 0); }, false},
        {"a link to a device", [](const fs::path& w) { fs::create_symlink("/dev/zero", w / "imgui.ini"); }, false},
        {"a directory", [](const fs::path& w) { fs::create_directory(w / "imgui.ini"); }, false},
        // Read whole at the first frame, which it would hold up for seconds.
        {"one byte past the bound", [](const fs::path& w) {
             writeLayout(w / "imgui.ini");
             fs::resize_file(w / "imgui.ini", uintmax_t(nrender::kMaxLayoutFileBytes) + 1);
         }, false},
    };

    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchWorkingDirectory directory;
        c.prepare(directory.w);
        testing::internal::CaptureStdout();
        const bool usable = nrender::layoutFileUsable("imgui.ini");
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(usable, c.usable);
        EXPECT_EQ(printed, c.usable ? std::string()
                                    : "Warning: Not a usable layout file: " + directory.w + "/imgui.ini" +
                                          ", window layout neither loaded nor saved\n");
    }
}
