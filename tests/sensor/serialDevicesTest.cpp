// The devices offered to the user: never the process's own terminal.
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "sensor/serialDevices.h"
#include "sensorPty.h"

namespace
{
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

// /dev/tty, under its own name or another, and whichever terminal controls the process are never
// listed: opening one would put the user's shell into raw mode, or stop a viewer started in the
// background. The fixture's terminal is listed like any other until it controls the process.
TEST_F(SensorPty, NeitherTtyNorTheControllingTerminalIsListed)
{
    char pattern[] = "/dev/shm/korv-devices-XXXXXX";
    const std::string directory = mkdtemp(pattern);
    int sensorMaster = -1, sensorSlave = -1;
    char sensorPath[64] = {};
    ASSERT_EQ(openpty(&sensorMaster, &sensorSlave, sensorPath, nullptr, nullptr), 0);
    for (const auto& [name, target] : {std::pair<std::string, std::string>{"tty", "/dev/tty"},
                                       {"ttyAlias", "/dev/tty"},
                                       {"ttyUser", slavePath},
                                       {"ttySensor", sensorPath}})
        std::filesystem::create_symlink(target, directory + "/" + name);

    EXPECT_EQ(sorted(listSerialDevices(directory)), (std::vector<std::string>{"ttySensor", "ttyUser"}));

    // A process of its own, in a session of its own that the fixture's terminal controls.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0)
                std::exit(2);
            const std::vector<std::string> listed = listSerialDevices(directory);
            for (const std::string& name : listed)
                std::cerr << name << " listed\n";
            std::exit(listed == std::vector<std::string>{"ttySensor"} ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    std::filesystem::remove_all(directory);
    close(sensorMaster);
    close(sensorSlave);
}
