// Opening, configuring and closing the serial device.
#include <dirent.h>
#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "seams/openRecorder.h"
#include "sensor/serialPort.h"
#include "sensorPty.h"

namespace
{
int openDescriptors()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && readdir(dir))
        ++count;
    if (dir)
        closedir(dir);
    return count;
}

struct OpenOutcome
{
    QelCode_t result;
    std::string diagnostic;
    int leakedDescriptors;
};

OpenOutcome openAndClose(const std::string& name, unsigned int baud, unsigned char parity = 0)
{
    const int before = openDescriptors();
    testing::internal::CaptureStderr();
    const QelCode_t result = openCOMPort(name, baud, 0, parity);
    const std::string diagnostic = testing::internal::GetCapturedStderr();
    if (result == QEL_OK)
        closeCOMPort();
    return {result, diagnostic, openDescriptors() - before};
}

class RegularFile
{
public:
    RegularFile()
    {
        // Under /dev, so that the name is used as given.
        char pattern[] = "/dev/shm/korvPortXXXXXX";
        const int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
    }
    ~RegularFile() { unlink(path.c_str()); }
    std::string path;
};
} // namespace

TEST(DevicePath, BareNamesGoUnderDevAndDevPathsStayAsGiven)
{
    const struct
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"ttyACM0", "/dev/ttyACM0"},
        {"/dev/ttyS1", "/dev/ttyS1"},
        {"x/dev/ttyS1", "/dev/x/dev/ttyS1"}, // only a match at the very start counts
        {"/devttyS1", "/dev//devttyS1"},
        {"pts/3", "/dev/pts/3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(devicePathFor(c.name), c.path);
    }
}

TEST_F(SensorPty, OpensByBareNameAndByDevPathAndLeavesTheDescriptorBlocking)
{
    const std::string bareName = slavePath.substr(std::string("/dev/").size());
    for (const std::string& name : {bareName, slavePath})
    {
        SCOPED_TRACE(name);
        const OpenOutcome outcome = openAndClose(name, 115200);
        EXPECT_EQ(outcome.result, QEL_OK);
        EXPECT_EQ(outcome.diagnostic, "");
        EXPECT_EQ(outcome.leakedDescriptors, 0) << "closeCOMPort must release the descriptor";
    }

    // Opened with O_NONBLOCK so a UART without CLOCAL cannot hold the open waiting for carrier
    // (a pseudo-terminal never waits, so only the recorded flags show it); between passes the
    // descriptor is blocking again.
    for (const std::string& name : {bareName, slavePath})
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(openCOMPort(name, 9600, 0, 0), QEL_OK);
        const RecordedOpen opened = lastOpen();
        EXPECT_EQ(opened.path, slavePath);
        EXPECT_EQ(opened.flags & O_ACCMODE, O_RDWR);
        EXPECT_EQ(opened.flags & O_NONBLOCK, O_NONBLOCK) << "a UART without CLOCAL would hold the open";
        EXPECT_EQ(opened.flags & O_NOCTTY, O_NOCTTY) << "the device must not become the controlling terminal";
        EXPECT_EQ(opened.flags & O_SYNC, O_SYNC);
        const int flags = fcntl(hSerial, F_GETFL);
        EXPECT_EQ(flags & O_NONBLOCK, 0);
        EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
        closeCOMPort();
    }
}

TEST_F(SensorPty, FailuresReportOnceCloseWhatTheyOpenedAndLeakNothing)
{
    RegularFile file;
    const struct
    {
        std::string name;
        unsigned int baud;
        QelCode_t result;
        std::string diagnostic;
    } cases[] = {
        // Each line names the device as opened, then the reason.
        {"x/dev/ttyS1", 115200, QEL_OPEN_FAILED, "Error opening serial port: /dev/x/dev/ttyS1: No such file or directory\n"},
        {"ttyKorvNoSuchDevice", 9600, QEL_OPEN_FAILED,
         "Error opening serial port: /dev/ttyKorvNoSuchDevice: No such file or directory\n"},
        {file.path, 9600, QEL_CONFIG_FAILED,
         "Error getting serial port attributes: " + file.path + ": Inappropriate ioctl for device\n"},
        // The attribute read comes before the rate check.
        {file.path, 230400, QEL_CONFIG_FAILED,
         "Error getting serial port attributes: " + file.path + ": Inappropriate ioctl for device\n"},
        {slavePath, 230400, QEL_OPEN_FAILED, "Unsupported baud rate: " + slavePath + ": 230400\n"},
        {slavePath, 4800, QEL_OPEN_FAILED, "Unsupported baud rate: " + slavePath + ": 4800\n"},
        {slavePath, 0, QEL_OPEN_FAILED, "Unsupported baud rate: " + slavePath + ": 0\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name + " at " + std::to_string(c.baud));
        const OpenOutcome outcome = openAndClose(c.name, c.baud);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.diagnostic, c.diagnostic);
        EXPECT_EQ(outcome.leakedDescriptors, 0);
    }
}

namespace
{
bool sameSettings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

// A terminal as a user's program may have left it: line editing and echo on, 19200 baud, two
// stop bits, a read that waits for five bytes.
termios settingsOfAnotherProgram(int terminal)
{
    termios found{};
    tcgetattr(terminal, &found);
    found.c_lflag |= ICANON | ECHO;
    found.c_cflag |= CSTOPB;
    found.c_cc[VMIN] = 5;
    found.c_cc[VTIME] = 3;
    cfsetispeed(&found, B19200);
    cfsetospeed(&found, B19200);
    return found;
}
} // namespace

// Serial tools leave a device as they found it: the settings a terminal had before the open are
// back once the port is closed, once the device has refused the port's settings, and once the
// process has ended with the port still open.
TEST_F(SensorPty, ATerminalIsLeftAsItWasFound)
{
    const unsigned char odd = 1, even = 2;
    const struct
    {
        const char* how;
        std::function<termios()> found;
        std::function<void()> use;
    } cases[] = {
        {"opened and closed",
         [this] { return settingsOfAnotherProgram(slave); },
         [this] {
             ASSERT_EQ(openCOMPort(slavePath, 460800, 2, odd), QEL_OK);
             closeCOMPort();
         }},
        {"opened and closed twice",
         [this] { return settingsOfAnotherProgram(slave); },
         [this] {
             for (unsigned int baud : {9600u, 115200u})
             {
                 ASSERT_EQ(openCOMPort(slavePath, baud, 0, 0), QEL_OK);
                 closeCOMPort();
             }
         }},
        // A pseudo-terminal drops PARENB, and the C library reports EINVAL when the terminal's
        // flags then stay as they were, though the control characters have been applied.
        {"refused by the device",
         [] {
             termios sameFlags = portSettingsFor(B9600, 0, even);
             sameFlags.c_cc[VMIN] = 5;
             sameFlags.c_cc[VTIME] = 3;
             return sameFlags;
         },
         [this] {
             testing::internal::CaptureStderr();
             const int before = openDescriptors();
             EXPECT_EQ(openCOMPort(slavePath, 9600, 0, even), QEL_CONFIG_FAILED);
             EXPECT_EQ(openDescriptors(), before);
             EXPECT_EQ(testing::internal::GetCapturedStderr(),
                       "Error setting serial port attributes: " + slavePath + ": Invalid argument\n");
         }},
        // The viewer does not close its port at exit. A process of its own shares this terminal.
        {"open at exit",
         [this] { return settingsOfAnotherProgram(slave); },
         [this] {
             GTEST_FLAG_SET(death_test_style, "fast");
             EXPECT_EXIT(
                 {
                     const bool opened = openCOMPort(slavePath, 460800, 0, 0) == QEL_OK;
                     std::exit(opened ? 0 : 1);
                 },
                 testing::ExitedWithCode(0), "");
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        plugInAnew();
        const termios wanted = c.found();
        ASSERT_EQ(tcsetattr(slave, TCSANOW, &wanted), 0);
        termios found{};
        ASSERT_EQ(tcgetattr(slave, &found), 0);
        c.use();
        termios after{};
        ASSERT_EQ(tcgetattr(slave, &after), 0);
        EXPECT_TRUE(sameSettings(after, found));
    }
}

TEST_F(SensorPty, EachSupportedRateIsAppliedBothWays)
{
    for (const BaudRate& rate : kBaudRates)
    {
        SCOPED_TRACE(rate.label);
        ASSERT_EQ(openCOMPort(slavePath, rate.bitsPerSecond, 0, 0), QEL_OK);
        termios applied{};
        ASSERT_EQ(tcgetattr(slave, &applied), 0);
        EXPECT_EQ(cfgetospeed(&applied), rate.speed);
        EXPECT_EQ(cfgetispeed(&applied), rate.speed);
        closeCOMPort();
    }
}

TEST(PortSettings, EveryStopBitAndParityCodeBuildsExactlyItsControlFlags)
{
    for (int stopBits = 0; stopBits < 256; ++stopBits)
        for (int parity = 0; parity < 256; ++parity)
        {
            const termios tty = portSettingsFor(B57600, static_cast<unsigned char>(stopBits), static_cast<unsigned char>(parity));
            tcflag_t expected = B57600 | CS8 | CREAD | CLOCAL;
            if (stopBits == 2)
                expected |= CSTOPB;
            if (parity == 1)
                expected |= PARENB | PARODD;
            if (parity == 2)
                expected |= PARENB;
            if (tty.c_cflag != expected || tty.c_iflag != 0 || tty.c_oflag != 0 || tty.c_lflag != 0 || tty.c_line != 0)
            {
                ADD_FAILURE() << "stop-bit code " << stopBits << ", parity code " << parity << ": c_cflag 0" << std::oct
                              << tty.c_cflag << " expected 0" << expected;
                return;
            }
            for (int i = 0; i < NCCS; ++i)
                ASSERT_EQ(tty.c_cc[i], i == VMIN ? 1 : 0) << "control character " << i;
        }
}

TEST_F(SensorPty, AppliedRecordIsRawWithTheChosenFraming)
{
    // A pseudo-terminal keeps CSTOPB and PARODD but drops PARENB; parity enable is checked on
    // the built record above.
    const struct
    {
        unsigned char stopBits;
        unsigned char parity;
        tcflag_t framing;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, CSTOPB}, {200, 1, PARODD}, {2, 2, CSTOPB}, {0, 77, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("stop-bit code " + std::to_string(c.stopBits) + ", parity code " + std::to_string(c.parity));
        ASSERT_EQ(openCOMPort(slavePath, 19200, c.stopBits, c.parity), QEL_OK);
        termios applied{};
        ASSERT_EQ(tcgetattr(slave, &applied), 0);
        EXPECT_EQ(applied.c_iflag, 0u);
        EXPECT_EQ(applied.c_oflag, 0u);
        EXPECT_EQ(applied.c_lflag, 0u);
        EXPECT_EQ(applied.c_cflag & (CSIZE | CSTOPB | PARODD | CREAD | CLOCAL | CRTSCTS | HUPCL),
                  CS8 | CREAD | CLOCAL | c.framing);
        EXPECT_EQ(applied.c_cc[VMIN], 1);
        EXPECT_EQ(applied.c_cc[VTIME], 0);
        closeCOMPort();
    }
}

// Whatever the link holds of one port goes with its close, and a new open starts clean: a
// close in the middle of a line, then an open of a port whose first bytes are a line's last 24
// values, must not join them into a frame of 64, and no frame of the old port is handed over
// after the close. Left behind each time: a line in progress, a value in progress.
TEST_F(SensorPty, CloseAndOpenDropWhatTheOldPortLeft)
{
    const auto repeated = [](const char* value, int count) {
        std::string text;
        for (int k = 0; k < count; ++k)
            text += std::string(k ? "," : "") + value;
        return text;
    };
    const std::string oldFrame = repeated("1", kValuesPerFrame) + "\r\n";
    const struct
    {
        const char* left;
        std::string bytes;
    } cases[] = {
        {"a line in progress", oldFrame + repeated("2", 40) + ","},
        {"a value in progress", oldFrame + repeated("2", 40) + ",2"},
    };
    for (const bool reopened : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.left) + (reopened ? ", same device" : ", another device"));
            sensorSeam::resetParser();
            openPort();
            send(c.bytes);
            ASSERT_EQ(readSerialData(), QEL_FRAME_READY);

            closePort();
            EXPECT_TRUE(handedFrame().empty()) << "the closed port's frame";
            if (!reopened)
                plugInAnew();
            openPort();
            EXPECT_TRUE(handedFrame().empty()) << "the frame of the port before";
            EXPECT_EQ(framesFrom(repeated("3", 24) + "\r\n"), 0) << "a frame spliced from two ports";
            EXPECT_TRUE(handedFrame().empty());
            EXPECT_EQ(framesFrom(repeated("4", kValuesPerFrame) + "\r\n"), 1);
            EXPECT_EQ(handedFrame(), std::vector<float>(kValuesPerFrame, 4.0f));
            closePort();
        }
}

// What the device sent, and the system queued, before the open is no part of it: whole lines
// are never handed over, and the end of a line never joins the first values sent after the
// open. Queued while nobody had the terminal open, and while the port was closed after an open.
TEST_F(SensorPty, InputQueuedBeforeTheOpenIsNeverParsed)
{
    const struct
    {
        const char* queued;
        std::string before; // sent before the open
        std::string after;  // sent after it: no frame on its own
    } cases[] = {
        {"whole lines", valueList(100, kValuesPerFrame) + "\r\n" + valueList(200, kValuesPerFrame) + "\r\n", ""},
        {"the start of a line", valueList(0, 40) + ",", valueList(40, 24) + "\r\n"},
    };
    for (const bool openedBefore : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.queued) + (openedBefore ? ", after a close" : ", first open"));
            plugInAnew();
            if (openedBefore)
            {
                openPort();
                closePort();
            }
            // Raw, as a device another program left so: every byte counts as queued at once.
            termios raw{};
            tcgetattr(slave, &raw);
            cfmakeraw(&raw);
            ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
            send(c.before);
            openPort();
            EXPECT_EQ(queued(), 0u);
            EXPECT_EQ(framesFrom(c.after), 0);
            EXPECT_TRUE(handedFrame().empty());
            EXPECT_EQ(framesFrom(valueList(0, kValuesPerFrame) + "\r\n"), 1);
            EXPECT_EQ(handedFrame(), ascending(0, kValuesPerFrame));
            closePort();
        }
}
