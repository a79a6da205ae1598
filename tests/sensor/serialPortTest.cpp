// Opening, configuring and closing the serial device.
#include <dirent.h>
#include <fcntl.h>
#include <termios.h>

#include <cstdio>
#include <cstdlib>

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
        {"x/dev/ttyS1", 115200, QEL_OPEN_FAILED, "Error opening serial port: No such file or directory\n"},
        {"ttyKorvNoSuchDevice", 9600, QEL_OPEN_FAILED, "Error opening serial port: No such file or directory\n"},
        {file.path, 9600, QEL_CONFIG_FAILED, "Error getting serial port attributes: Inappropriate ioctl for device\n"},
        // The attribute read comes before the rate check.
        {file.path, 230400, QEL_CONFIG_FAILED, "Error getting serial port attributes: Inappropriate ioctl for device\n"},
        {slavePath, 230400, QEL_OPEN_FAILED, "Unsupported baud rate!\n"},
        {slavePath, 4800, QEL_OPEN_FAILED, "Unsupported baud rate!\n"},
        {slavePath, 0, QEL_OPEN_FAILED, "Unsupported baud rate!\n"},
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

// A pseudo-terminal drops PARENB, and asked for a parity it refuses with EINVAL a request that,
// once PARENB is dropped, would leave the terminal as it is: "Even" or "Odd" opens only when it
// changes something else too. Each refusal is reported once and closes the descriptor.
TEST_F(SensorPty, AttributesTheDeviceRefusesReportOnceAndCloseTheDescriptor)
{
    struct Open
    {
        unsigned int baud;
        unsigned char stopBits;
        unsigned char parity;
        QelCode_t result;
    };
    const unsigned char none = 0, odd = 1, even = 2;
    const struct
    {
        const char* name;
        std::vector<Open> opens; // on a new terminal, in order
    } cases[] = {
        {"even twice", {{9600, 0, even, QEL_OK}, {9600, 0, even, QEL_CONFIG_FAILED}}},
        {"odd twice", {{9600, 0, odd, QEL_OK}, {9600, 0, odd, QEL_CONFIG_FAILED}}},
        {"even after none", {{9600, 0, none, QEL_OK}, {9600, 0, even, QEL_CONFIG_FAILED}}},
        {"odd after none", {{9600, 0, none, QEL_OK}, {9600, 0, odd, QEL_OK}, {9600, 0, odd, QEL_CONFIG_FAILED}}},
        {"odd and even in turn", {{9600, 0, even, QEL_OK}, {9600, 0, odd, QEL_OK}, {9600, 0, even, QEL_OK}}},
        {"even at another rate", {{9600, 0, none, QEL_OK}, {19200, 0, even, QEL_OK}, {19200, 0, even, QEL_CONFIG_FAILED}}},
        {"even with other stop bits", {{9600, 0, none, QEL_OK}, {9600, 2, even, QEL_OK}, {9600, 2, even, QEL_CONFIG_FAILED}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        plugInAnew();
        for (size_t i = 0; i < c.opens.size(); ++i)
        {
            SCOPED_TRACE("open " + std::to_string(i + 1));
            const Open& o = c.opens[i];
            testing::internal::CaptureStderr();
            const int before = openDescriptors();
            const QelCode_t result = openCOMPort(slavePath, o.baud, o.stopBits, o.parity);
            if (result == QEL_OK)
                closeCOMPort();
            EXPECT_EQ(openDescriptors(), before);
            const std::string diagnostic = testing::internal::GetCapturedStderr();
            EXPECT_EQ(result, o.result);
            EXPECT_EQ(diagnostic, result == QEL_OK ? "" : "Error setting serial port attributes: Invalid argument\n");
        }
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
// after the close. Left behind each time: bytes not yet parsed, a line in progress, a value in
// progress.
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
        int passes; // reader passes over them
    } cases[] = {
        // The pass stops at the frame; the 40 values behind it wait in the ring.
        {"unparsed bytes", oldFrame + repeated("2", 40) + ",", 1},
        {"a line in progress", oldFrame + repeated("2", 40) + ",", 2},
        {"a value in progress", oldFrame + repeated("2", 40) + ",2", 2},
    };
    for (const bool reopened : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.left) + (reopened ? ", same device" : ", another device"));
            sensorSeam::resetParser();
            openPort();
            send(c.bytes);
            ASSERT_EQ(readSerialData(), QEL_FRAME_READY);
            for (int pass = 1; pass < c.passes; ++pass)
                ASSERT_EQ(readSerialData(), QEL_OK);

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
