// Placeholder until the serial panel lands; deleted by it.
#include "sensor/serialSettings.h"
void serialComSettings() {}
