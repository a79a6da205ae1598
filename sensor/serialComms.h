#pragma once
// The sensor link's whole interface in one include: the port, the reader thread, the hand-off
// of the latest frame, the port state and the wire contract. For the tests and benchmarks that
// drive several of these at once; the viewer's own files include just the header they need.
#include "sensor/portState.h"
#include "sensor/serialPort.h"
#include "sensor/serialReader.h"
#include "sensor/tofHandoff.h"
#include "sensor/wireContract.h"
