// The layout file is read for the UI library only when it is a plain file of layout size, or
// not there yet; anything else is named in a warning that says why, and left alone. Once start-up has read it,
// the library never reads the file itself.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/layoutFile.h"
#include "ui/headlessUi.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
// Where the layouts below put the Settings window, and where the library puts a window it has
// no layout for.
const ImVec2 kLaidOut(220.0f, 10.0f);
const ImVec2 kFirstUse(60.0f, 60.0f);

void writeLayout(const fs::path& to, ImVec2 at = kLaidOut)
{
    std::ofstream(to) << "[Window][Settings]\nPos=" << int(at.x) << "," << int(at.y)
                      << "\nSize=400,330\nCollapsed=0\n\n";
}

struct Loaded
{
    std::string printed;
    bool saves = false; // the library keeps the file's name, to write the layout there
    ImVec2 settingsAt;  // where the first frame puts the Settings window
};

// Start-up's layout step in a fresh UI context, then its first frame with the Settings window;
// `beforeFirstFrame` runs in between.
Loaded loadAndDrawFirstFrame(const std::function<void()>& beforeFirstFrame = [] {})
{
    HeadlessUi ui;
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = "imgui.ini";
    Loaded loaded;
    testing::internal::CaptureStdout();
    nrender::loadLayoutFile(io);
    loaded.printed = testing::internal::GetCapturedStdout();
    loaded.saves = io.IniFilename != nullptr;
    beforeFirstFrame();
    ui.frame([] {
        ImGui::Begin("Settings");
        ImGui::End();
    });
    loaded.settingsAt = HeadlessUi::window("Settings")->Pos;
    // The scratch layout is not written back when the context ends.
    io.IniFilename = nullptr;
    return loaded;
}

struct LayoutCase
{
    const char* name;
    std::function<void(const fs::path& w)> prepare;
    const char* refusedAs; // the warning's reason; null for a file the library gets
    ImVec2 settingsAt;
};

constexpr const char* kUsable = nullptr;
} // namespace

TEST(LayoutFile, OnlyAPlainFileOfLayoutSizeGoesToTheLibrary)
{
    const LayoutCase cases[] = {
        {"none yet: the library writes a new one", [](const fs::path&) {}, kUsable, kFirstUse},
        {"a layout", [](const fs::path& w) { writeLayout(w / "imgui.ini"); }, kUsable, kLaidOut},
        {"an empty file", [](const fs::path& w) { std::ofstream(w / "imgui.ini").flush(); }, kUsable, kFirstUse},
        {"a link to a layout", [](const fs::path& w) {
             writeLayout(w / "kept.ini");
             fs::create_symlink(w / "kept.ini", w / "imgui.ini");
         }, kUsable, kLaidOut},
        {"exactly at the bound", [](const fs::path& w) {
             writeLayout(w / "imgui.ini");
             fs::resize_file(w / "imgui.ini", uintmax_t(nrender::kMaxLayoutFileBytes));
         }, kUsable, kLaidOut},
        // A read would wait for a writer that never comes.
        {"a FIFO", [](const fs::path& w) { ASSERT_EQ(mkfifo((w / "imgui.ini").c_str(), 0644), 0); },
         "not a regular file", kFirstUse},
        {"a link to a device", [](const fs::path& w) { fs::create_symlink("/dev/zero", w / "imgui.ini"); },
         "not a regular file", kFirstUse},
        {"a directory", [](const fs::path& w) { fs::create_directory(w / "imgui.ini"); }, "not a regular file",
         kFirstUse},
        // Read whole before the first frame, which it would hold up for seconds.
        {"one byte past the bound", [](const fs::path& w) {
             writeLayout(w / "imgui.ini");
             fs::resize_file(w / "imgui.ini", uintmax_t(nrender::kMaxLayoutFileBytes) + 1);
         }, "larger than 1 MiB", kFirstUse},
        // A regular file whose read fails, whoever runs the test: page 0 of the process's own
        // memory.
        {"a file whose read fails", [](const fs::path& w) { fs::create_symlink("/proc/self/mem", w / "imgui.ini"); },
         "unreadable", kFirstUse},
    };

    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchWorkingDirectory directory;
        c.prepare(directory.w);
        const Loaded loaded = loadAndDrawFirstFrame();
        EXPECT_EQ(loaded.saves, c.refusedAs == kUsable);
        EXPECT_EQ(loaded.printed, c.refusedAs == kUsable
                                      ? std::string()
                                      : "Warning: Not a usable layout file: " + directory.w + "/imgui.ini (" +
                                            c.refusedAs + "), window layout neither loaded nor saved\n");
        EXPECT_EQ(loaded.settingsAt.x, c.settingsAt.x);
        EXPECT_EQ(loaded.settingsAt.y, c.settingsAt.y);
    }
}

// What start-up read is the layout: a file put in place afterwards, before the first frame, is
// not read by the library (its read would block on a FIFO swapped in then).
TEST(LayoutFile, TheLibraryNeverReadsTheFileItself)
{
    const struct
    {
        const char* name;
        bool before;
        ImVec2 settingsAt;
    } cases[] = {
        {"a layout read, another written before the first frame", true, kLaidOut},
        {"no file at start-up, a layout written before the first frame", false, kFirstUse},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScratchWorkingDirectory directory;
        if (c.before)
            writeLayout("imgui.ini");
        const Loaded loaded = loadAndDrawFirstFrame([] { writeLayout("imgui.ini", ImVec2(500.0f, 300.0f)); });
        EXPECT_TRUE(loaded.saves);
        EXPECT_EQ(loaded.settingsAt.x, c.settingsAt.x);
        EXPECT_EQ(loaded.settingsAt.y, c.settingsAt.y);
    }
}
