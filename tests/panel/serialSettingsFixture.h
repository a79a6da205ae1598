#pragma once
// The serial section running headless in a "Settings" window, over a device directory the test
// controls (under /dev/shm, so the real openCOMPort can open what it lists), with the port
// operations replaced by recorders unless a test asks for the real ones, and the visualizer's
// windows drawn before it when a test asks for them.
#include <gtest/gtest.h>

#include <dirent.h>
#include <pty.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sensor/serialComms.h"
#include "sensor/serialSettings.h"
#include "ui/widgetProbe.h"
#include "visualizer/visualizer.h"

inline const char* const kHeatMapWindow = "Korvelantium - 2D Heat Map";
inline const char* const kVoxelWindow = "Korvelantium - 3D Voxel Grid";

struct OpenCall
{
    std::string name;
    unsigned int baud;
    unsigned char stopBits;
    unsigned char parity;
};

// What the panel asked of the port, and what the recorder answers.
struct PortRecorder
{
    std::vector<OpenCall> opens;
    std::vector<bool> flagAtClose; // the port-open flag as each close began
    QelCode_t result = QEL_OPEN_FAILED;
};

inline PortRecorder recorder;

inline QelCode_t recordOpen(const std::string& name, unsigned int baud, unsigned char stopBits, unsigned char parity)
{
    recorder.opens.push_back({name, baud, stopBits, parity});
    return recorder.result;
}

inline void recordClose()
{
    recorder.flagAtClose.push_back(portOpened.load());
}

class SerialPanelTest : public testing::Test
{
protected:
    SerialPanelTest()
    {
        char pattern[] = "/dev/shm/korv-ports-XXXXXX";
        devices = mkdtemp(pattern);
        char name[128] = {};
        openpty(&master, &slave, name, nullptr, nullptr);
        terminal = name;
        recorder = PortRecorder();
        // Entries of a directory other than /dev are opened by their full path.
        ports = SerialPortAccess{devices, devices + "/", recordOpen, recordClose};
    }

    ~SerialPanelTest() override
    {
        // Leave the port closed for the next test; only a real open holds a descriptor.
        if (portOpened.exchange(false) && realPort)
            closeCOMPort();
        errorInSerialReadings = false;
        std::error_code ignored;
        std::filesystem::remove_all(devices, ignored);
        close(master);
        close(slave);
    }

    void useRealPort()
    {
        realPort = true;
        ports.open = openCOMPort;
        ports.close = closeCOMPort;
    }

    // A link named `name` in the device directory, by default to the pseudo-terminal.
    void addDevice(const std::string& name, const std::string& target = "")
    {
        std::filesystem::create_symlink(target.empty() ? terminal : target, path(name));
    }
    std::string path(const std::string& name) const { return devices + "/" + name; }

    // The directory's entries in the order the system lists them.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        DIR* dir = opendir(devices.c_str());
        while (const dirent* entry = readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        closedir(dir);
        return names;
    }

    void frame() { ui.frame(body); }

    // The shown lines of the serial section in the last frame, header excluded.
    std::vector<std::string> section() const
    {
        std::vector<std::string> lines;
        bool inside = false;
        for (const std::string& line : shown.lines)
        {
            if (inside && line.find("-----") == 0)
                break;
            if (inside)
                lines.push_back(line);
            if (line == "### Serial Communication Settings ###")
                inside = true;
        }
        return lines;
    }

    // The device the "COM Port" combo shows in the last frame; empty for none.
    std::string shownDevice() const
    {
        const std::vector<std::string> lines = section();
        const std::string line = lines.empty() ? "" : lines.front();
        const size_t end = line.find(" } COM Port");
        return line.rfind("{ ", 0) == 0 && end != std::string::npos ? line.substr(2, end - 2) : "";
    }

    std::optional<ImVec2> find(const char* label)
    {
        const float x = HeadlessUi::window("Settings")->ContentRegionRect.Min.x + 4.0f;
        return pointOn(ui, "Settings", widgetId("Settings", label), x, body);
    }

    void click(const char* label)
    {
        const std::optional<ImVec2> at = find(label);
        ASSERT_TRUE(at) << label << " not found";
        ui.click(*at, body);
    }

    // Opens the combo and clicks its entry at `index`, as a user picks one.
    void pick(const char* combo, int index)
    {
        click(combo);
        frame(); // the popup appears
        ImGuiWindow* popup = HeadlessUi::window("##Combo_00");
        ASSERT_NE(popup, nullptr) << combo;
        const std::vector<ImVec2> entries =
            itemsDownColumn(ui, "##Combo_00", popup->Pos.x + popup->Size.x * 0.5f, body);
        ASSERT_LT(size_t(index), entries.size()) << combo;
        ui.click(entries[size_t(index)], body);
    }

    // The entries of the "COM Port" combo, read from its open popup.
    std::vector<std::string> comPortEntries()
    {
        click("COM Port");
        frame();
        std::vector<std::string> entries;
        bool inside = false;
        for (const std::string& line : shown.lines)
        {
            if (inside)
                entries.push_back(line);
            inside = inside || line.find("COM Port") != std::string::npos;
        }
        ImGui::GetIO().MousePos = ImVec2(1.0f, 1.0f); // a click outside closes the popup
        ui.click(ImGui::GetIO().MousePos, body);
        return entries;
    }

    std::string devices;
    std::string terminal;
    int master = -1;
    int slave = -1;
    bool realPort = false;
    SerialPortAccess ports;
    HeadlessUi ui;
    ShownText shown;
    // With the views drawn before the panel in each frame, as the viewer's scene view runs them.
    bool withViews = false;
    // "Settings" collapsed by its title bar; the panel is still called, as the viewer calls it.
    bool settingsCollapsed = false;
    // Hosted as the viewer's "Settings" window hosts it, between two separators.
    std::function<void()> settingsWindow = shown.around([this] {
        ImGui::SetNextWindowPos(ImVec2(600.0f, 50.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 560.0f));
        ImGui::SetNextWindowCollapsed(settingsCollapsed);
        ImGui::Begin("Settings", nullptr, 0);
        ImGui::Separator();
        serialComSettings(ports);
        ImGui::Separator();
        ImGui::End();
    });
    std::function<void()> body = [this] {
        if (withViews)
        {
            // Beside "Settings", not over it ("Performance" places itself at the left).
            ImGui::SetWindowPos(kHeatMapWindow, ImVec2(220.0f, 10.0f));
            ImGui::SetWindowSize(kHeatMapWindow, ImVec2(370.0f, 340.0f));
            ImGui::SetWindowPos(kVoxelWindow, ImVec2(220.0f, 360.0f));
            ImGui::SetWindowSize(kVoxelWindow, ImVec2(370.0f, 340.0f));
            plot();
        }
        settingsWindow();
    };
};
