// The sensor going away while the port is open, through the real port, the real reader and the
// panel: the port is let go with the panel's message and one console line, a quiet sensor is
// left alone, and a sensor plugged back in opens with one click.
#include <fcntl.h>

#include "panel/realPortFixture.h"
#include "seams/portFlagHook.h"

namespace
{
const std::vector<std::string> kPortOpen = {"[ Close COM Port ]"};
const std::vector<std::string> kReadErrorShown = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                                  "{ None } Parity",   "Error while trying to read.", "[ Open COM Port ]"};
} // namespace

using LostPortTest = RealPortTest;

// Pulled out while streaming, in the middle of a line: the panel lets the port go with one
// line on the console and no descriptor left on the terminal; the device has vanished with it.
// Plugged back in under the same name, the message stands above "Open COM Port", and one
// click opens the new terminal, whose frames arrive whole.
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

    // Half of the next line is read before the sensor goes: the reader has taken every byte
    // once the frame before it has shown and nothing is left in the terminal.
    testing::internal::CaptureStderr();
    sensorSends(lineOf(14) + lineOf(15).substr(0, 100));
    ASSERT_TRUE(frameArrives(14));
    ASSERT_TRUE(framesUntil([this] { return queued() == 0; }));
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
    // Nothing of the half line read before the loss joins the new terminal's first line.
    sensorSends(lineOf(21));
    EXPECT_TRUE(frameArrives(21));
}

// Pulled out while nobody looks at the panel: with "Settings" collapsed the port is let go all
// the same, and the message waits for the window to be opened.
TEST_F(LostPortTest, AnUnpluggedSensorIsLetGoWithSettingsCollapsed)
{
    addDevice("ttyA");
    ReaderThread reader;
    frame();
    click("Open COM Port");
    sensorSends(lineOf(11));
    ASSERT_TRUE(frameArrives(11));
    settingsCollapsed = true;
    frame();

    testing::internal::CaptureStderr();
    close(master);
    master = -1;
    EXPECT_TRUE(framesUntil([] { return !portOpened; })) << "the port still shows open";
    EXPECT_EQ(descriptorsOnTheTerminal(), 1) << "only the fixture's own";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Read error: the device hung up\n");
    EXPECT_TRUE(section().empty());

    plugInAnew("ttyA");
    settingsCollapsed = false;
    frame();
    EXPECT_EQ(section(), kReadErrorShown);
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

// Lost at the very moment the port shows open: the reader's pass right after the flag rises
// finds the sensor gone. Its report must stand, so the old one is cleared before the flag rises,
// never after; the port is then let go in the next frame as for any loss.
TEST_F(LostPortTest, APortLostAsItShowsOpenIsLetGo)
{
    addDevice("ttyA");
    frame();
    testing::internal::CaptureStderr();
    AfterPortOpenedRaised hangUpAndPass([this] {
        close(master);
        master = -1;
        readSerialData();
    });
    click("Open COM Port");
    ASSERT_TRUE(hangUpAndPass.ran());
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Read error: the device hung up\n");
    EXPECT_FALSE(portOpened) << "the lost port still shows open";
    EXPECT_TRUE(errorInSerialReadings);
}
