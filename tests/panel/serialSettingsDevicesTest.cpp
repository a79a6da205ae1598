// The serial section's device list: what is listed, in which order, how the chosen device
// follows a changing list, and when the directory is read at all.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "panel/serialSettingsFixture.h"

namespace
{
const std::vector<std::string> kChoosersWithoutDevice = {
    "No COM ports available.", "{ 9600 } Baud Rate", "{ 1 } Stop Bits", "{ None } Parity"};

// The entries of `order` that are in `wanted`, keeping `order`.
std::vector<std::string> inOrder(const std::vector<std::string>& order, const std::set<std::string>& wanted)
{
    std::vector<std::string> kept;
    for (const std::string& name : order)
        if (wanted.count(name) != 0)
            kept.push_back(name);
    return kept;
}
} // namespace

TEST_F(SerialPanelTest, ListsCharacterDevicesNamedTtyInListingOrder)
{
    struct Entry
    {
        const char* name;
        std::function<void()> make;
        bool listed;
    };
    const Entry entries[] = {
        {"ttyPty", [this] { addDevice("ttyPty"); }, true},
        {"tty", [this] { addDevice("tty", "/dev/tty"); }, false}, // the process's own terminal
        {"ttyNull", [this] { addDevice("ttyNull", "/dev/null"); }, true},
        {"ttyUSB7", [this] { addDevice("ttyUSB7"); }, true},
        {"tt", [this] { addDevice("tt"); }, false},
        {"t", [this] { addDevice("t"); }, false},
        {"xtty", [this] { addDevice("xtty"); }, false},
        {"TTY0", [this] { addDevice("TTY0"); }, false},
        {"ttyDir", [this] { std::filesystem::create_directory(path("ttyDir")); }, false},
        {"ttyFile", [this] { std::ofstream(path("ttyFile")) << "x"; }, false},
        {"ttyToFile", [this] { addDevice("ttyToFile", path("ttyFile")); }, false},
        {"ttyDangling", [this] { addDevice("ttyDangling", path("gone")); }, false},
    };
    std::set<std::string> listed;
    for (const Entry& entry : entries)
    {
        entry.make();
        if (entry.listed)
            listed.insert(entry.name);
    }
    const std::vector<std::string> expected = inOrder(listing(), listed);

    frame();
    EXPECT_EQ(comPortEntries(), expected);
    EXPECT_EQ(section().front(), "{ " + expected.front() + " } COM Port") << "the first listed is shown";
}

TEST_F(SerialPanelTest, WithoutDevicesOnlyTheChoosersShow)
{
    frame();
    EXPECT_EQ(section(), kChoosersWithoutDevice);

    // Neither a failed attempt nor a read error brings a button or message without a device.
    addDevice("ttyA");
    frame();
    click("Open COM Port"); // the recorder fails it with 3
    errorInSerialReadings = true;
    std::filesystem::remove(path("ttyA"));
    frame();
    EXPECT_EQ(section(), kChoosersWithoutDevice);

    // All of it comes back with the first device listed.
    addDevice("ttyB");
    frame();
    const std::vector<std::string> withDevice = {
        "{ ttyB } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits", "{ None } Parity",
        "Error while trying to read.", "[ Open COM Port ]", "Failed to open serial port"};
    EXPECT_EQ(section(), withDevice);
    EXPECT_EQ(recorder.opens.size(), 1u);
}

// The sensor, ttyUSB0, is picked among other devices, goes away and comes back as a new
// directory entry, listed first. Meanwhile the chooser shows another device; unless the user
// picks one there, or opens the one shown, one click opens the sensor again. A pick, of another
// entry or of the one shown, replaces the sensor's name, and so does an open of the one shown:
// the device last opened is chosen after the close.
TEST_F(SerialPanelTest, ChosenDeviceIsHeldByNameAndChosenAgainWhenItComesBack)
{
    const struct
    {
        const char* whileAway;
        std::function<void()> choose; // what the user does while the sensor is away
        const char* opened;
    } cases[] = {
        {"nothing", [] {}, "ttyUSB0"},
        {"picks ttyACM0", [this] { pick("COM Port", 0); }, "ttyACM0"},
        {"picks ttyS1, the one shown", [this] { pick("COM Port", 1); }, "ttyS1"},
        {"opens ttyS1, the one shown",
         [this] {
             recorder.result = QEL_OK;
             click("Open COM Port");
             addDevice("ttyUSB0"); // listed again while the port is open
             click("Close COM Port");
             recorder.result = QEL_OPEN_FAILED;
             std::filesystem::remove(path("ttyUSB0"));
         },
         "ttyS1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("while away the user ") + c.whileAway);
        for (const std::string& entry : listing())
            std::filesystem::remove(path(entry));
        for (const char* name : {"ttyS1", "ttyUSB0", "ttyACM0"})
            addDevice(name);
        ASSERT_EQ(listing(), (std::vector<std::string>{"ttyACM0", "ttyUSB0", "ttyS1"}))
            << "the directory lists its newest entry first";
        frame();
        pick("COM Port", 1);
        frame();
        ASSERT_EQ(shownDevice(), "ttyUSB0");

        // Devices coming and going around it leave it chosen.
        addDevice("ttyACM1");
        frame();
        EXPECT_EQ(shownDevice(), "ttyUSB0") << "with a device listed before it";
        std::filesystem::remove(path("ttyACM1"));
        std::filesystem::remove(path("ttyACM0"));
        frame();
        EXPECT_EQ(shownDevice(), "ttyUSB0") << "with the device before it gone";
        addDevice("ttyACM0");
        frame();
        ASSERT_EQ(listing(), (std::vector<std::string>{"ttyACM0", "ttyUSB0", "ttyS1"}));
        EXPECT_EQ(shownDevice(), "ttyUSB0");

        std::filesystem::remove(path("ttyUSB0"));
        frame();
        ASSERT_EQ(listing(), (std::vector<std::string>{"ttyACM0", "ttyS1"}));
        EXPECT_EQ(shownDevice(), "ttyS1") << "another device shows at the same place meanwhile";
        c.choose();

        addDevice("ttyUSB0");
        ASSERT_EQ(listing().front(), "ttyUSB0");
        frame();
        EXPECT_EQ(shownDevice(), c.opened);
        click("Open COM Port");
        ASSERT_FALSE(recorder.opens.empty());
        EXPECT_EQ(recorder.opens.back().name, path(c.opened));
    }
}

// While the chosen device is away, the position that shows another one is kept inside the
// list: a list that shrinks below it shows its last entry, and no name is read past its end.
TEST_F(SerialPanelTest, WhileTheChosenDeviceIsAwayAShrunkListShowsItsLastEntry)
{
    for (const char* name : {"ttyD", "ttyC", "ttyB", "ttyA"})
        addDevice(name);
    ASSERT_EQ(listing(), (std::vector<std::string>{"ttyA", "ttyB", "ttyC", "ttyD"}));
    frame();
    pick("COM Port", 3);
    std::filesystem::remove(path("ttyD"));
    std::filesystem::remove(path("ttyA"));
    frame();
    EXPECT_EQ(shownDevice(), "ttyC");
    click("Open COM Port");
    ASSERT_FALSE(recorder.opens.empty());
    EXPECT_EQ(recorder.opens.back().name, path("ttyC"));

    std::filesystem::remove(path("ttyB"));
    std::filesystem::remove(path("ttyC"));
    addDevice("ttyE");
    frame();
    EXPECT_EQ(shownDevice(), "ttyE");
}

TEST_F(SerialPanelTest, DirectoryThatCannotBeOpenedReadsAsNoDevice)
{
    const std::string missing = devices + "/missing";
    ports.deviceDirectory = missing;
    testing::internal::CaptureStderr();
    frame();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error opening directory: " + missing + "\nError opening directory: " + missing + "\n");
    EXPECT_EQ(section(), kChoosersWithoutDevice);
}

// Hidden, the section scans nothing and draws nothing, yet a port the reader reports lost is
// let go in the next frame; the message shows once the section is shown again. Hidden both ways:
// the section's header collapsed, and the whole "Settings" window collapsed.
TEST_F(SerialPanelTest, HiddenSectionScansNothingButLetsALostPortGo)
{
    addDevice("ttyA");
    recorder.result = QEL_OK;
    frame();
    const std::optional<ImVec2> header = find("Serial Communication Settings");
    ASSERT_TRUE(header);
    const struct
    {
        const char* how;
        std::function<void()> hide;
        std::function<void()> show;
    } ways[] = {
        {"section collapsed", [&] { ui.click(*header, body); }, [&] { ui.click(*header, body); }},
        {"window collapsed", [&] { settingsCollapsed = true; frame(); }, [&] { settingsCollapsed = false; frame(); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.how);
        recorder.flagAtClose.clear();
        ports.deviceDirectory = devices;
        click("Open COM Port");
        ASSERT_TRUE(portOpened);
        way.hide();
        EXPECT_TRUE(section().empty());

        errorInSerialReadings = true;
        frame();
        EXPECT_FALSE(portOpened) << "closed in the next frame";
        EXPECT_EQ(recorder.flagAtClose, std::vector<bool>{false});

        // No scan while hidden: it would report the missing directory.
        ports.deviceDirectory = devices + "/missing";
        testing::internal::CaptureStderr();
        frame();
        frame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(section().empty());

        ports.deviceDirectory = devices;
        way.show();
        const std::vector<std::string> withError = {"{ ttyA } COM Port", "{ 9600 } Baud Rate", "{ 1 } Stop Bits",
                                                    "{ None } Parity", "Error while trying to read.",
                                                    "[ Open COM Port ]"};
        EXPECT_EQ(section(), withError);
    }
}
