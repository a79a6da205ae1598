#include "visualizer/colorRamp.h"

namespace
{
// Truncates toward zero and caps at 255. Written as comparisons first so that no float
// outside int's range is ever converted.
unsigned int prv_channel(float value)
{
    if (value >= 255.0f)
        return 255u;
    if (!(value > 0.0f))
        return 0u;
    return static_cast<unsigned int>(value);
}
} // namespace

ImU32 distanceToColor(float distance, float minDist, float gain, bool scaleFullRed)
{
    const float capped = distance > kFarDistance ? kFarDistance : distance;
    // A zero span divides by zero on purpose: the infinity or NaN it gives is mapped below.
    float f = (capped - minDist) / (kFarDistance - minDist);
    if (!(f < 1.0f))
        f = 1.0f; // NaN lands here too, so an unreadable value shows as far
    else if (!(f > 0.0f))
        f = 0.0f;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    if (f < 0.25f)
    {
        green = f * 4 * 255 * gain;
        blue = 255.0f; // blue stays full at every gain, so near points never fade out
    }
    else if (f < 0.5f)
    {
        green = 255 * gain;
        blue = (1 - (f - 0.25f) * 4) * 255 * gain;
    }
    else if (f < 0.75f)
    {
        red = (f - 0.5f) * 4 * 255 * gain;
        green = 255 * gain;
    }
    else
    {
        red = scaleFullRed ? 255 * gain : 255.0f;
        green = (1 - (f - 0.75f) * 4) * 255 * gain;
    }
    return IM_COL32(prv_channel(red), prv_channel(green), prv_channel(blue), 255);
}
