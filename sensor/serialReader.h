#pragma once
#include <atomic>

#include "sensor/qelCode.h"

// Body of the reader thread: one pass, then five 1 ms sleeps, until endSerialThread.
void startSerialThread();
// Asks the reader thread to stop; it leaves within one sleep or one pass.
void endSerialThread();

// One poll pass: reads what the terminal holds (up to a bound far above what the fastest rate
// delivers between passes) and parses every line of it. QEL_OK (no frame completed, or no port
// open), QEL_READ_ERROR or QEL_FRAME_READY (frames were completed; the newest is now the latest
// frame).
// QEL_READ_ERROR comes once per open, from the pass that finds the port hung up or failing:
// that pass writes one "Read error: " line and raises the read-error flag for the panel, which
// closes the port; until it has, and another open succeeds, passes leave the descriptor alone
// and return QEL_OK.
QelCode_t readSerialData();

// True from the start; only endSerialThread clears it, so a stop asked for before the thread's
// first pass is never overwritten.
extern std::atomic<bool> threadRunning;
