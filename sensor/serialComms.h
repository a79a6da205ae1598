#pragma once
// The sensor link as the rest of the viewer uses it: the port, the reader thread, the hand-off
// of the latest frame, the port state and the wire contract.
#include "sensor/portState.h"
#include "sensor/serialPort.h"
#include "sensor/serialReader.h"
#include "sensor/tofHandoff.h"
#include "sensor/wireContract.h"
