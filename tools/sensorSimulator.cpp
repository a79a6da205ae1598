// Stands in for the time-of-flight sensor: opens a pseudo-terminal, prints its slave path and
// writes 64-value lines into it, so the viewer and the tests can run without hardware.
#include <fcntl.h>
#include <getopt.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "sensor/wireContract.h"

namespace
{
using Clock = std::chrono::steady_clock;

volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t halfLineRequested = 0;
volatile sig_atomic_t silenceRequested = 0;

void prv_onSignal(int)
{
    stopRequested = 1;
}

void prv_onHalfLineSignal(int)
{
    halfLineRequested = 1;
}

void prv_onSilenceSignal(int)
{
    silenceRequested = 1;
}

enum class Pattern
{
    Wave,
    Split,
    March,
};

struct Options
{
    double rate = 15.0;           // lines per second
    unsigned long baud = 0;       // 0: each line in one write, as a USB device delivers it
    size_t piece = 0;             // with baud: bytes per write; 0: whatever is due
    std::string lineEnd = "\r\n";
    bool malformed = false;
    long stopMidLineAfter = -1;   // lines before the half line; -1: never
    long count = -1;              // lines before exit; -1: until a signal
    Pattern pattern = Pattern::Wave;
    double left = 20.0;
    double right = 240.0;
    std::string linkDir;
    std::string linkName = "ttyKorvSim";
};

const char* kUsage =
    "Usage: sensorSimulator [options]\n"
    "Writes time-of-flight sensor lines (64 comma-separated values) into a new pseudo-terminal\n"
    "and prints the terminal's path on the first line of standard output.\n"
    "\n"
    "  --rate N            lines per second (default 15)\n"
    "  --baud N            pace the bytes as a UART at N baud would (10 bits per byte);\n"
    "                      default: each line in one write, as a USB serial device does\n"
    "  --piece N           with --baud: hand the bytes over N at a time (a line's last piece\n"
    "                      may be shorter), as a USB adapter passes on packets of up to 64\n"
    "  --line-ending E     crlf (default), lf or cr\n"
    "  --malformed         mix in bad lines: 63 and 65 values, LF-only ends, garbage bytes,\n"
    "                      and bursts of several lines in one write, larger than the\n"
    "                      viewer's 256-byte ring\n"
    "  --pattern P         wave (default): distances that move across the zones;\n"
    "                      split: the left half of the zones --left, the right half --right;\n"
    "                      march: zone (line number % 64) at --left, the others at --right\n"
    "  --left V, --right V distances of the split pattern (default 20 and 240)\n"
    "  --count N           write N lines, then exit\n"
    "  --stop-mid-line-after N\n"
    "                      write N lines, then half a line, then exit once the other end\n"
    "                      has read it (or nobody has for 2 s), printing \"half line after\n"
    "                      N lines, read by the other end\" (or \"unread after 2 s\")\n"
    "  SIGUSR1             the same at once, whatever the count, also after SIGUSR2\n"
    "  SIGUSR2             write half of the next line, print \"silent after N lines\", then\n"
    "                      keep the terminal open and write nothing more until stopped\n"
    "  --link DIR          also make a symbolic link to the terminal in DIR (e.g. /dev, as\n"
    "                      root), so the viewer's device list shows it; removed at exit\n"
    "  --link-name NAME    the link's name, beginning with \"tty\" (default ttyKorvSim)\n"
    "  --help              this text\n";

bool prv_parseNumber(const char* text, double* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

// Returns 0 on success, 2 on a usage error (after printing why).
int prv_parseOptions(int argc, char** argv, Options* options, bool* helpOnly)
{
    enum { kRate = 1, kBaud, kPiece, kLineEnding, kMalformed, kPattern, kLeft, kRight, kCount, kStopMid, kLink, kLinkName, kHelp };
    static const option longOptions[] = {
        {"rate", required_argument, nullptr, kRate},
        {"baud", required_argument, nullptr, kBaud},
        {"piece", required_argument, nullptr, kPiece},
        {"line-ending", required_argument, nullptr, kLineEnding},
        {"malformed", no_argument, nullptr, kMalformed},
        {"pattern", required_argument, nullptr, kPattern},
        {"left", required_argument, nullptr, kLeft},
        {"right", required_argument, nullptr, kRight},
        {"count", required_argument, nullptr, kCount},
        {"stop-mid-line-after", required_argument, nullptr, kStopMid},
        {"link", required_argument, nullptr, kLink},
        {"link-name", required_argument, nullptr, kLinkName},
        {"help", no_argument, nullptr, kHelp},
        {nullptr, 0, nullptr, 0},
    };
    int option;
    while ((option = getopt_long(argc, argv, "", longOptions, nullptr)) != -1)
    {
        double number = 0.0;
        const std::string arg = optarg ? optarg : "";
        switch (option)
        {
        case kRate:
            if (!prv_parseNumber(optarg, &number) || number <= 0.0 || number > 100000.0)
                return std::fprintf(stderr, "--rate wants a number of lines per second above 0\n"), 2;
            options->rate = number;
            break;
        case kBaud:
            if (!prv_parseNumber(optarg, &number) || number < 10.0 || number > 1e8)
                return std::fprintf(stderr, "--baud wants a rate in bits per second\n"), 2;
            options->baud = static_cast<unsigned long>(number);
            break;
        case kPiece:
            if (!prv_parseNumber(optarg, &number) || number < 1.0 || number > 4096.0 || number != std::floor(number))
                return std::fprintf(stderr, "--piece wants a number of bytes from 1 to 4096\n"), 2;
            options->piece = static_cast<size_t>(number);
            break;
        case kLineEnding:
            if (arg == "crlf")
                options->lineEnd = "\r\n";
            else if (arg == "lf")
                options->lineEnd = "\n";
            else if (arg == "cr")
                options->lineEnd = "\r";
            else
                return std::fprintf(stderr, "--line-ending is crlf, lf or cr\n"), 2;
            break;
        case kMalformed: options->malformed = true; break;
        case kPattern:
            if (arg == "wave")
                options->pattern = Pattern::Wave;
            else if (arg == "split")
                options->pattern = Pattern::Split;
            else if (arg == "march")
                options->pattern = Pattern::March;
            else
                return std::fprintf(stderr, "--pattern is wave, split or march\n"), 2;
            break;
        case kLeft:
        case kRight:
            if (!prv_parseNumber(optarg, &number))
                return std::fprintf(stderr, "--left and --right want a distance\n"), 2;
            (option == kLeft ? options->left : options->right) = number;
            break;
        case kCount:
        case kStopMid:
            if (!prv_parseNumber(optarg, &number) || number < 0.0 || number != std::floor(number))
                return std::fprintf(stderr, "--count and --stop-mid-line-after want a whole number\n"), 2;
            (option == kCount ? options->count : options->stopMidLineAfter) = static_cast<long>(number);
            break;
        case kLink: options->linkDir = arg; break;
        case kLinkName:
            if (arg.compare(0, 3, "tty") != 0 || arg.find('/') != std::string::npos)
                return std::fprintf(stderr, "--link-name must begin with \"tty\" and hold no '/'\n"), 2;
            options->linkName = arg;
            break;
        case kHelp: *helpOnly = true; return 0;
        default: std::fputs(kUsage, stderr); return 2;
        }
    }
    if (optind < argc)
        return std::fprintf(stderr, "unexpected argument: %s\n%s", argv[optind], kUsage), 2;
    return 0;
}

// Distance of one zone: a wave that travels diagonally over the zones and a near object
// that circles, both within the colour ramp's 0..250 so that the views show the motion.
double prv_distance(const Options& options, long seq, int zone)
{
    const int row = zone / kToFColumns;
    const int column = zone % kToFColumns;
    if (options.pattern == Pattern::Split)
        return column < kToFColumns / 2 ? options.left : options.right;
    if (options.pattern == Pattern::March)
        return zone == seq % kValuesPerFrame ? options.left : options.right;
    const double t = static_cast<double>(seq) / 15.0;
    const double wave = 0.5 + 0.5 * std::sin(t * 2.0 + 0.8 * row + 0.6 * column);
    const double cx = 3.5 + 2.5 * std::cos(t * 0.9);
    const double cy = 3.5 + 2.5 * std::sin(t * 0.9);
    const double d2 = (column - cx) * (column - cx) + (row - cy) * (row - cy);
    return 60.0 + 180.0 * wave * (1.0 - std::exp(-d2 / 3.0));
}

// 64 values such as "123.4," (about 390 bytes with the line end).
std::string prv_values(const Options& options, long seq, int count)
{
    std::string text;
    char value[32];
    for (int zone = 0; zone < count; ++zone)
    {
        std::snprintf(value, sizeof value, zone ? ",%5.1f" : "%5.1f", prv_distance(options, seq, zone % kValuesPerFrame));
        text += value;
    }
    return text;
}

// What goes out for line `seq`: a good line, or with --malformed now and then a bad one.
std::string prv_lineBytes(const Options& options, long seq)
{
    const std::string good = prv_values(options, seq, kValuesPerFrame) + options.lineEnd;
    if (!options.malformed)
        return good;
    switch (seq % 8)
    {
    case 1: return prv_values(options, seq, kValuesPerFrame - 1) + options.lineEnd;   // one value short
    case 3: return prv_values(options, seq, kValuesPerFrame + 1) + options.lineEnd;   // one value too many
    case 5: return prv_values(options, seq, kValuesPerFrame) + "\n";              // LF-only end
    case 6: {                                                        // noise inside values
        std::string noisy = good;
        noisy.insert(7, "\x01\x7f#?");
        noisy.insert(20, "\xff\x80 ");
        return noisy;
    }
    case 7: return good + good + good + good;                        // burst beyond the ring
    default: return good;
    }
}

class Terminal
{
public:
    bool open()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        {
            std::fprintf(stderr, "openpty failed: %s\n", std::strerror(errno));
            return false;
        }
        path = name;
        // Our own slave descriptor stays open, so the master's writes never fail while no
        // viewer has the port open; raw, so the terminal does not echo the lines back to us.
        termios raw{};
        if (tcgetattr(slave, &raw) == 0)
        {
            cfmakeraw(&raw);
            tcsetattr(slave, TCSANOW, &raw);
        }
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        return true;
    }
    ~Terminal()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }

    // Bytes written and not yet read on the other end. The pseudo-terminal passes written bytes
    // on to the slave's input queue a moment later, so FIONREAD right after a write often
    // misses them; a poll on the slave pushes them through first.
    size_t unread() const
    {
        pollfd pending{slave, POLLIN, 0};
        poll(&pending, 1, 0);
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

    // Writes all bytes unless the terminal stays full for a while (nobody reading) or a
    // signal asks to stop; lines that do not fit are dropped, as by an unread UART.
    void write(const char* bytes, size_t n)
    {
        // While no viewer reads, lines pile up in the terminal; an old backlog would only show
        // as stale frames once a viewer opens the port, so drop it.
        if (unread() > 4096)
            tcflush(slave, TCIFLUSH);
        while (n > 0 && !stopRequested)
        {
            const ssize_t written = ::write(master, bytes, n);
            if (written > 0)
            {
                bytes += written;
                n -= static_cast<size_t>(written);
                continue;
            }
            if (written < 0 && errno != EAGAIN && errno != EINTR)
                return;
            pollfd wait{master, POLLOUT, 0};
            if (poll(&wait, 1, 200) == 0)
                return;
        }
    }

    int master = -1;
    int slave = -1;
    std::string path;
};

// Sleeps until `when`; false when a signal asks to stop. Between lines a request for the half
// line cuts the sleep short too, so it is served at once.
bool prv_sleepUntil(Clock::time_point when, bool betweenLines = false)
{
    while (!stopRequested && !(betweenLines && (halfLineRequested || silenceRequested)) && Clock::now() < when)
        std::this_thread::sleep_for(std::min<Clock::duration>(when - Clock::now(), std::chrono::milliseconds(20)));
    return !stopRequested;
}

// One line out: at once, or paced at the chosen baud rate, byte by byte or in pieces.
void prv_send(Terminal& terminal, const Options& options, const std::string& bytes)
{
    if (options.baud == 0)
    {
        terminal.write(bytes.data(), bytes.size());
        return;
    }
    const double bytesPerSecond = static_cast<double>(options.baud) / 10.0; // start, 8 data, stop
    // Byte n of the line (from 0) is off the wire by this time.
    const auto start = Clock::now();
    const auto wireTime = [&](size_t n) {
        return start + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(static_cast<double>(n) / bytesPerSecond));
    };
    size_t sent = 0;
    while (sent < bytes.size() && !stopRequested)
    {
        // Whatever is due by now, at least one byte, or in pieces each piece once all of it
        // is. Then wait until the next byte, or the next piece, is due.
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        size_t due = std::min(static_cast<size_t>(elapsed * bytesPerSecond) + 1, bytes.size());
        while (due > sent)
        {
            const size_t n = options.piece == 0 ? due - sent : std::min(options.piece, bytes.size() - sent);
            if (sent + n > due)
                break; // the piece is not all off the wire yet
            terminal.write(bytes.data() + sent, n);
            sent += n;
        }
        const size_t next = options.piece == 0 ? sent : std::min(sent + options.piece, bytes.size()) - 1;
        prv_sleepUntil(wireTime(next));
    }
}

// Closing the terminal hangs it up, and a hang-up throws away what the other end has not read:
// before the exit, the reader gets up to this long to take what is still queued.
constexpr auto kCatchUpBound = std::chrono::seconds(2);

// True once the other end has read everything; false after kCatchUpBound (nobody reads) or on
// a request to stop.
bool prv_letReaderCatchUp(const Terminal& terminal)
{
    const auto deadline = Clock::now() + kCatchUpBound;
    while (terminal.unread() > 0)
    {
        if (Clock::now() >= deadline || stopRequested)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Half of line `seq`, then the exit once the other end has it, as a sensor pulled out in the
// middle of a line. Says whether the half line was read, after how many whole lines.
void prv_endMidLine(Terminal& terminal, const Options& options, long seq, long wholeLines)
{
    const std::string line = prv_lineBytes(options, seq);
    prv_send(terminal, options, line.substr(0, line.size() / 2));
    if (prv_letReaderCatchUp(terminal))
        std::printf("half line after %ld lines, read by the other end\n", wholeLines);
    else
        std::printf("half line after %ld lines, unread after %lld s\n", wholeLines,
                    static_cast<long long>(kCatchUpBound.count()));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    bool helpOnly = false;
    if (const int usage = prv_parseOptions(argc, argv, &options, &helpOnly))
        return usage;
    if (helpOnly)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }

    struct sigaction action{};
    action.sa_handler = prv_onSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    struct sigaction halfLine{};
    halfLine.sa_handler = prv_onHalfLineSignal;
    sigaction(SIGUSR1, &halfLine, nullptr);
    struct sigaction silence{};
    silence.sa_handler = prv_onSilenceSignal;
    sigaction(SIGUSR2, &silence, nullptr);
    signal(SIGPIPE, SIG_IGN);

    Terminal terminal;
    if (!terminal.open())
        return 1;
    std::printf("%s\n", terminal.path.c_str());
    std::fflush(stdout);

    std::string linkPath;
    if (!options.linkDir.empty())
    {
        const std::string candidate = options.linkDir + "/" + options.linkName;
        struct stat existing{};
        // Only a stale link of ours is replaced; a real device of that name is left alone.
        if (lstat(candidate.c_str(), &existing) == 0 && S_ISLNK(existing.st_mode))
            unlink(candidate.c_str());
        if (symlink(terminal.path.c_str(), candidate.c_str()) == 0)
        {
            linkPath = candidate;
            std::fprintf(stderr, "linked %s -> %s\n", linkPath.c_str(), terminal.path.c_str());
        }
        else
            std::fprintf(stderr, "no link %s: %s (going on without it)\n", candidate.c_str(), std::strerror(errno));
    }

    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.rate));
    auto next = Clock::now();
    for (long seq = 0; !stopRequested; ++seq)
    {
        if ((options.stopMidLineAfter >= 0 && seq == options.stopMidLineAfter) || halfLineRequested)
        {
            prv_endMidLine(terminal, options, seq, seq);
            break;
        }
        if (silenceRequested)
        {
            // As a sensor that stops in the middle of a line but stays plugged in.
            const std::string line = prv_lineBytes(options, seq);
            prv_send(terminal, options, line.substr(0, line.size() / 2));
            std::printf("silent after %ld lines\n", seq);
            std::fflush(stdout);
            while (!stopRequested && !halfLineRequested)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (halfLineRequested && !stopRequested)
                prv_endMidLine(terminal, options, seq + 1, seq);
            break;
        }
        if (options.count >= 0 && seq == options.count)
        {
            prv_letReaderCatchUp(terminal);
            break;
        }
        prv_send(terminal, options, prv_lineBytes(options, seq));
        next += period;
        if (Clock::now() > next + std::chrono::seconds(1))
            next = Clock::now(); // far behind (paced slower than the rate): do not rush to catch up
        prv_sleepUntil(next, true);
    }

    if (!linkPath.empty())
        unlink(linkPath.c_str());
    return 0;
}
