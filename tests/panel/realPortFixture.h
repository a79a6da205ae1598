#pragma once
// The serial section over the real port and the real reader thread, with a pseudo-terminal
// linked into the device directory as the sensor.
#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "panel/serialSettingsFixture.h"
#include "seams/sensorSeam.h"

// A sensor line whose 64 values all read `value`.
inline std::string lineOf(int value)
{
    std::string line;
    for (int k = 0; k < kValuesPerFrame; ++k)
        line += (k ? "," : "") + std::to_string(value);
    return line + "\r\n";
}

// The real reader thread for the length of a test.
class ReaderThread
{
public:
    ReaderThread()
    {
        sensorSeam::rearmReaderThread();
        thread_ = std::thread(startSerialThread);
    }
    ~ReaderThread()
    {
        endSerialThread();
        thread_.join();
        sensorSeam::rearmReaderThread();
    }

private:
    std::thread thread_;
};

class RealPortTest : public SerialPanelTest
{
protected:
    using Clock = std::chrono::steady_clock;

    RealPortTest()
    {
        useRealPort();
        sensorSeam::resetParser();
    }
    ~RealPortTest() override { sensorSeam::resetParser(); }

    // A new pseudo-terminal linked as `name`, in place of the old one: the sensor plugged in
    // again under the same name.
    void plugInAnew(const std::string& name)
    {
        close(master);
        close(slave);
        char slavePath[128] = {};
        ASSERT_EQ(openpty(&master, &slave, slavePath, nullptr, nullptr), 0);
        terminal = slavePath;
        std::filesystem::remove(path(name));
        addDevice(name);
    }

    // How many descriptors of this process are open on the fixture's terminal, its own included.
    int descriptorsOnTheTerminal() const
    {
        struct stat own;
        fstat(slave, &own);
        int count = 0;
        DIR* listing = opendir("/proc/self/fd");
        const int listingNumber = dirfd(listing);
        while (const dirent* entry = readdir(listing))
        {
            struct stat status;
            const int number = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && number != listingNumber && fstat(number, &status) == 0 &&
                S_ISCHR(status.st_mode) && status.st_rdev == own.st_rdev)
                ++count;
        }
        closedir(listing);
        return count;
    }

    // Frames paced as the viewer draws them, until `done` holds or `limit` has passed.
    template <typename Predicate>
    bool framesUntil(Predicate done, Clock::duration limit = std::chrono::seconds(20))
    {
        const auto deadline = Clock::now() + limit;
        for (;;)
        {
            frame();
            if (done())
                return true;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Frames until the hand-off shows a frame of `value` in every zone.
    bool frameArrives(int value)
    {
        return framesUntil([value] {
            std::array<std::array<float, 8>, 8> matrix{};
            return getToFData(matrix) && matrix[0][0] == float(value) && matrix[7][7] == float(value);
        });
    }

    // Bytes the sensor sent that no one has read yet.
    size_t queued() const
    {
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return static_cast<size_t>(n);
    }

    void sensorSends(const std::string& bytes)
    {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};
