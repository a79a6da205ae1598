// Cutting the received bytes into ToF lines and values.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sensor/tofLineParser.h"

#include "sensor/tofHandoff.h"

CircularBuffer<char> circularBuffer(256);
LineParserState lineParser;

namespace
{
// A line with more than 64 values is discarded whatever the further values are: the 65th is
// converted only to be counted, later ones not at all, and valueCount stops at 65, which still
// marks the line as too long.
constexpr int kMaxCountedValues = kValuesPerFrame + 1;

// Longest value text still converted: any float written out in full, digit for digit, fits.
// A longer one gives no value, so currentValue stops at 257 characters when no comma comes.
constexpr size_t kMaxValueText = 256;

bool prv_isKept(char b)
{
    return (b >= '0' && b <= '9') || b == '-' || b == '.' || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Sensor values are nearly always plain integers such as "1234". Up to nine digits they fit
// an int, and converting that int to float rounds exactly as strtof rounds the text, so the
// result is the same as std::stof's at a fraction of the cost. Anything else takes std::stof.
bool prv_plainInteger(const std::string& text, float* value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const size_t digits = text.size() - (negative ? 1 : 0);
    if (digits == 0 || digits > 9)
        return false;
    int32_t magnitude = 0;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    *value = negative ? -static_cast<float>(magnitude) : static_cast<float>(magnitude);
    return true;
}

// Stores the text of currentValue as the line's next value, or drops it without notice.
void prv_storeValue()
{
    if (lineParser.valueCount >= kMaxCountedValues)
        return; // the line is already too long to be a frame
    if (lineParser.currentValue.size() > kMaxValueText)
        return;

    float value;
    if (lineParser.currentValue == "NaN" || lineParser.currentValue == "nan")
        value = 0.0f;
    else if (!prv_plainInteger(lineParser.currentValue, &value))
    {
        try
        {
            value = std::stof(lineParser.currentValue);
        }
        catch (const std::invalid_argument&)
        {
            return; // no number at the start of the text
        }
        catch (const std::out_of_range&)
        {
            return; // too large or too small for a float
        }
    }

    if (lineParser.valueCount < kValuesPerFrame)
        lineParser.values[static_cast<size_t>(lineParser.valueCount)] = value;
    ++lineParser.valueCount;
}

// A line ended; true when it completed a ToF frame, whose values are then copied to `frame`. A
// line with any other count is dropped.
bool prv_endLine(std::array<float, kValuesPerFrame>* frame)
{
    if (!lineParser.currentValue.empty())
        prv_storeValue();
    lineParser.currentValue.clear();

    const bool completed = lineParser.valueCount == kValuesPerFrame;
    if (completed)
        *frame = lineParser.values;
    lineParser.valueCount = 0;
    return completed;
}

// Parses the ring until it runs empty; true when a line in it completed a frame, the newest of
// which is then in `newest`.
bool prv_parseRing(std::array<float, kValuesPerFrame>* newest)
{
    bool frameCompleted = false;
    while (!circularBuffer.isEmpty())
    {
        const char b = circularBuffer.pop();
        if (b == '\r')
        {
            lineParser.expectingCR = true; // a CR only matters as the byte before LF
            continue;
        }
        const bool afterCR = lineParser.expectingCR;
        lineParser.expectingCR = false;

        if (afterCR && b == '\n')
        {
            frameCompleted = prv_endLine(newest) || frameCompleted;
        }
        else if (b == ',')
        {
            if (!lineParser.currentValue.empty())
                prv_storeValue();
            lineParser.currentValue.clear();
        }
        else if (prv_isKept(b) && lineParser.currentValue.size() <= kMaxValueText)
        {
            // One character past the limit is enough to know the text gives no value.
            lineParser.currentValue.push_back(b);
        }
    }
    return frameCompleted;
}
} // namespace

QelCode_t receiveSerialBytes(const char* bytes, size_t n)
{
    // In pieces the ring has room for, each parsed before the next is pushed: the ring never
    // overflows, so no byte received is lost however many arrive at once.
    std::array<float, kValuesPerFrame> newest{};
    bool frameCompleted = false;
    size_t at = 0;
    do
    {
        const size_t piece = std::min(n - at, circularBuffer.freeRoom());
        for (size_t i = 0; i < piece; ++i)
            circularBuffer.push(bytes[at + i]);
        at += piece;
        frameCompleted = prv_parseRing(&newest) || frameCompleted;
    } while (at < n);
    if (!frameCompleted)
        return QEL_OK;
    // Frames overtaken within these bytes are never shown: only the newest is handed over.
    handOffFrame(newest);
    return QEL_FRAME_READY;
}

void resetLineParser()
{
    circularBuffer.clear();
    lineParser = LineParserState{};
}
