#pragma once
// What the sensor and the viewer agree on over the wire, each fact in one place: the line
// rates, stop bits and parities the port offers and the shape of one ToF frame. The port, the
// panel, the parser, the hand-off, the visualizer, the simulator and the tests all read it from
// here.
#include <termios.h>

#include <array>
#include <cstddef>

// One frame is the sensor's 8 × 8 zones, sent zone 0 first; zone k is row k / kToFColumns,
// column k % kToFColumns.
inline constexpr int kToFRows = 8;
inline constexpr int kToFColumns = 8;
inline constexpr int kValuesPerFrame = kToFRows * kToFColumns;

// A frame as the visualizer holds it, indexed [row][column].
using DistanceMatrix = std::array<std::array<float, kToFColumns>, kToFRows>;

// A line rate the port offers: bits per second as the panel passes it to openCOMPort, the
// terminal's speed constant for both directions, and the text the baud-rate chooser shows.
struct BaudRate
{
    unsigned int bitsPerSecond;
    speed_t speed;
    const char* label;
};

// In the order the chooser lists them. 230400 is deliberately not offered.
inline constexpr BaudRate kBaudRates[] = {
    {9600, B9600, "9600"},       {19200, B19200, "19200"},    {38400, B38400, "38400"},
    {57600, B57600, "57600"},    {115200, B115200, "115200"}, {460800, B460800, "460800"},
};
inline constexpr int kBaudRateCount = static_cast<int>(sizeof kBaudRates / sizeof kBaudRates[0]);

// The table's entry for a rate, or nullptr when the port does not offer it.
inline constexpr const BaudRate* findBaudRate(unsigned int bitsPerSecond)
{
    for (const BaudRate& rate : kBaudRates)
        if (rate.bitsPerSecond == bitsPerSecond)
            return &rate;
    return nullptr;
}

// A stop-bit or parity setting: the code the panel passes to openCOMPort, the control flags it
// puts into the terminal's record, and the text the chooser shows.
struct LineSetting
{
    unsigned char code;
    tcflag_t controlFlags;
    const char* label;
};

// In the order the chooser lists them. No terminal has one and a half stop bits, so "1.5" is
// one stop bit, as is every code missing from the table.
inline constexpr LineSetting kStopBits[] = {{0, 0, "1"}, {1, 0, "1.5"}, {2, CSTOPB, "2"}};

// In the order the chooser lists them, which is not the order of the codes: odd is 1, even 2.
// A code missing from the table is no parity.
inline constexpr LineSetting kParities[] = {{0, 0, "None"}, {2, PARENB, "Even"}, {1, PARENB | PARODD, "Odd"}};

// The entry of a table for a code, or nullptr when the table has none.
template <std::size_t Count>
constexpr const LineSetting* findLineSetting(const LineSetting (&table)[Count], unsigned char code)
{
    for (const LineSetting& setting : table)
        if (setting.code == code)
            return &setting;
    return nullptr;
}
