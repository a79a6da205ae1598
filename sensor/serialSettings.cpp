#include "sensor/serialSettings.h"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sensor/serialDevices.h"
#include "sensor/serialPort.h"
#include "sensor/wireContract.h"

namespace
{
// The device the user chose, by name: the first device shown, until the user picks one in the
// chooser or opens the one shown. While it is not listed another device shows in its place, and
// the name waits for it to come back.
std::string chosenDevice;

// The "COM Port" chooser holds the device by name, so a device listed again in another place
// (a sensor plugged back in comes back as a new directory entry) is still the one opened.
// Writes the bare name of the device shown to *port.
QelCode_t prv_selectPortNumber(const SerialPortAccess& ports, std::string* port)
{
    static int selectedComPortIndex = 0;

    const std::vector<std::string> devices = listSerialDevices(ports.deviceDirectory);
    if (devices.empty())
    {
        ImGui::Text("No COM ports available.");
        return QEL_NO_PORTS;
    }
    const auto chosen = std::find(devices.begin(), devices.end(), chosenDevice);
    if (chosen != devices.end())
        selectedComPortIndex = int(chosen - devices.begin());
    else if (selectedComPortIndex >= int(devices.size()))
        selectedComPortIndex = int(devices.size()) - 1; // a list that shrank below the position
    if (chosenDevice.empty())
        chosenDevice = devices[size_t(selectedComPortIndex)];

    std::vector<const char*> labels;
    labels.reserve(devices.size());
    for (const std::string& name : devices)
        labels.push_back(name.c_str());
    if (ImGui::Combo("COM Port", &selectedComPortIndex, labels.data(), int(labels.size()), -1))
        chosenDevice = devices[size_t(selectedComPortIndex)];
    *port = devices[size_t(selectedComPortIndex)];
    return QEL_OK;
}

// A combo over one of the wire contract's tables, showing each entry's label.
template <typename Entry, int Count>
bool prv_tableCombo(const char* title, int* position, const Entry (&table)[Count])
{
    const auto labelOf = [](void* entries, int i, const char** text) {
        *text = static_cast<const Entry*>(entries)[i].label;
        return true;
    };
    // The library hands the table back to labelOf as a plain pointer; nothing writes through it.
    return ImGui::Combo(title, position, labelOf, const_cast<Entry*>(table), Count, -1);
}

// The shown position is found again from the rate itself each frame; a rate the table lacks
// shows its first entry.
void prv_selectBaudRate(unsigned int* baud)
{
    const BaudRate* current = findBaudRate(*baud);
    int position = current != nullptr ? int(current - kBaudRates) : 0;
    if (prv_tableCombo("Baud Rate", &position, kBaudRates))
        *baud = kBaudRates[position].bitsPerSecond;
}

// The chooser keeps its position; what reaches the port is the code of the entry shown there.
void prv_selectStopBits(unsigned char* stopBits)
{
    static int stopBitsIndex = 0;

    if (prv_tableCombo("Stop Bits", &stopBitsIndex, kStopBits))
        *stopBits = kStopBits[stopBitsIndex].code;
}

void prv_selectParity(unsigned char* parity)
{
    static int parityIndex = 0;

    if (prv_tableCombo("Parity", &parityIndex, kParities))
        *parity = kParities[parityIndex].code;
}

// Draws the device and line-parameter choosers; QEL_OK when a device is listed, else
// QEL_NO_PORTS.
QelCode_t prv_configurePort(const SerialPortAccess& ports, std::string* port, unsigned int* baud, unsigned char* stopBits, unsigned char* parity)
{
    const QelCode_t result = prv_selectPortNumber(ports, port);
    prv_selectBaudRate(baud);
    prv_selectStopBits(stopBits);
    prv_selectParity(parity);
    return result;
}

// Cleared first, so the reader stops using the descriptor before it is closed.
void prv_closePort(const SerialPortAccess& ports)
{
    setPortOpened(false);
    ports.close();
}

// The reader raises the read-error flag once when the open port hangs up or its reads fail, and
// stops using it: the port is let go in the next frame, as by the button.
bool prv_portLost()
{
    return portOpened.load(std::memory_order_acquire) && errorInSerialReadings;
}

// Open or close control with the outcome of the last attempt.
void prv_managePort(const SerialPortAccess& ports, std::string* port, unsigned int* baud, unsigned char* stopBits, unsigned char* parity,
                    QelCode_t* code)
{
    static QelCode_t openComCode = QEL_OK;

    if (portOpened.load(std::memory_order_acquire))
    {
        if (ImGui::Button("Close COM Port", ImVec2(0.0f, 0.0f)) || prv_portLost())
            prv_closePort(ports);
        return;
    }
    // Without a listed device ("No COM ports available.") there is no button, and neither the
    // outcome of the last attempt nor a read error shows.
    if (*code != QEL_OK)
        return;

    if (errorInSerialReadings)
        ImGui::Text("Error while trying to read.");
    if (ImGui::Button("Open COM Port", ImVec2(0.0f, 0.0f)))
    {
        openComCode = ports.open(ports.namePrefix + *port, *baud, *stopBits, *parity);
        if (openComCode == QEL_OK)
        {
            // The device used is the one chosen from now on, also once the one chosen before
            // is listed again.
            chosenDevice = *port;
            // The old report goes before the port shows open: the reader may find the new port
            // lost as soon as it sees the flag, and that report must stand.
            errorInSerialReadings = false;
            setPortOpened(true);
        }
    }
    else if (openComCode == QEL_OPEN_FAILED)
    {
        ImGui::Text("Failed to open serial port");
    }
    else if (openComCode == QEL_CONFIG_FAILED)
    {
        ImGui::Text("Error setting serial port state");
    }
}
} // namespace

const SerialPortAccess& systemSerialPorts()
{
    static const SerialPortAccess ports{"/dev", "", openCOMPort, closeCOMPort};
    return ports;
}

void serialComSettings()
{
    serialComSettings(systemSerialPorts());
}

void serialComSettings(const SerialPortAccess& ports)
{
    static unsigned int baudRate = 9600;
    static unsigned char stopBits = 0;
    static unsigned char parity = 0;

    std::string port;
    // Collapsed, or inside a collapsed or hidden window: nothing is scanned or drawn, but a lost
    // port is let go all the same; its message shows once the section is shown.
    if (!ImGui::CollapsingHeader("Serial Communication Settings", ImGuiTreeNodeFlags_DefaultOpen))
    {
        if (prv_portLost())
            prv_closePort(ports);
        return;
    }
    QelCode_t code = QEL_NO_PORTS;
    if (!portOpened.load(std::memory_order_acquire))
        code = prv_configurePort(ports, &port, &baudRate, &stopBits, &parity);
    prv_managePort(ports, &port, &baudRate, &stopBits, &parity, &code);
}
