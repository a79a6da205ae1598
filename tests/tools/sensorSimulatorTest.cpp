// The sensor simulator run as a program, with a reader on the other end of its terminal that
// takes the bytes as soon as they are there. When the simulator stops in the middle of a line,
// the half line must reach that reader before the terminal hangs up: a hang-up throws away
// whatever the reader has not taken yet.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "sensor/wireContract.h"

namespace
{
// A stalled simulator fails the test instead of hanging it.
constexpr int kStallMs = 60000;
// Runs per trigger: before the simulator waited for its reader, most of them lost the half line.
constexpr int kRuns = 25;

// Every line of the split pattern at its default distances, "%5.1f" each.
std::string splitLine()
{
    std::string line;
    for (int zone = 0; zone < kValuesPerFrame; ++zone)
        line += std::string(zone ? "," : "") + (zone % kToFColumns < kToFColumns / 2 ? " 20.0" : "240.0");
    return line + "\r\n";
}

std::string halfLine()
{
    const std::string line = splitLine();
    return line.substr(0, line.size() / 2);
}

// The simulator as a child process, its standard output read line by line.
class Simulator
{
public:
    explicit Simulator(std::vector<std::string> args)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>(KORV_SENSOR_SIMULATOR)};
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        output = fdopen(out[0], "r");
        terminal = nextLine();
    }
    ~Simulator()
    {
        if (pid > 0 && !exited)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (output)
            fclose(output);
    }

    // Its next line of output without the newline; empty once it has ended.
    std::string nextLine()
    {
        char line[256];
        if (!output || !fgets(line, sizeof line, output))
            return {};
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    void signal(int number) { kill(pid, number); }

    // Its exit status; -1 when it did not exit normally.
    int wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid = -1;
    std::string terminal;

private:
    FILE* output = nullptr;
    bool exited = false;
};

// The other end of the simulator's terminal, opened as the viewer opens a serial device.
class Reader
{
public:
    explicit Reader(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~Reader()
    {
        if (fd >= 0)
            close(fd);
    }

    // Reads as soon as bytes are there until `enough` holds for what was received (true) or
    // the terminal hangs up (false).
    bool readUntil(const std::function<bool(const std::string&)>& enough)
    {
        while (!enough(received))
        {
            pollfd ready{fd, POLLIN, 0};
            if (poll(&ready, 1, kStallMs) <= 0)
            {
                ADD_FAILURE() << "nothing from the simulator for " << kStallMs << " ms";
                return false;
            }
            char bytes[4096];
            const ssize_t n = read(fd, bytes, sizeof bytes);
            if (n > 0)
                received.append(bytes, size_t(n));
            else if (n == 0 || errno != EAGAIN)
                return false; // hung up (end of file or EIO)
        }
        return true;
    }

    void readToHangUp()
    {
        EXPECT_FALSE(readUntil([](const std::string&) { return false; }));
    }

    bool opened() const { return fd >= 0; }

    std::string received;

private:
    int fd;
};

bool hasLine(const std::string& received)
{
    return received.find("\r\n") != std::string::npos;
}

// What the reader got must be whole lines, then exactly `tail`; returns the number of lines.
size_t checkLinesThen(const std::string& received, const std::string& tail)
{
    const std::string line = splitLine();
    const size_t lines = received.size() >= tail.size() ? (received.size() - tail.size()) / line.size() : 0;
    std::string expected;
    for (size_t n = 0; n < lines; ++n)
        expected += line;
    EXPECT_EQ(received, expected + tail);
    return lines;
}

std::string readReport(size_t lines)
{
    return "half line after " + std::to_string(lines) + " lines, read by the other end";
}

const std::vector<std::string> kSplit = {"--pattern", "split", "--rate", "200"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
} // namespace

TEST(SensorSimulator, HalfLineReachesTheReaderBeforeTheTerminalHangsUp)
{
    const struct
    {
        const char* name;
        std::vector<std::string> args;
        int firstSignal;  // sent once a whole line has arrived; 0: none
        int secondSignal; // sent once the simulator says it went silent; 0: none
        std::string tail;
    } cases[] = {
        {"--stop-mid-line-after 3", with(kSplit, {"--stop-mid-line-after", "3"}), 0, 0, halfLine()},
        {"SIGUSR1", kSplit, SIGUSR1, 0, halfLine()},
        // The silence's half line, then the one SIGUSR1 writes.
        {"SIGUSR1 after SIGUSR2", kSplit, SIGUSR2, SIGUSR1, halfLine() + halfLine()},
    };
    for (const auto& c : cases)
    {
        for (int run = 0; run < kRuns; ++run)
        {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            Simulator simulator(c.args);
            Reader reader(simulator.terminal);
            ASSERT_TRUE(reader.opened()) << "no terminal at \"" << simulator.terminal << "\"";
            std::string silent;
            if (c.firstSignal)
            {
                ASSERT_TRUE(reader.readUntil(hasLine));
                simulator.signal(c.firstSignal);
            }
            if (c.secondSignal)
            {
                silent = simulator.nextLine();
                ASSERT_EQ(silent.rfind("silent after ", 0), 0u) << silent;
                simulator.signal(c.secondSignal);
            }
            reader.readToHangUp();
            const size_t lines = checkLinesThen(reader.received, c.tail);
            if (c.secondSignal)
            {
                EXPECT_EQ(silent, "silent after " + std::to_string(lines) + " lines");
            }
            if (!c.firstSignal)
            {
                EXPECT_EQ(lines, 3u);
            }
            EXPECT_EQ(simulator.nextLine(), readReport(lines));
            EXPECT_EQ(simulator.wait(), 0);
            if (HasFailure())
                return;
        }
    }
}

// A terminal nobody reads does not keep the simulator from ending; it says the half line was
// not taken.
TEST(SensorSimulator, UnreadHalfLineEndsAfterItsBound)
{
    Simulator simulator(with(kSplit, {"--stop-mid-line-after", "1"}));
    ASSERT_FALSE(simulator.terminal.empty());
    EXPECT_EQ(simulator.nextLine(), "half line after 1 lines, unread after 2 s");
    EXPECT_EQ(simulator.wait(), 0);
}
