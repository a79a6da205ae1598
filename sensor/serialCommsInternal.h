#pragma once
#include <cstddef>
#include <mutex>

#include "sensor/circularBuffer.h"
#include "sensor/qelCode.h"

// State the files of the serial module share among themselves (port, reader, parser).
// Nothing outside the sensor link includes this header, tests and benchmarks aside.

// Descriptor of the last open; meaningful only while the port-open flag is set.
extern int hSerial;

// Held by a reader pass from its check of the port-open flag to the end of its read, and by
// closeCOMPort around the close: a close never overlaps a read, and no pass reads a descriptor
// number after it was closed (the number may already belong to another file by then).
extern std::mutex descriptorMutex;

// Received bytes not yet parsed; touched by the reader thread alone.
extern CircularBuffer<char> circularBuffer;

// The reader's parse step: pushes the n bytes into the ring (when they do not fit, the oldest
// unparsed bytes make way) and parses the ring until it runs empty (QEL_OK) or a ToF frame
// completes (QEL_FRAME_READY, the remaining bytes stay in the ring). n may be 0.
QelCode_t receiveSerialBytes(const char* bytes, size_t n);
