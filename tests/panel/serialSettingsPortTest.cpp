// The serial section's line settings and its open and close control: what reaches the port,
// which messages show in which frames, and the order of flag and close.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>

#include "panel/serialSettingsFixture.h"

namespace
{
const std::vector<std::string> kPortOpen = {"[ Close COM Port ]"};
}

// The line settings start as "9600", "1", "None" with the first device, and that device is held
// by name as if picked: a second adapter plugged in and listed before it does not take its
// place. Checked in a process of its own, since the choices are kept for the whole run.
TEST_F(SerialPanelTest, StartsWithTheFirstDeviceAndDefaultLineSettings)
{
    auto firstFrames = [this] {
        addDevice("ttyA");
        addDevice("ttyB");
        const std::string first = listing()[0];
        frame();
        const std::vector<std::string> expected = {"{ " + first + " } COM Port", "{ 9600 } Baud Rate",
                                                   "{ 1 } Stop Bits", "{ None } Parity", "[ Open COM Port ]"};
        const bool shownAsExpected = section() == expected;
        addDevice("ttyC");
        const bool listedBefore = listing()[0] == "ttyC";
        frame();
        const bool stillShown = shownDevice() == first;
        click("Open COM Port");
        const bool handed = recorder.opens.size() == 1 && recorder.opens[0].name == path(first) &&
                            recorder.opens[0].baud == 9600 && recorder.opens[0].stopBits == 0 &&
                            recorder.opens[0].parity == 0;
        std::cerr << "shown as expected " << shownAsExpected << ", new device listed first " << listedBefore
                  << ", first device still shown " << stillShown << ", handed " << handed << std::endl;
        std::exit(shownAsExpected && listedBefore && stillShown && handed ? 0 : 1);
    };
    // "threadsafe" runs the test again in a new process, where nothing has touched the panel.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(firstFrames(), testing::ExitedWithCode(0), "");
}

TEST_F(SerialPanelTest, EachPickedEntryHandsItsCode)
{
    struct Pick
    {
        const char* combo;
        int position;
        const char* shown;
        std::function<unsigned(const OpenCall&)> handed;
        unsigned code;
    };
    auto parity = [](const OpenCall& c) { return unsigned(c.parity); };
    auto stopBits = [](const OpenCall& c) { return unsigned(c.stopBits); };
    auto baud = [](const OpenCall& c) { return c.baud; };
    // Ends on each list's first entry: the choices last for the run, and other tests expect them.
    const Pick picks[] = {
        {"Parity", 1, "Even", parity, 2},
        {"Parity", 2, "Odd", parity, 1},
        {"Parity", 0, "None", parity, 0},
        {"Stop Bits", 1, "1.5", stopBits, 1},
        {"Stop Bits", 2, "2", stopBits, 2},
        {"Stop Bits", 0, "1", stopBits, 0},
        {"Baud Rate", 5, "460800", baud, 460800},
        {"Baud Rate", 3, "57600", baud, 57600},
        {"Baud Rate", 0, "9600", baud, 9600},
    };
    addDevice("ttyA");
    frame();
    for (const Pick& p : picks)
    {
        SCOPED_TRACE(std::string(p.combo) + " " + p.shown);
        pick(p.combo, p.position);
        frame();
        EXPECT_TRUE(shown.has(std::string("{ ") + p.shown + " } " + p.combo));
        click("Open COM Port");
        ASSERT_FALSE(recorder.opens.empty());
        EXPECT_EQ(p.handed(recorder.opens.back()), p.code);
    }
}

// An open attempt shows its outcome from the next frame until the next click; the frame of a
// click shows none.
TEST_F(SerialPanelTest, OpenOutcomeShowsFromTheNextFrameUntilTheNextClick)
{
    addDevice("ttyA");
    frame();
    const std::vector<std::string> choosers = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                               "{ None } Parity", "[ Open COM Port ]"};
    auto withMessage = [&](const char* message) {
        std::vector<std::string> lines = choosers;
        lines.push_back(message);
        return lines;
    };

    const struct
    {
        QelCode_t result;
        std::vector<std::string> after;
    } attempts[] = {
        {QEL_OPEN_FAILED, withMessage("Failed to open serial port")},
        {QEL_OPEN_FAILED, withMessage("Failed to open serial port")},
        {QEL_CONFIG_FAILED, withMessage("Error setting serial port state")},
        {QEL_OK, kPortOpen},
    };
    for (const auto& attempt : attempts)
    {
        SCOPED_TRACE(attempt.result);
        recorder.result = attempt.result;
        click("Open COM Port");
        EXPECT_EQ(section(), choosers) << "the click frame";
        frame();
        EXPECT_EQ(section(), attempt.after);
        frame();
        EXPECT_EQ(section(), attempt.after);
    }
    EXPECT_TRUE(portOpened);
}

// While open only "Close COM Port" shows and the device directory is not read; a close clears
// the flag before closing and brings the choosers back as they were, without a message.
TEST_F(SerialPanelTest, CloseClearsTheFlagFirstAndRestoresTheChoosers)
{
    addDevice("ttyA");
    frame();
    pick("Parity", 2);
    click("Open COM Port"); // fails: a message stands
    recorder.result = QEL_OK;
    click("Open COM Port");

    ports.deviceDirectory = devices + "/missing";
    testing::internal::CaptureStderr();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(section(), kPortOpen);
    ports.deviceDirectory = devices;

    click("Close COM Port");
    EXPECT_EQ(recorder.flagAtClose, std::vector<bool>{false});
    EXPECT_FALSE(portOpened);
    frame();
    const std::vector<std::string> closed = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                             "{ Odd } Parity", "[ Open COM Port ]"};
    EXPECT_EQ(section(), closed);
    pick("Parity", 0); // the choice lasts for the run; leave it as found
}

// A read error closes an open port as the button does; its message stands above the button
// until an open succeeds, a close does not clear it.
TEST_F(SerialPanelTest, ReadErrorClosesThePortAndShowsUntilAnOpenSucceeds)
{
    addDevice("ttyA");
    recorder.result = QEL_OK;
    frame();
    click("Open COM Port");
    errorInSerialReadings = true;
    frame();
    EXPECT_FALSE(portOpened);
    EXPECT_EQ(recorder.flagAtClose, std::vector<bool>{false});

    frame();
    const std::vector<std::string> withError = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                                "{ None } Parity", "Error while trying to read.",
                                                "[ Open COM Port ]"};
    EXPECT_EQ(section(), withError);

    click("Open COM Port");
    EXPECT_FALSE(errorInSerialReadings);
    click("Close COM Port");
    frame();
    EXPECT_FALSE(shown.has("Error while trying to read."));
}

// The real port functions over devices the system provides: a terminal opens, a character
// device that is not a terminal fails its attributes, one without a driver fails to open.
TEST_F(SerialPanelTest, RealDevicesGiveTheirOutcome)
{
    useRealPort();
    struct Case
    {
        const char* name;
        std::function<bool()> make; // false: the device cannot be made here
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"terminal", [this] { return addDevice("ttyPty"), true; }, kPortOpen},
        {"not a terminal", [this] { return addDevice("ttyNull", "/dev/null"), true; },
         {"{ ttyNull } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits", "{ None } Parity", "[ Open COM Port ]",
          "Error setting serial port state"}},
        {"no driver behind it",
         [this] { return mknod(path("ttyNoDriver").c_str(), S_IFCHR | 0600, makedev(240, 77)) == 0; },
         {"{ ttyNoDriver } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits", "{ None } Parity",
          "[ Open COM Port ]", "Failed to open serial port"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& entry : listing())
            std::filesystem::remove(path(entry));
        // A case that cannot make its device has not run: that is a failure, not a pass.
        ASSERT_TRUE(c.make()) << "device nodes cannot be made here (run as root)";
        frame();
        testing::internal::CaptureStderr(); // the port's own diagnostic line
        click("Open COM Port");
        frame();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(section(), c.after);
        if (portOpened)
        {
            click("Close COM Port");
            EXPECT_FALSE(portOpened);
        }
    }
}
