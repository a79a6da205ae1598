// The files start-up reads (the text font, the icon font, the layout) are looked at before they
// are opened, but the look and the open are two steps: something else may be put at the path
// in between. These cases put it there through the open recorder, just before the open reaches
// the system, and check that start-up neither waits on it nor takes a terminal.
#include <gtest/gtest.h>
#include <imgui.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "seams/openRecorder.h"
#include "shell/fonts/fontLoader.h"
#include "shell/layoutFile.h"
#include "ui/fontFixtures.h"
#include "ui/scratchWorkingDirectory.h"

namespace fs = std::filesystem;

namespace
{
// A working directory as the build tree lays it out: both fonts in W/fonts (as links to the
// packaged ones) and a layout in W/imgui.ini.
class StartUpDirectory : public ScratchWorkingDirectory
{
public:
    StartUpDirectory()
    {
        fs::create_directory(fs::path(w) / "fonts");
        fs::create_symlink(fontfixtures::kOpenSans, textFont);
        fs::create_symlink(fontfixtures::kFontAwesome, iconFont);
        std::ofstream(fs::path(w) / "imgui.ini") << "[Window][Settings]\nPos=220,10\nSize=400,330\n\n";
    }

    const std::string fonts = w + "/fonts/";
    const std::string textFont = fonts + "OpenSans-Regular.ttf";
    const std::string iconFont = fonts + "fontawesome-webfont.ttf";
    const std::string layout = "imgui.ini"; // as the UI library names it, relative
};

struct StartUp
{
    std::vector<std::string> lines;
    bool layoutKept = false; // the library keeps the layout file's name, to save there
};

// Start-up's file steps in its order: the fonts search and load, then the layout read into a
// new UI context.
StartUp readStartUpFiles()
{
    StartUp startUp;
    testing::internal::CaptureStdout();
    ImFontAtlas atlas;
    nrender::loadFonts(atlas, nrender::findFontPaths());
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = "imgui.ini";
    nrender::loadLayoutFile(io);
    startUp.layoutKept = io.IniFilename != nullptr;
    io.IniFilename = nullptr; // nothing is saved when the context ends
    ImGui::DestroyContext(context);
    std::istringstream printed(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(printed, line);)
        startUp.lines.push_back(line);
    return startUp;
}

// Puts a FIFO at `path` just before the code under test opens it. Should that open wait for a
// writer, a watchdog opens the FIFO for writing a few seconds after the swap, which lets it
// return: the case then fails instead of hanging.
class FifoSwappedIn
{
public:
    explicit FifoSwappedIn(const std::string& path) : path(path), swap(path, [this] { swapIn(); }) {}
    ~FifoSwappedIn()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (watchdog.joinable())
            watchdog.join();
    }
    FifoSwappedIn(const FifoSwappedIn&) = delete;
    FifoSwappedIn& operator=(const FifoSwappedIn&) = delete;

    bool swapped() const { return swap.ran(); }
    bool openWaited()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return writerCame;
    }

private:
    // Returns once the watchdog runs: start-up goes on to build the fonts in a child process,
    // and a child forked while a thread is still being set up may inherit a lock the
    // sanitizers' allocator holds for it.
    void swapIn()
    {
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        watchdog = std::thread([this] { watch(); });
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return running; });
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        running = true;
        wake.notify_all();
        if (wake.wait_for(lock, std::chrono::seconds(3), [this] { return stop; }))
            return;
        // A non-blocking open for writing succeeds only while a reader has the FIFO open or is
        // waiting in its open. Made past the recorder, which would count it as the code's.
        while (!stop)
        {
            const int fd = int(syscall(SYS_openat, AT_FDCWD, path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (fd >= 0)
            {
                writerCame = true;
                close(fd);
                return;
            }
            wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return stop; });
        }
    }

    const std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    bool running = false;
    bool writerCame = false;
    std::thread watchdog;
    BeforeOpen swap; // last: disarmed before the rest goes
};

enum class File
{
    TextFont,
    IconFont,
    Layout
};
const File kEachFile[] = {File::TextFont, File::IconFont, File::Layout};

struct RaceCase
{
    const char* name;
    std::string path;                // as start-up spells it
    std::vector<std::string> lines;  // start-up's lines when that file alone cannot be read
    bool layoutKept;
};

RaceCase refused(const StartUpDirectory& directory, File file)
{
    // What is found at the path once the read has failed is what it names.
    switch (file)
    {
    case File::TextFont:
        return {"text font", directory.textFont, fontfixtures::notReadFrom(directory.fonts, true, "not a regular file"),
                true};
    case File::IconFont:
        return {"icon font", directory.iconFont, fontfixtures::notReadFrom(directory.fonts, false, "not a regular file"),
                true};
    case File::Layout:
        break;
    }
    std::vector<std::string> lines = fontfixtures::loadedFrom(directory.fonts);
    lines.push_back("Warning: Not a usable layout file: " + directory.w +
                    "/imgui.ini (not a regular file), window layout neither loaded nor saved");
    return {"layout", directory.layout, lines, false};
}
} // namespace

// Should something else be at the path by the time of the open, the flags keep the open from
// waiting (a FIFO, a UART without carrier) and from making a terminal the controlling one.
TEST(StartUpFileOpens, EachFileIsOpenedReadOnlyWithoutBlockingOrTakingATerminal)
{
    StartUpDirectory directory;
    OpenLog opens;
    const StartUp startUp = readStartUpFiles();
    ASSERT_EQ(startUp.lines, fontfixtures::loadedFrom(directory.fonts));
    ASSERT_TRUE(startUp.layoutKept);

    for (const File file : kEachFile)
    {
        const RaceCase c = refused(directory, file);
        SCOPED_TRACE(c.name);
        const std::vector<int> flags = opens.flagsOf(c.path);
        ASSERT_FALSE(flags.empty()) << c.path << " was not opened by that name";
        for (const int flag : flags)
        {
            EXPECT_EQ(flag & O_ACCMODE, O_RDONLY);
            EXPECT_EQ(flag & O_NONBLOCK, O_NONBLOCK) << "a FIFO put there would hold the open";
            EXPECT_EQ(flag & O_NOCTTY, O_NOCTTY) << "a terminal put there would become ours";
        }
    }
}

// A FIFO put at the path between the look and the open is opened without waiting, then seen for
// what it is through the open descriptor and refused as a file that cannot be read: the fonts
// with "Failed to load" and the built-in font or no icons, the layout with its warning.
TEST(StartUpFileOpens, AFifoSwappedInBeforeTheOpenIsRefusedWithoutWaiting)
{
    for (const File file : kEachFile)
    {
        StartUpDirectory directory;
        const RaceCase c = refused(directory, file);
        SCOPED_TRACE(c.name);
        FifoSwappedIn fifo(c.path);
        const StartUp startUp = readStartUpFiles();
        ASSERT_TRUE(fifo.swapped()) << c.path << " was not opened by that name";
        EXPECT_FALSE(fifo.openWaited()) << "the open waited for a writer";
        EXPECT_EQ(startUp.lines, c.lines);
        EXPECT_EQ(startUp.layoutKept, c.layoutKept);
    }
}

// Opening a terminal without O_NOCTTY makes it the controlling terminal of a session leader that
// has none, as a viewer started from a desktop launcher may be. Each case runs start-up in a
// child that leads a new session, with a pseudo-terminal put at the path just before its open,
// and asks afterwards whether the child has a controlling terminal.
TEST(StartUpFileOpens, ATerminalSwappedInBeforeTheOpenIsNeverTaken)
{
    for (const File file : kEachFile)
    {
        StartUpDirectory directory;
        const RaceCase c = refused(directory, file);
        SCOPED_TRACE(c.name);
        int master = -1;
        int slave = -1;
        char terminal[64] = {};
        ASSERT_EQ(openpty(&master, &slave, terminal, nullptr, nullptr), 0);
        close(slave);

        // The child's answer, as its exit status.
        enum Answer { Untaken, NoSession, NotSwapped, NotRefused, Taken };
        std::fflush(stdout);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            if (setsid() < 0)
                _exit(NoSession);
            BeforeOpen swap(c.path, [&] {
                unlink(c.path.c_str());
                symlink(terminal, c.path.c_str());
            });
            const StartUp startUp = readStartUpFiles();
            int answer = Untaken;
            if (!swap.ran())
                answer = NotSwapped;
            else if (startUp.lines != c.lines)
                answer = NotRefused;
            else
            {
                // /dev/tty opens only for a process that has a controlling terminal.
                answer = open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK) >= 0 ? Taken : Untaken;
            }
            _exit(answer);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const std::string meaning[] = {"", "the child could not start a session",
                                       c.path + " was not opened by that name", "the terminal was not refused",
                                       std::string(terminal) + " became the controlling terminal"};
        const int answer = WEXITSTATUS(status);
        EXPECT_EQ(answer, Untaken) << (answer <= Taken ? meaning[answer] : "the child failed");
        close(master);
    }
}
