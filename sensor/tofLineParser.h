#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "sensor/circularBuffer.h"
#include "sensor/qelCode.h"

// Values of the line in progress, or exactly the values of the last frame (then those of the
// line in progress behind them); guarded by bufferMutex, which the hand-off only tries.
extern std::vector<float> floatData;
extern std::mutex bufferMutex;

// Received bytes not yet parsed; touched by the reader thread alone.
extern CircularBuffer<char> circularBuffer;

// Where the parser stands inside the current line; the reader thread's alone. A line in
// progress continues across passes and across a close and reopen of the port.
struct LineParserState
{
    bool expectingCR = false; // the last byte was a CR: a LF now ends the line
    int valueCount = 0;       // values stored from the current line
    std::string currentValue; // kept characters of the value in progress
};
extern LineParserState lineParser;

// The reader's parse step: pushes the n bytes into the ring (when they do not fit, the oldest
// unparsed bytes make way) and parses the ring until it runs empty (QEL_OK) or a ToF frame
// completes (QEL_FRAME_READY, the remaining bytes stay in the ring). n may be 0.
QelCode_t receiveSerialBytes(const char* bytes, size_t n);
