#pragma once
#include <imgui.h>

// Far bound of the ramp, in the sensor's distance unit: 250 and beyond is full red, whatever
// maximum the "Performance" window shows.
constexpr float kFarDistance = 250.0f;

// Maps a distance to a packed colour (IM_COL32 layout, alpha 255): blue at minDist, then cyan,
// green, yellow, and red at kFarDistance. gain scales the channels (truncated, capped at 255);
// scaleFullRed says whether the far segment's full red is scaled too. Total over every float,
// NaN included (NaN is red).
ImU32 distanceToColor(float distance, float minDist, float gain, bool scaleFullRed);
