// Speed of the sensor link: parsing throughput, the reader thread's CPU use, the delay from a
// line's last byte to the hand-off, how fresh the frames are that a UI polling at 60 Hz gets of
// a stream at any rate, and the delay from a hang-up to its report.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "seams/sensorSeam.h"
#include "sensor/serialComms.h"
#include "sensor/tofLineParser.h"

namespace
{
using Clock = std::chrono::steady_clock;

// A realistic line: 64 four-digit values, 384 bytes with ", " between them and CR LF.
std::string sensorLine(int seq)
{
    std::string line;
    char value[16];
    for (int k = 0; k < 64; ++k)
    {
        std::snprintf(value, sizeof value, k ? ", %04d" : "%04d", (seq + k * 37) % 10000);
        line += value;
    }
    return line + "\r\n";
}

// A pseudo-terminal opened as the serial port, with the port-open flag raised.
class SimulatedPort
{
public:
    SimulatedPort()
    {
        sensorSeam::resetParser();
        char name[64] = {};
        ok = openpty(&master, &slave, name, nullptr, nullptr) == 0 && openCOMPort(name, 460800, 0, 0) == QEL_OK;
        if (ok)
            portOpened.store(true, std::memory_order_release);
    }
    ~SimulatedPort()
    {
        if (ok)
        {
            portOpened.store(false, std::memory_order_release);
            closeCOMPort();
        }
        close(master);
        close(slave);
        sensorSeam::resetParser();
    }
    size_t queued() const
    {
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return static_cast<size_t>(n);
    }
    void write(const std::string& bytes) const
    {
        for (size_t done = 0; done < bytes.size();)
        {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return;
            done += static_cast<size_t>(n);
        }
    }
    bool ok = false;
    int master = -1;
    int slave = -1;
};

// Counts the frames the hand-off shows, by the first value of each line (the line's number),
// the way the viewer's UI frames would see them but polled far more often.
class FrameWatcher
{
public:
    // One look at the hand-off; true when it shows a line not seen before.
    bool poll()
    {
        std::array<std::array<float, 8>, 8> matrix{};
        if (!getToFData(matrix) || matrix[0][0] == last)
            return false;
        // Lines are numbered in order: a jump of more than one is a line that never became
        // a frame (or was overtaken before anyone could see it).
        if (last >= 0 && matrix[0][0] != last + 1)
            ++gaps;
        last = matrix[0][0];
        ++frames;
        return true;
    }
    float last = -1;
    int64_t frames = 0;
    int64_t gaps = 0;
};

// Sends the error stream to a temporary file for a while, to count the lines written to it.
class ErrorStreamLines
{
public:
    ErrorStreamLines()
    {
        std::cerr.flush();
        file_ = std::tmpfile();
        saved_ = dup(STDERR_FILENO);
        if (file_ != nullptr)
            dup2(fileno(file_), STDERR_FILENO);
    }
    // Puts the error stream back; the number of lines written meanwhile.
    int finish()
    {
        std::cerr.flush();
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        if (file_ == nullptr)
            return -1;
        std::rewind(file_);
        int lines = 0;
        for (int c; (c = std::fgetc(file_)) != EOF;)
            lines += c == '\n';
        std::fclose(file_);
        return lines;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

double threadCpuSeconds(pthread_t thread)
{
    clockid_t clock;
    timespec ts{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &ts) != 0)
        return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
} // namespace

// Bytes per second through readSerialData, from the terminal's input queue to parsed frames.
// Writing into the pseudo-terminal is left out of the timing.
static void BM_ReadSerialDataThroughput(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int linesPerBatch = 10; // 3840 bytes: fits the terminal's 4 KiB input buffer
    std::string batch;
    for (int seq = 0; seq < linesPerBatch; ++seq)
        batch += sensorLine(seq);

    int64_t frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        port.write(batch);
        while (port.queued() < batch.size())
            std::this_thread::yield();
        state.ResumeTiming();
        for (int done = 0; done < linesPerBatch;)
            done += readSerialData() == QEL_FRAME_READY;
        frames += linesPerBatch;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(batch.size()));
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ReadSerialDataThroughput)->Unit(benchmark::kMicrosecond);

// The parse step alone, on the same lines, without the terminal.
static void BM_ParseRealisticLines(benchmark::State& state)
{
    sensorSeam::resetParser();
    std::string stream;
    for (int seq = 0; seq < 100; ++seq)
        stream += sensorLine(seq);
    for (auto _ : state)
    {
        for (size_t at = 0; at < stream.size();)
        {
            const size_t n = std::min(circularBuffer.freeRoom(), stream.size() - at);
            benchmark::DoNotOptimize(receiveSerialBytes(stream.data() + at, n));
            at += n;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
    sensorSeam::resetParser();
}
BENCHMARK(BM_ParseRealisticLines)->Unit(benchmark::kMicrosecond);

// CPU time of the real reader thread over a few seconds, as a share of one core: with no port
// open (argument -1), with the port open and silent (0), or receiving 15 lines per second (15).
static void BM_ReaderThreadCpu(benchmark::State& state)
{
    const int linesPerSecond = static_cast<int>(state.range(0));
    std::optional<SimulatedPort> port;
    if (linesPerSecond >= 0)
    {
        port.emplace();
        if (!port->ok)
        {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
    }
    state.SetLabel(linesPerSecond < 0 ? "no port open" : linesPerSecond == 0 ? "port open, silent" : "15 lines/s");
    const auto window = std::chrono::seconds(4);
    double share = 0.0;
    for (auto _ : state)
    {
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past start-up
        const double cpuStart = threadCpuSeconds(reader.native_handle());
        const auto start = Clock::now();
        for (int seq = 0; Clock::now() - start < window; ++seq)
        {
            if (linesPerSecond <= 0)
            {
                std::this_thread::sleep_until(start + window);
                break;
            }
            port->write(sensorLine(seq));
            std::this_thread::sleep_until(start + (seq + 1) * std::chrono::microseconds(1000000 / linesPerSecond));
        }
        const double cpu = threadCpuSeconds(reader.native_handle()) - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        endSerialThread();
        reader.join();
        share = 100.0 * cpu / wall;
    }
    sensorSeam::rearmReaderThread();
    state.counters["cpu_percent_of_core"] = share;
}
BENCHMARK(BM_ReaderThreadCpu)->Arg(-1)->Arg(0)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// From the last byte of a line written to the terminal to getToFData returning that line,
// with the real reader thread polling; lines are spaced irregularly so that they fall at
// every phase of the reader's 5 ms rhythm.
static void BM_LineToHandoffLatency(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int lines = 300;
    std::vector<double> latencies;
    for (auto _ : state)
    {
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        for (int seq = 0; seq < lines; ++seq)
        {
            const std::string line = sensorLine(seq);
            const float first = static_cast<float>(seq % 10000);
            port.write(line);
            const auto written = Clock::now();
            std::array<std::array<float, 8>, 8> matrix{};
            while (!(getToFData(matrix) && matrix[0][0] == first))
            {
                if (Clock::now() - written > std::chrono::seconds(2))
                    break;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - written).count());
            std::this_thread::sleep_for(std::chrono::microseconds(1000 + (seq * 1733) % 6000));
        }
        endSerialThread();
        reader.join();
    }
    sensorSeam::rearmReaderThread();
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    state.counters["worst_ms"] = latencies.back();
}
BENCHMARK(BM_LineToHandoffLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Lines numbered from 0 in their first value, so a watcher can tell them apart.
static std::string numberedLine(int seq)
{
    std::string line = sensorLine(seq);
    char first[8];
    std::snprintf(first, sizeof first, "%04d", seq % 10000);
    line.replace(0, 4, first);
    return line;
}

// How many lines of 384 bytes per second the real reader thread takes at most: the writer keeps
// about two lines waiting in the terminal, topping up as the reader takes them.
static void BM_ReaderCeiling(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const auto window = std::chrono::seconds(10);
    FrameWatcher watcher;
    int written = 0;
    for (auto _ : state)
    {
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        const auto start = Clock::now();
        while (Clock::now() - start < window)
        {
            if (port.queued() < 2 * 384)
                port.write(numberedLine(written++));
            watcher.poll();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        endSerialThread();
        reader.join();
    }
    sensorSeam::rearmReaderThread();
    const double seconds = std::chrono::duration<double>(window).count();
    state.counters["lines_per_s"] = static_cast<double>(watcher.frames) / seconds;
    state.counters["KB_per_s"] = static_cast<double>(watcher.frames) * 384 / 1000 / seconds;
    state.counters["lines_written"] = written;
    state.counters["gaps"] = static_cast<double>(watcher.gaps);
}
BENCHMARK(BM_ReaderCeiling)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The fastest line the port offers: 460800 baud carries 46080 bytes a second, 120 lines of 384
// bytes. Each line is written whole on its schedule; a write the terminal holds back shows as
// the writer falling behind. The frames seen must be every line sent.
static void BM_LineRate460800(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int linesPerSecond = 120;
    const int lines = 10 * linesPerSecond;
    const auto period = std::chrono::microseconds(1000000 / linesPerSecond);
    FrameWatcher watcher;
    std::atomic<int> sent{0};
    double worstLagLines = 0;
    size_t worstQueued = 0;
    for (auto _ : state)
    {
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        const auto start = Clock::now();
        std::thread sensor([&] {
            for (int seq = 0; seq < lines; ++seq)
            {
                std::this_thread::sleep_until(start + seq * period);
                port.write(numberedLine(seq));
                sent = seq + 1;
                const double lag = std::chrono::duration<double>(Clock::now() - (start + seq * period)) / period;
                worstLagLines = std::max(worstLagLines, lag);
            }
        });
        const auto end = start + lines * period + std::chrono::milliseconds(500);
        while (Clock::now() < end)
        {
            watcher.poll();
            worstQueued = std::max(worstQueued, port.queued());
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        sensor.join();
        endSerialThread();
        reader.join();
    }
    sensorSeam::rearmReaderThread();
    state.counters["lines_scheduled"] = lines;
    state.counters["lines_sent"] = sent.load();
    state.counters["worst_writer_lag_lines"] = worstLagLines;
    state.counters["worst_queued_bytes"] = static_cast<double>(worstQueued);
    state.counters["frames_seen"] = static_cast<double>(watcher.frames);
    state.counters["gaps"] = static_cast<double>(watcher.gaps);
}
BENCHMARK(BM_LineRate460800)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// From the sensor end of the terminal closing (a pulled-out sensor) to the read-error flag that
// makes the panel close the port in its next frame, with the real reader thread polling; each
// round opens a new terminal, streams one line, then hangs up at a different phase of the
// reader's 5 ms rhythm. Also counts the console lines: one per hang-up is expected.
static void BM_HangUpToReport(benchmark::State& state)
{
    const int rounds = 100;
    std::vector<double> latencies;
    int lines = 0;
    for (auto _ : state)
    {
        ErrorStreamLines console;
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        for (int round = 0; round < rounds; ++round)
        {
            SimulatedPort port;
            if (!port.ok)
                break;
            errorInSerialReadings = false;
            port.write(sensorLine(round));
            std::this_thread::sleep_for(std::chrono::microseconds(1000 + (round * 1733) % 6000));
            close(port.master);
            port.master = -1;
            const auto hungUp = Clock::now();
            while (!errorInSerialReadings && Clock::now() - hungUp < std::chrono::seconds(2))
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - hungUp).count());
        }
        endSerialThread();
        reader.join();
        lines = console.finish();
    }
    sensorSeam::rearmReaderThread();
    errorInSerialReadings = false;
    if (latencies.empty())
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    state.counters["worst_ms"] = latencies.back();
    state.counters["lines_per_hang_up"] = static_cast<double>(lines) / static_cast<double>(latencies.size());
}
BENCHMARK(BM_HangUpToReport)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The lines of the streaming benchmark, numbered from 0 in their first value. `digits` 4: the
// realistic 384-byte line; 1 and 3: the shortest lines a sensor sends, the number and then 63
// values of one or three digits, comma-separated (about 135 and 255 bytes).
static std::string streamLine(int seq, int digits)
{
    if (digits == 4)
        return numberedLine(seq);
    std::string line = std::to_string(seq);
    for (int k = 1; k < 64; ++k)
        line += "," + std::to_string(digits == 1 ? (seq * 7 + k) % 10 : 100 + (seq * 7 + k) % 900);
    return line + "\r\n";
}

// What the views get of a sensor streaming lines back to back (arguments: digits per value as
// in streamLine, baud rate). Paced: the bytes arrive as a USB serial adapter hands them over,
// 64-byte pieces at the wire pace of the baud rate, ten bits per byte. Baud rate 0: whole lines
// written as fast as the terminal takes them. The real reader thread reads the terminal; a UI
// poll takes the hand-off every 16.7 ms and keeps what it got, as plot keeps its matrix; a
// watcher looks every 0.2 ms and notes when each frame first shows. A line has arrived once
// the write of its last byte returned.
//   newest_percent  polls that got the newest frame: no line after the one they got had
//                   arrived more than one reader period (a pass and its 5 ms of sleep, taken as
//                   6 ms) before the poll
//   stale_worst_ms  longest the views showed a frame after the next line had arrived: from
//                   that arrival to the poll that replaced the frame (target: one poll and one
//                   reader period, 22.7 ms); stale_p99_ms the 99th percentile of the same
//   line_to_handoff_median_ms  arrival to the watcher's first sight of the frame
//   unseen          lines the watcher never saw (overtaken within a pass, or never handed)
static void BM_StreamedFramesToUi(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int digits = static_cast<int>(state.range(0));
    const bool paced = state.range(1) > 0;
    const double bytesPerSecond = static_cast<double>(state.range(1)) / 10.0;
    const auto wireTime = [&](size_t bytes) {
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(static_cast<double>(bytes) / bytesPerSecond));
    };
    const size_t piece = 64;
    const auto pollPeriod = std::chrono::microseconds(16667);
    const auto readerPeriod = std::chrono::milliseconds(6);
    const auto window = paced ? std::chrono::seconds(10) : std::chrono::seconds(5);
    // Enough for the fastest reader on an unpaced terminal; a writer that gets this far stops.
    const size_t maxLines = 2000000;

    std::string stream;
    std::vector<size_t> lineEndOffset;
    while (paced && wireTime(stream.size()) < window)
    {
        stream += streamLine(static_cast<int>(lineEndOffset.size()), digits);
        lineEndOffset.push_back(stream.size());
    }
    state.counters["line_bytes"] = static_cast<double>(streamLine(1000, digits).size());

    struct Poll
    {
        Clock::time_point at;
        int shown; // the frame the UI holds after the poll, -1 before any
    };
    std::vector<Poll> polls;
    std::vector<Clock::time_point> lineEnd(maxLines);
    std::vector<Clock::time_point> firstSeen(maxLines);
    size_t linesWritten = 0;
    for (auto _ : state)
    {
        std::atomic<bool> streaming{true};
        sensorSeam::rearmReaderThread();
        std::thread reader(startSerialThread);
        const auto start = Clock::now() + std::chrono::milliseconds(50);
        std::thread sensor([&] {
            std::this_thread::sleep_until(start);
            if (!paced)
            {
                for (; Clock::now() < start + window && linesWritten < maxLines; ++linesWritten)
                {
                    port.write(streamLine(static_cast<int>(linesWritten), digits));
                    lineEnd[linesWritten] = Clock::now();
                }
                streaming = false;
                return;
            }
            for (size_t at = 0; at < stream.size(); at += piece)
            {
                const size_t n = std::min(piece, stream.size() - at);
                std::this_thread::sleep_until(start + wireTime(at + n));
                port.write(stream.substr(at, n));
                const auto written = Clock::now();
                while (linesWritten < lineEndOffset.size() && lineEndOffset[linesWritten] <= at + n)
                    lineEnd[linesWritten++] = written;
            }
            streaming = false;
        });
        std::thread watcher([&] {
            int newestSeen = -1;
            while (streaming)
            {
                std::array<std::array<float, 8>, 8> matrix{};
                if (getToFData(matrix))
                {
                    const int seen = static_cast<int>(matrix[0][0]);
                    if (seen > newestSeen && static_cast<size_t>(seen) < maxLines)
                    {
                        firstSeen[static_cast<size_t>(seen)] = Clock::now();
                        newestSeen = seen;
                    }
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

        int shown = -1;
        for (auto next = start + pollPeriod; streaming; next += pollPeriod)
        {
            std::this_thread::sleep_until(next);
            const auto at = Clock::now();
            std::array<std::array<float, 8>, 8> matrix{};
            if (getToFData(matrix))
                shown = static_cast<int>(matrix[0][0]);
            polls.push_back({at, shown});
        }
        sensor.join();
        watcher.join();
        endSerialThread();
        reader.join();
    }
    sensorSeam::rearmReaderThread();

    // When the line after `shown` arrived; none if it never did.
    const auto overtakenAt = [&](int shown) -> std::optional<Clock::time_point> {
        const size_t next = static_cast<size_t>(shown + 1);
        if (next >= linesWritten)
            return std::nullopt;
        return lineEnd[next];
    };
    int counted = 0;
    int newest = 0;
    std::vector<double> stale;
    for (size_t i = 0; i < polls.size(); ++i)
    {
        const Poll& poll = polls[i];
        if (linesWritten == 0 || lineEnd[0] > poll.at - readerPeriod)
            continue; // nothing the reader could have handed over yet
        ++counted;
        const std::optional<Clock::time_point> overtaken = overtakenAt(poll.shown);
        newest += !overtaken || *overtaken > poll.at - readerPeriod;
        if (overtaken && i + 1 < polls.size() && *overtaken < polls[i + 1].at)
            stale.push_back(std::chrono::duration<double, std::milli>(polls[i + 1].at - *overtaken).count());
    }
    std::sort(stale.begin(), stale.end());
    std::vector<double> latencies;
    int unseen = 0;
    for (size_t seq = 0; seq < linesWritten; ++seq)
    {
        if (firstSeen[seq] == Clock::time_point())
            ++unseen;
        else
            latencies.push_back(std::chrono::duration<double, std::milli>(firstSeen[seq] - lineEnd[seq]).count());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["lines"] = static_cast<double>(linesWritten);
    state.counters["polls"] = counted;
    state.counters["newest_percent"] = counted > 0 ? 100.0 * newest / counted : 0.0;
    state.counters["stale_worst_ms"] = stale.empty() ? 0.0 : stale.back();
    state.counters["stale_p99_ms"] = stale.empty() ? 0.0 : stale[stale.size() * 99 / 100];
    state.counters["line_to_handoff_median_ms"] = latencies.empty() ? -1.0 : latencies[latencies.size() / 2];
    state.counters["unseen"] = unseen;
}
BENCHMARK(BM_StreamedFramesToUi)
    ->ArgNames({"digits", "baud"})
    ->Args({4, 115200})
    ->Args({4, 460800})
    ->Args({1, 460800})
    ->Args({3, 460800})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
