#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "sensor/circularBuffer.h"
#include "sensor/qelCode.h"
#include "sensor/wireContract.h"

// Received bytes not yet parsed; touched by the reader thread alone.
extern CircularBuffer<char> circularBuffer;

// Where the parser stands inside the current line; the reader thread's alone. A line in
// progress continues across passes, never across a close or an open of the port.
struct LineParserState
{
    bool expectingCR = false; // the last byte was a CR: a LF now ends the line
    int valueCount = 0;       // values stored from the current line, at most one past a frame's
    std::array<float, kValuesPerFrame> values{}; // the line's values so far, in line order
    std::string currentValue; // kept characters of the value in progress
};
extern LineParserState lineParser;

// The reader's parse step: passes the n bytes through the ring, parsing each piece that fits
// before pushing the next, so none is lost and the ring is empty again afterwards. QEL_FRAME_READY
// when they completed a ToF frame, the newest of which is handed off as the latest frame;
// otherwise QEL_OK. n may be 0.
QelCode_t receiveSerialBytes(const char* bytes, size_t n);

// Drops the ring's bytes and the line in progress. They are the reader thread's: call it only
// where no pass can run, as the port's open and close do under descriptorMutex.
void resetLineParser();
