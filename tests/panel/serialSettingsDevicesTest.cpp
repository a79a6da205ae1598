// The serial section's device list: what is listed, in which order, how the chosen position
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
        {"tty", [this] { addDevice("tty"); }, true},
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

// The choice is a position: when devices come or go before it, the same position names
// another device and that one is opened; a list that shrinks below it brings it back to its
// last entry.
TEST_F(SerialPanelTest, ChosenPositionIsANumberKeptInsideTheList)
{
    for (const char* name : {"ttyA", "ttyB", "ttyC", "ttyD"})
        addDevice(name);
    std::vector<std::string> order = listing();
    frame();
    pick("COM Port", 1);

    auto opened = [this]() -> std::string {
        click("Open COM Port");
        return recorder.opens.empty() ? "" : recorder.opens.back().name;
    };
    EXPECT_EQ(opened(), path(order[1]));

    std::filesystem::remove(path(order[0]));
    const std::string shifted = listing()[1];
    EXPECT_NE(shifted, order[1]);
    EXPECT_EQ(opened(), path(shifted));

    order = listing(); // three left
    pick("COM Port", 2);
    std::filesystem::remove(path(order[0]));
    std::filesystem::remove(path(order[1]));
    frame();
    EXPECT_EQ(section().front(), "{ " + order[2] + " } COM Port");
    EXPECT_EQ(opened(), path(order[2]));

    std::filesystem::remove(path(order[2]));
    addDevice("ttyE");
    addDevice("ttyF");
    frame();
    EXPECT_EQ(section().front(), "{ " + listing()[0] + " } COM Port") << "the position went to 0 with the list";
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

// A collapsed section does nothing at all: an open port with a read error stays open, and no
// scan runs (it would report the missing directory).
TEST_F(SerialPanelTest, CollapsedSectionNeitherClosesNorScans)
{
    addDevice("ttyA");
    recorder.result = QEL_OK;
    frame();
    const std::optional<ImVec2> header = find("Serial Communication Settings");
    ASSERT_TRUE(header);
    auto toggle = [&] { ui.click(*header, body); };

    click("Open COM Port");
    toggle();
    errorInSerialReadings = true;
    frame();
    EXPECT_TRUE(section().empty());
    EXPECT_TRUE(portOpened);
    EXPECT_TRUE(recorder.flagAtClose.empty());

    toggle(); // shown again: the read error closes the port
    EXPECT_FALSE(portOpened);
    EXPECT_EQ(recorder.flagAtClose, std::vector<bool>{false});

    toggle();
    const std::string missing = devices + "/missing";
    ports.deviceDirectory = missing;
    testing::internal::CaptureStderr();
    frame();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(section().empty());

    testing::internal::CaptureStderr();
    toggle();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error opening directory: " + missing + "\n"),
              std::string::npos)
        << "expanded again, the scan runs";
}
