#pragma once
#include <cstdint>

// Result code of the sensor link: 1 is success, everything else names what went wrong.
typedef int32_t QelCode_t;

enum : QelCode_t
{
    QEL_OK = 1,            // port open / no frame completed in this pass / devices listed
    QEL_READ_ERROR = 2,    // the device hung up, reports an error, or a read from it failed
    QEL_OPEN_FAILED = 3,   // device not opened, or baud rate not supported
    QEL_CONFIG_FAILED = 4, // terminal attributes not read or not applied
    QEL_NO_PORTS = 6,      // no serial device found
    QEL_FRAME_READY = 9,   // a ToF frame was completed
};
