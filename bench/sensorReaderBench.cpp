// Speed of the sensor link: parsing throughput, the reader thread's CPU use, and the delay
// from a line's last byte to the hand-off.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "sensor/serialComms.h"
#include "sensor/serialCommsInternal.h"
#include "sensor/serialReaderTesting.h"
#include "sensor/serialSettings.h"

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
        resetSerialParserForTesting();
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
        resetSerialParserForTesting();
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
    resetSerialParserForTesting();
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
    resetSerialParserForTesting();
}
BENCHMARK(BM_ParseRealisticLines)->Unit(benchmark::kMicrosecond);

// CPU time of the real reader thread over a few seconds, as a share of one core, with the
// port open and idle (argument 0) or receiving 15 lines per second (argument 15).
static void BM_ReaderThreadCpu(benchmark::State& state)
{
    SimulatedPort port;
    if (!port.ok)
    {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const int linesPerSecond = static_cast<int>(state.range(0));
    const auto window = std::chrono::seconds(4);
    double share = 0.0;
    for (auto _ : state)
    {
        rearmSerialThreadForTesting();
        std::thread reader(startSerialThread);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // past start-up
        const double cpuStart = threadCpuSeconds(reader.native_handle());
        const auto start = Clock::now();
        for (int seq = 0; Clock::now() - start < window; ++seq)
        {
            if (linesPerSecond == 0)
            {
                std::this_thread::sleep_until(start + window);
                break;
            }
            port.write(sensorLine(seq));
            std::this_thread::sleep_until(start + (seq + 1) * std::chrono::microseconds(1000000 / linesPerSecond));
        }
        const double cpu = threadCpuSeconds(reader.native_handle()) - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        endSerialThread();
        reader.join();
        share = 100.0 * cpu / wall;
    }
    rearmSerialThreadForTesting();
    state.counters["cpu_percent_of_core"] = share;
}
BENCHMARK(BM_ReaderThreadCpu)->Arg(0)->Arg(15)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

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
        rearmSerialThreadForTesting();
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
    rearmSerialThreadForTesting();
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    state.counters["worst_ms"] = latencies.back();
}
BENCHMARK(BM_LineToHandoffLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
