// The sensor going away while the port is open, through the real port, the real reader and the
// panel: the port is let go with the panel's message and one console line, a quiet sensor is
// left alone, and a sensor plugged back in opens with one click.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "seams/sensorSeam.h"
#include "panel/serialSettingsFixture.h"

namespace
{
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kPortOpen = {"[ Close COM Port ]"};
const std::vector<std::string> kReadErrorShown = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                                  "{ None } Parity",   "Error while trying to read.", "[ Open COM Port ]"};

// A sensor line whose 64 values all read `value`.
std::string lineOf(int value)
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
} // namespace

class LostPortTest : public SerialPanelTest
{
protected:
    LostPortTest()
    {
        useRealPort();
        sensorSeam::resetParser();
    }
    ~LostPortTest() override { sensorSeam::resetParser(); }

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

    void sensorSends(const std::string& bytes)
    {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

// Pulled out while streaming, in the middle of a line: the panel lets the port go with one
// line on the console and no descriptor left on the terminal; the device has vanished with it.
// Plugged back in under the same name, the message stands above "Open COM Port", and one
// click opens the new terminal, whose frames arrive.
TEST_F(LostPortTest, AnUnpluggedSensorIsLetGoAndOpensAgainWithOneClick)
{
    addDevice("ttyA");
    ReaderThread reader;
    frame();
    click("Open COM Port");
    frame();
    ASSERT_EQ(section(), kPortOpen);
    for (int value : {11, 12, 13})
    {
        sensorSends(lineOf(value));
        ASSERT_TRUE(frameArrives(value));
    }
    EXPECT_EQ(descriptorsOnTheTerminal(), 2) << "the port's and the fixture's own";

    testing::internal::CaptureStderr();
    sensorSends(lineOf(14).substr(0, 100));
    close(master);
    master = -1;
    const bool letGo = framesUntil([this] { return section() != kPortOpen; });
    framesUntil([] { return false; }, std::chrono::milliseconds(500)); // no second line comes
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Read error: the device hung up\n");
    ASSERT_TRUE(letGo) << "the port still shows open";
    EXPECT_FALSE(portOpened);
    EXPECT_EQ(descriptorsOnTheTerminal(), 1) << "only the fixture's own";
    const std::vector<std::string> deviceGone = {"No COM ports available.", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                                 "{ None } Parity"};
    EXPECT_EQ(section(), deviceGone);

    plugInAnew("ttyA");
    frame();
    EXPECT_EQ(section(), kReadErrorShown);
    click("Open COM Port");
    frame();
    EXPECT_EQ(section(), kPortOpen) << "one click opens it";
    EXPECT_FALSE(errorInSerialReadings);
    // The first line completes the half line left from before, a line too long to be a frame.
    sensorSends(lineOf(21) + lineOf(22));
    EXPECT_TRUE(frameArrives(22));
}

// A sensor that is there but sends nothing for seconds is not lost: the port stays open, the
// console stays quiet, and the next line is a frame.
TEST_F(LostPortTest, AQuietSensorStaysOpenAndSilent)
{
    addDevice("ttyA");
    ReaderThread reader;
    frame();
    click("Open COM Port");
    testing::internal::CaptureStderr();
    bool alwaysOpen = true;
    const auto quietUntil = Clock::now() + std::chrono::seconds(3);
    framesUntil([&] {
        alwaysOpen = alwaysOpen && section() == kPortOpen;
        return Clock::now() > quietUntil;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(alwaysOpen);
    EXPECT_FALSE(errorInSerialReadings);
    sensorSends(lineOf(31));
    EXPECT_TRUE(frameArrives(31));
}

// A descriptor whose reads fail, with many reader passes before the panel's next frame: one
// line in all, the port closed in that frame, the message from the frame after.
TEST_F(LostPortTest, FailingReadsGiveOneLineAndThePanelClosesInItsNextFrame)
{
    addDevice("ttyA");
    frame();
    click("Open COM Port");
    frame();
    ASSERT_EQ(section(), kPortOpen);
    // A directory takes the terminal's place under the reader's number: read fails on it
    // ("Is a directory") while poll has nothing against it.
    const int number = hSerial;
    const int directory = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(dup2(directory, number), number);
    close(directory);

    testing::internal::CaptureStderr();
    for (int pass = 0; pass < 50; ++pass)
        readSerialData();
    frame();
    EXPECT_FALSE(portOpened);
    EXPECT_EQ(fcntl(number, F_GETFD), -1) << "the panel closed the descriptor";
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Read error: Is a directory\n");
    EXPECT_EQ(section(), kReadErrorShown);
}
